#pragma once
// The build redirect of startsetting.ini: another build of this program in a
// sibling version folder of the installation.

#include <QByteArray>
#include <QString>

namespace StartSetting {

// The text a startsetting.ini names this build with: <version folder>/<program>.
QString ownName(const QString &appDir, const QString &appName);

// The absolute path of the build that `content` names, or empty when the
// content is not "<version folder>/<appName>", leaves `installDir`, or names
// no executable file. `why` tells the reason of an empty answer.
QString redirectTarget(const QString &installDir, const QString &appName, const QByteArray &content,
                       QString *why = nullptr);

}  // namespace StartSetting
