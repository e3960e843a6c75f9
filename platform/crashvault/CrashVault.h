#pragma once
// Crash reporting: the calls are recorded in the log, and on a fatal signal a
// short crash note (signal, time, version, system, user id, plan id; never a
// token) is written into the dump folder given to StartCrash.

#include <QString>

namespace CrashVault_SDK {

using CallBack = void (*)();

// appId, os, version, dump folder, max dumps, mode. Installs the fatal-signal
// handlers; false when the dump folder cannot be made. Older notes in the
// folder beyond max dumps - 1 are removed, oldest first, so that with this
// run's there are at most max dumps.
bool StartCrash(const QString &appId, const QString &os, const QString &version,
                const QString &dumpFolder, int maxDumps, int mode);
// Called once, after StartCrash, from the event loop.
void crashVaultCallBack(CallBack callback);
void setClientLogPath(const QString &path);
void setUserInfo(const QString &userId, const QString &userName);
void enterLive(const QString &planId, const QString &courseName);
void setStreamNode(const QString &node, const QString &streamInfo);
void checkExceptionInfos(const QString &module, const QString &info);

// Removes the oldest crash notes of the folder until at most `keep` remain.
void pruneCrashNotes(const QString &dumpFolder, int keep);

// Path of the note a crash of this process would write (empty before StartCrash).
QString crashNotePath();

}  // namespace CrashVault_SDK
