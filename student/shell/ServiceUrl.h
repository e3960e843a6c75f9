#pragma once
// Which addresses belong to the service this program was configured from.
// Agreement pages are opened and upload requests with credentials are sent
// only to such addresses.

#include <QStringList>
#include <QUrl>

namespace ServiceUrl {

// The host of the configuration request of the chosen environment and the
// "host" of the configuration record, lower case, without duplicates.
QStringList hosts();
// https on one of hosts().
bool isServiceHttps(const QUrl &url);

}  // namespace ServiceUrl
