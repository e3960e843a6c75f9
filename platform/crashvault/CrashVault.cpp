#include "CrashVault.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace CrashVault_SDK {

namespace {

// Everything the signal handler reads is prepared beforehand in fixed
// buffers: only async-signal-safe calls run inside the handler.
constexpr size_t kPathMax = 1024;
constexpr size_t kFieldMax = 256;
char g_notePath[kPathMax] = {0};
char g_userId[kFieldMax] = {0};
char g_planId[kFieldMax] = {0};
char g_version[kFieldMax] = {0};
char g_os[kFieldMax] = {0};
std::atomic<bool> g_started{false};
// What each signal did before StartCrash: another handler (the log's, which
// writes out its buffered lines) or the default action.
struct sigaction g_previous[NSIG];
QMutex g_mutex;
QString g_notePathText;

void copyField(char *dst, size_t size, const QString &value)
{
    const QByteArray b = value.toUtf8();
    // Each field is one line of the note.
    QByteArray clean = b.left(int(size) - 1);
    clean.replace('\n', ' ').replace('\r', ' ');
    std::memset(dst, 0, size);
    std::memcpy(dst, clean.constData(), size_t(clean.size()));
}

void writeStr(int fd, const char *s)
{
    size_t len = std::strlen(s);
    while (len > 0) {
        const ssize_t n = ::write(fd, s, len);
        if (n <= 0)
            return;
        s += n;
        len -= size_t(n);
    }
}

void writeNum(int fd, long long v)
{
    char buf[32];
    int i = 31;
    buf[i] = 0;
    bool neg = v < 0;
    unsigned long long u = neg ? 0ull - (unsigned long long)v : (unsigned long long)v;
    do {
        buf[--i] = char('0' + u % 10);
        u /= 10;
    } while (u && i > 1);
    if (neg)
        buf[--i] = '-';
    writeStr(fd, buf + i);
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGBUS: return "SIGBUS";
    default: return "signal";
    }
}

void onFatalSignal(int sig)
{
    const int fd = ::open(g_notePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeStr(fd, "signal: ");
        writeStr(fd, signalName(sig));
        writeStr(fd, " (");
        writeNum(fd, sig);
        writeStr(fd, ")\ntime: ");
        writeNum(fd, (long long)::time(nullptr));
        writeStr(fd, "\npid: ");
        writeNum(fd, (long long)::getpid());
        writeStr(fd, "\nversion: ");
        writeStr(fd, g_version);
        writeStr(fd, "\nos: ");
        writeStr(fd, g_os);
        writeStr(fd, "\nuserId: ");
        writeStr(fd, g_userId);
        writeStr(fd, "\nplanId: ");
        writeStr(fd, g_planId);
        writeStr(fd, "\n");
        ::close(fd);
    }
    // Hand the signal on to what was there before (in the end the default
    // action ends the process and leaves a core if enabled). The signal stays
    // blocked until this handler returns.
    ::sigaction(sig, &g_previous[sig], nullptr);
    ::raise(sig);
}

}  // namespace

bool StartCrash(const QString &appId, const QString &os, const QString &version,
                const QString &dumpFolder, int maxDumps, int mode)
{
    qInfo() << "[CrashVault] StartCrash" << appId << os << version << dumpFolder << maxDumps << mode;
    if (dumpFolder.isEmpty() || !QDir().mkpath(dumpFolder)) {
        qWarning() << "[CrashVault] cannot make the dump folder" << dumpFolder;
        return false;
    }
    const QString path = QDir(dumpFolder).filePath(
        QStringLiteral("crash_%1_%2.txt")
            .arg(QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss"))
            .arg(QCoreApplication::applicationPid()));
    {
        QMutexLocker lock(&g_mutex);
        g_notePathText = path;
        const QByteArray p = QFile::encodeName(path);
        if (size_t(p.size()) >= kPathMax)
            return false;
        std::memset(g_notePath, 0, kPathMax);
        std::memcpy(g_notePath, p.constData(), size_t(p.size()));
        copyField(g_version, kFieldMax, version);
        copyField(g_os, kFieldMax, os);
    }
    pruneCrashNotes(dumpFolder, maxDumps - 1);
    if (!g_started.exchange(true)) {
        for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) {
            struct sigaction sa;
            std::memset(&sa, 0, sizeof sa);
            sa.sa_handler = onFatalSignal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESETHAND;
            ::sigaction(sig, &sa, &g_previous[sig]);
        }
    }
    return true;
}

void crashVaultCallBack(CallBack callback)
{
    qInfo() << "[CrashVault] crashVaultCallBack";
    if (!callback)
        return;
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [callback] { callback(); });
    else
        callback();
}

void setClientLogPath(const QString &path)
{
    qInfo() << "[CrashVault] setClientLogPath" << path;
}

void setUserInfo(const QString &userId, const QString &userName)
{
    qInfo() << "[CrashVault] setUserInfo" << userId << userName;
    QMutexLocker lock(&g_mutex);
    copyField(g_userId, kFieldMax, userId);
}

void enterLive(const QString &planId, const QString &courseName)
{
    qInfo() << "[CrashVault] enterLive" << planId << courseName;
    QMutexLocker lock(&g_mutex);
    copyField(g_planId, kFieldMax, planId);
}

void setStreamNode(const QString &node, const QString &streamInfo)
{
    qInfo() << "[CrashVault] setStreamNode" << node << streamInfo;
}

void checkExceptionInfos(const QString &module, const QString &info)
{
    qInfo() << "[CrashVault] checkExceptionInfos" << module << info;
}

void pruneCrashNotes(const QString &dumpFolder, int keep)
{
    if (keep < 0)
        return;
    // The time in the names sorts them oldest first.
    const QDir dir(dumpFolder);
    const QStringList notes = dir.entryList({QStringLiteral("crash_*.txt")}, QDir::Files, QDir::Name);
    const int excess = notes.size() - keep;
    for (int i = 0; i < excess; ++i) {
        if (!QFile::remove(dir.filePath(notes.at(i))))
            qWarning() << "[CrashVault] cannot remove the old crash note" << notes.at(i);
    }
    if (excess > 0)
        qInfo() << "[CrashVault] removed" << excess << "old crash notes, keeping" << keep;
}

QString crashNotePath()
{
    QMutexLocker lock(&g_mutex);
    return g_notePathText;
}

}  // namespace CrashVault_SDK
