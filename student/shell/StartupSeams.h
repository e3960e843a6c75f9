#pragma once
// The start-up steps whose components are not part of the shell itself:
// the updater; the main web window is set by the program.
// Each gives the "nothing to do" answer until its component is built in.

#include "StartupChain.h"

#include <functional>

class QWidget;

namespace StartupSeams {

StartupChain::Updater updater();
// The program installs the updater; until then the step has nothing to do.
void setUpdater(StartupChain::Updater updater);
// The program sets the main window it shows after the start-up steps.
void setMainWindowFactory(std::function<QWidget *()> factory);
QWidget *createMainWindow();

}  // namespace StartupSeams
