#include "EntryArguments.h"

#include "Utils.h"

namespace EntryArguments {

Options readOptions()
{
    Options o;
    static_cast<WebEngineSwitches::Options &>(o) = WebEngineSwitches::readOptions(&Utils::readSetting, o.remoteDebuggingPort);
    return o;
}

QStringList realArguments(const QStringList &arguments)
{
    QStringList out;
    for (int i = 1; i < arguments.size(); ++i) {
        if (!WebEngineSwitches::isAddedSwitch(arguments.at(i)))
            out << arguments.at(i);
    }
    return out;
}

}  // namespace EntryArguments
