#pragma once
// Values the programs keep under the current user's registry key
// "HKEY_CURRENT_USER\Software\<name>". On Linux each such key is an INI file
// in the user's data folder: <home>/zor_kx_student/registry/<name>.ini, its
// values in the file's general section.

#include <QSettings>
#include <QString>

#include <memory>

namespace zor::win {

// The file standing for the key; empty for anything but a key directly under
// HKEY_CURRENT_USER\Software whose name is letters, digits, '.', '_' or '-'.
QString userRegistryFile(const QString &key);

// The key opened for reading and writing; null (logged) for a refused key.
std::unique_ptr<QSettings> openUserRegistry(const QString &key);

}  // namespace zor::win
