#pragma once
// The start-up steps whose components are not part of the shell itself:
// the updater and the consent dialog; the main web window is set by the
// program.
// Each gives the "nothing to do" answer until its component is built in.

#include "StartupChain.h"

#include <functional>

class QWidget;

namespace StartupSeams {

StartupChain::Updater updater();
bool isAgreed();
void showProtocolDialog();
// The program sets the main window it shows after the start-up steps.
void setMainWindowFactory(std::function<QWidget *()> factory);
QWidget *createMainWindow();

}  // namespace StartupSeams
