// bootrun: starts the installed version of the student program and returns;
// 1 when nothing could be started (the message was shown), else 0.
#include "Launcher.h"
#include "PlatformMessage.h"

int main()
{
    return bootrun::runLauncher(bootrun::ownExecutablePath(), &bootrun::showErrorMessage) == -1 ? 1 : 0;
}
