#pragma once
// Version texts of the updater: comparison, the strict form a version must
// have before it names a folder or is written to config.ini, and the
// installed version folders that an update must be newer than.

#include <QString>

namespace VersionRules {

// 1 when a is newer than b, 0 when equal, -1 when older. Four numeric parts
// are compared; a missing or non-numeric part counts 0, a fifth is ignored.
int compare(const QString &a, const QString &b);
// Four dot-separated runs of 1 to 5 digits, nothing else.
bool isStrictVersion(const QString &version);
// The last part of the version as a number (0 when not numeric).
int lastNumber(const QString &version);
// The newest version-named sub-folder of installFolder (empty when none).
QString newestInstalled(const QString &installFolder);

}  // namespace VersionRules
