// bootrun: starts the installed version of the student program and returns.
#include "Launcher.h"
#include "PlatformMessage.h"

int main()
{
    bootrun::runLauncher(bootrun::ownExecutablePath(), &bootrun::showErrorMessage);
    return 0;
}
