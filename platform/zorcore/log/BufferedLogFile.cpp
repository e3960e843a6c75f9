#include "BufferedLogFile.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zor::log {

// Signal-handler access to the private buffer.
struct BufferedLogFileAccess {
    // Only async-signal-safe calls: no lock is taken, because the thread
    // that crashed may hold one. Lines an append had not finished are not
    // counted yet and stay out; a write the helper thread had begun may
    // reach the file twice, which is better than not at all.
    static void flushForSignal(BufferedLogFile *f)
    {
        const int fd = f->m_fd.load();
        const size_t used = f->m_used.exchange(0);
        if (fd < 0 || used == 0 || used > BufferedLogFile::kCapacity)
            return;
        const char *p = f->m_buffer.get();
        size_t left = used;
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            p += n;
            left -= size_t(n);
        }
    }
};

namespace {

constexpr int kMaxFiles = 32;
std::atomic<BufferedLogFile *> g_files[kMaxFiles];
std::mutex g_registryMutex;  // register, unregister and flushAll; never in a signal handler
std::once_flag g_processHooks;

// Fatal signals, and the ones that end a process by default.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_previous[NSIG];

void onSignal(int sig)
{
    const int savedErrno = errno;
    for (auto &slot : g_files) {
        if (BufferedLogFile *f = slot.load())
            BufferedLogFileAccess::flushForSignal(f);
    }
    // Whatever was there before us (a crash reporter, the default action)
    // runs once this handler returns: the signal stays blocked until then.
    ::sigaction(sig, &g_previous[sig], nullptr);
    ::raise(sig);
    errno = savedErrno;
}

void install(int sig, bool onlyOverDefault)
{
    struct sigaction current;
    if (::sigaction(sig, nullptr, &current) != 0)
        return;
    const bool isDefault = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
    const bool isIgnored = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN;
    // A program that handles its own SIGTERM keeps doing so; an ignored
    // signal stays ignored.
    if (isIgnored || (onlyOverDefault && !isDefault))
        return;
    g_previous[sig] = current;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

void installProcessHooks()
{
    std::call_once(g_processHooks, [] {
        std::atexit([] { BufferedLogFile::flushAll(); });
        for (int sig : kCrashSignals)
            install(sig, false);
        for (int sig : kEndSignals)
            install(sig, true);
    });
}

void registerFile(BufferedLogFile *f)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    for (auto &slot : g_files) {
        if (slot.load() == f)
            return;
    }
    for (auto &slot : g_files) {
        BufferedLogFile *expected = nullptr;
        if (slot.compare_exchange_strong(expected, f))
            return;
    }
    // More open logs than slots: that file is still written every interval
    // and at exit through its owner, only not from a signal handler.
}

void unregisterFile(BufferedLogFile *f)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    for (auto &slot : g_files) {
        BufferedLogFile *expected = f;
        slot.compare_exchange_strong(expected, nullptr);
    }
}

}  // namespace

BufferedLogFile::BufferedLogFile() : m_buffer(new char[kCapacity]) {}

BufferedLogFile::~BufferedLogFile()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    close();
}

bool BufferedLogFile::open(const QString &path)
{
    installProcessHooks();
    const QByteArray name = QFile::encodeName(path);
    const int fd = name.isEmpty() ? -1 : ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        closeLocked();
        if (fd < 0)
            return false;
        m_fd = fd;
        m_path = path;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    registerFile(this);
    return true;
}

void BufferedLogFile::close()
{
    unregisterFile(this);
    std::lock_guard<std::mutex> lock(m_mutex);
    closeLocked();
}

void BufferedLogFile::closeLocked()
{
    if (m_fd < 0)
        return;
    writeOutLocked();
    ::close(m_fd.exchange(-1));
    m_path.clear();
}

bool BufferedLogFile::isOpen() const
{
    return m_fd.load() >= 0;
}

QString BufferedLogFile::path() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

bool BufferedLogFile::append(const QByteArray &bytes, bool urgent)
{
    const size_t n = size_t(bytes.size());
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_fd < 0)
            return false;
        size_t used = m_used.load();
        if (used + n > kCapacity) {
            writeOutLocked();
            used = 0;
        }
        if (n > kCapacity) {
            writeAll(bytes.constData(), n);
        } else if (n > 0) {
            std::memcpy(m_buffer.get() + used, bytes.constData(), n);
            if (used == 0) {
                m_firstPending = std::chrono::steady_clock::now();
                wake = true;
            }
            m_used = used + n;
        }
        if (urgent)
            writeOutLocked();
    }
    if (wake)
        m_wake.notify_one();
    return true;
}

void BufferedLogFile::flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    writeOutLocked();
}

void BufferedLogFile::flushAll()
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    for (auto &slot : g_files) {
        if (BufferedLogFile *f = slot.load())
            f->flush();
    }
}

void BufferedLogFile::writeOutLocked()
{
    const size_t used = m_used.exchange(0);
    if (used > 0 && m_fd >= 0)
        writeAll(m_buffer.get(), used);
}

void BufferedLogFile::writeAll(const char *data, size_t size)
{
    const int fd = m_fd.load();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // a full disk: the lines are dropped rather than kept growing
        data += n;
        size -= size_t(n);
    }
}

void BufferedLogFile::run()
{
    const auto interval = std::chrono::milliseconds(kFlushIntervalMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (m_used.load() == 0) {
            m_wake.wait(lock);
            continue;
        }
        const auto due = m_firstPending + interval;
        m_wake.wait_until(lock, due, [&] { return m_stop || m_used.load() == 0; });
        if (m_used.load() > 0 && std::chrono::steady_clock::now() >= m_firstPending + interval)
            writeOutLocked();
    }
}

}  // namespace zor::log
