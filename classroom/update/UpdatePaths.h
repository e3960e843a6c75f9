#pragma once
// Where the classroom's updater reads and writes: the installation root (the
// parent of the program's folder), the private per-user download folder, the
// publisher's key, and the names of the product (settings).

#include <QString>

namespace UpdatePaths {

inline constexpr char kPackagePrefix[] = "zor_teacher_live_v";
inline constexpr char kOwnVersion[] = "1.6.7.0";

QString appDir();
QString appName();
QString installRoot();
// <app data>/update, made with mode 0700; empty when it cannot be made.
QString privateFolder();
// setting.ini [update] productName / productEnglishName, with defaults.
QString productDisplayName();
QString productEnglishName();
// For tests: another program folder (empty: the real one).
void setAppDirForTest(const QString &dir);

}  // namespace UpdatePaths
