#pragma once
// Removal of the folders of older installed versions. An installation holds
// one folder per version ("1.6.7.0"); the program runs in one of them.

#include <QString>
#include <QStringList>

namespace VersionFolders {

// A version name is four dot-separated parts, each made of digits only.
bool isVersionName(const QString &name);
// True when other is older than current; both must be version names.
bool isOlderVersion(const QString &current, const QString &other);
// The sub-folders of installDir that are versions older than currentName.
QStringList olderVersionFolders(const QString &installDir, const QString &currentName);
// Removes them, for the program at programPath (<install>/<version>/<program>).
void clearOldVersionFolders(const QString &programPath);

}  // namespace VersionFolders
