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
    // counted yet and stay out; a buffer the helper thread had begun to
    // write may reach the file twice, which is better than not at all.
    static void flushForSignal(BufferedLogFile *f)
    {
        const int fd = f->m_fd.load();
        if (fd < 0)
            return;
        // Oldest first: the buffer being written, the full one, the one
        // being filled. A buffer is written once even when it has two roles.
        bool done[2] = {false, false};
        for (const int i : {f->m_writing.load(), f->m_full.load(), f->m_active.load()}) {
            if ((i == 0 || i == 1) && !done[i]) {
                done[i] = true;
                writeBuffer(fd, f->m_buffers[i].get(), f->m_used[i].exchange(0));
            }
        }
    }
    static void writeBuffer(int fd, const char *p, size_t size)
    {
        if (size > BufferedLogFile::kCapacity)
            return;
        while (size > 0) {
            const ssize_t n = ::write(fd, p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            p += n;
            size -= size_t(n);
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

BufferedLogFile::BufferedLogFile() : m_buffers{std::unique_ptr<char[]>(new char[kCapacity]), std::unique_ptr<char[]>(new char[kCapacity])} {}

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
    std::lock_guard<std::mutex> io(m_ioMutex);
    // Lines that waited for the previous file go there.
    writeOutIo(true);
    const QByteArray name = QFile::encodeName(path);
    const int fd = name.isEmpty() ? -1 : ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    int old = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old = m_fd.exchange(fd);
        m_path = fd >= 0 ? path : QString();
        if (fd >= 0 && !m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    if (old >= 0)
        ::close(old);
    if (fd < 0) {
        unregisterFile(this);
        return false;
    }
    registerFile(this);
    return true;
}

void BufferedLogFile::close()
{
    unregisterFile(this);
    std::lock_guard<std::mutex> io(m_ioMutex);
    int fd = -1;
    int order[2] = {-1, -1};
    {
        // No line can come in between the last buffers and the end of the file.
        std::lock_guard<std::mutex> lock(m_mutex);
        fd = m_fd.exchange(-1);
        order[0] = m_full.exchange(-1);
        order[1] = m_active;
        m_path.clear();
    }
    for (const int i : order) {
        if (i < 0)
            continue;
        const size_t used = m_used[i].exchange(0);
        if (fd >= 0)
            writeAll(fd, m_buffers[i].get(), used);
    }
    if (fd >= 0)
        ::close(fd);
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
    for (;;) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_fd < 0)
            return false;
        if (n > kCapacity) {
            // Too long for a buffer: written on its own, after what waits.
            lock.unlock();
            std::lock_guard<std::mutex> io(m_ioMutex);
            writeOutIo(true);
            writeAll(m_fd, bytes.constData(), n);
            return true;
        }
        int active = m_active;
        size_t used = m_used[active];
        if (used + n > kCapacity) {
            const int other = 1 - active;
            if (m_used[other] != 0) {
                // Both full: this thread waits for the disk.
                lock.unlock();
                flush();
                continue;
            }
            // The helper thread writes the full one; lines go on into the other.
            m_full = active;
            m_active = other;
            active = other;
            used = 0;
            wake = true;
        }
        std::memcpy(m_buffers[active].get() + used, bytes.constData(), n);
        if (used == 0 && n > 0) {
            m_firstPending = std::chrono::steady_clock::now();
            wake = true;
        }
        m_used[active] = used + n;
        break;
    }
    if (wake)
        m_wake.notify_one();
    if (urgent)
        flush();
    return true;
}

void BufferedLogFile::flush()
{
    std::lock_guard<std::mutex> io(m_ioMutex);
    writeOutIo(true);
}

void BufferedLogFile::flushAll()
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    for (auto &slot : g_files) {
        if (BufferedLogFile *f = slot.load())
            f->flush();
    }
}

void BufferedLogFile::writeOutIo(bool all)
{
    for (;;) {
        int buffer = -1;
        int fd = -1;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fd = m_fd;
            if (fd < 0)
                return;
            if (m_full >= 0) {
                buffer = m_full.exchange(-1);
            } else if (all && m_used[m_active] > 0) {
                // The other buffer is empty here (a full one is written first,
                // and writes happen only under the io lock), so new lines can
                // go there at once.
                buffer = m_active;
                m_active = 1 - buffer;
            } else {
                return;
            }
            m_writing = buffer;
        }
        writeAll(fd, m_buffers[buffer].get(), m_used[buffer]);
        m_used[buffer] = 0;
        m_writing = -1;
    }
}

void BufferedLogFile::writeAll(int fd, const char *data, size_t size)
{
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
        if (m_full < 0 && m_used[m_active].load() == 0) {
            m_wake.wait(lock);
            continue;
        }
        if (m_full < 0) {
            const auto due = m_firstPending + interval;
            m_wake.wait_until(lock, due, [&] { return m_stop || m_full >= 0 || m_used[m_active].load() == 0; });
        }
        if (m_stop)
            break;
        const bool due = m_used[m_active].load() > 0 && std::chrono::steady_clock::now() >= m_firstPending + interval;
        if (m_full >= 0 || due) {
            lock.unlock();
            {
                std::lock_guard<std::mutex> io(m_ioMutex);
                writeOutIo(due);
            }
            lock.lock();
        }
    }
}

}  // namespace zor::log
