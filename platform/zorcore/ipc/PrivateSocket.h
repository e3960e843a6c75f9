#pragma once
// Where this user's local control sockets live: a folder only this user can
// create names in, so that no other local user can take a socket's name
// first (in the shared temporary folder anyone can).

#include <QString>

namespace zor::ipc {

// $XDG_RUNTIME_DIR when it is this user's own folder with mode 0700;
// otherwise <generic cache>/zor-run, made so. Empty when neither is usable.
QString privateSocketFolder();

// The address of the local socket called name (a plain name such as
// "ZSTU_0512345_1"): its path in privateSocketFolder(). A name that is
// already a path is returned unchanged. Empty when there is no private
// folder or the path is too long for a socket address.
QString privateSocketAddress(const QString &name);

}  // namespace zor::ipc
