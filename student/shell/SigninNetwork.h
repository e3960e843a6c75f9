#pragma once
// What the sign-in components and the main window set on the network
// helper: the service hosts (so credentials go nowhere else) and the
// client's headers.

#include <QByteArray>
#include <QString>

namespace SigninNetwork {

// When the helper knows no service hosts yet, the hosts of the configuration
// record's service addresses become them.
void ensureServiceHosts();
// "Vekara-Client-Type", "Vekara-Product-Line", "Vekara-Source-Port" and
// "Vekara-Client-Version" as process-wide headers.
void setClientHeaders();
// The account token as "Vekara-Access-Token" (the helper sends it with the
// next request to a service host only).
void setAccessTokenHeader(const QByteArray &token);
// The signed-in account's token: the configuration record's access token,
// the token header and the client's headers.
void useAccessToken(const QString &token);

}  // namespace SigninNetwork
