#pragma once
// INI files as the programs and the platform libraries share them: groups and
// keys match without regard to letter case, as they do in Windows INI files,
// and text is UTF-8.

#include <QString>
#include <QVariant>

namespace zor::settings {

// The value of group/key in `file`, the stored spelling of both in any letter
// case; `fallback` when the file has none (or group or key is empty).
QVariant readIni(const QString &file, const QString &group, const QString &key,
                 const QVariant &fallback = QVariant());

// Stores group/key under the spelling the file already uses, else as given.
// False for an empty group or key, or when the file cannot be written.
bool writeIni(const QString &file, const QString &group, const QString &key, const QVariant &value);

}  // namespace zor::settings
