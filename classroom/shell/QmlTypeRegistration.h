#pragma once
// The QML types of the classroom's scenes, registered by the entry in a
// fixed order. Each type is the real class when its subsystem is built in,
// else a stand-in of PendingQmlTypes.h.

namespace QmlTypeRegistration {

void registerTypes();
// MainHelper::setMainThreadId of the board helper (or its stand-in).
void setMainThreadId();

}  // namespace QmlTypeRegistration
