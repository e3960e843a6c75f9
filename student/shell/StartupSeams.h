#pragma once
// The start-up steps whose components are not part of the shell itself:
// the updater, the consent dialog, the QML types and the main web window.
// Each gives the "nothing to do" answer until its component is built in.

#include "StartupChain.h"

class QWidget;

namespace StartupSeams {

StartupChain::Updater updater();
bool isAgreed();
void showProtocolDialog();
void registerQmlTypes();
QWidget *createMainWindow();

}  // namespace StartupSeams
