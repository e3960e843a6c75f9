#include "StartupArgs.h"

#include "Utils.h"

namespace StartupArgs {

Options readOptions()
{
    Options o;
    static_cast<WebEngineSwitches::Options &>(o) = WebEngineSwitches::readOptions(&Utils::getSettingValue, o.remoteDebuggingPort);
    return o;
}

}  // namespace StartupArgs
