#pragma once
// Where the sign-in components may send the user and the camera: links open
// in the browser only when they are http(s) on a configured host (the
// service's public site, the configuration host, the service hosts), and
// media capture is granted only to the service's own origins.

#include <QString>
#include <QUrl>
#include <functional>

namespace LinkPolicy {

// "https://www.zor-kx.example" style origin of the public web site.
QString publicSite();
bool isAllowedLink(const QUrl &url);
// Opens an allowed link; false (logged) for any other.
bool openExternal(const QString &link);
// The origins of the configuration record's host and start page.
bool isServiceOrigin(const QUrl &origin);

// Tests stand in for the desktop's URL handler.
void setOpener(std::function<bool(const QUrl &)> opener);

}  // namespace LinkPolicy
