#pragma once
// The QML types of the classroom's scenes, registered by the entry in a
// fixed order.

namespace QmlTypeRegistration {

void registerTypes();
// MainHelper::setMainThreadId of the board helper.
void setMainThreadId();

}  // namespace QmlTypeRegistration
