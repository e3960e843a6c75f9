#pragma once
// An append-only log file whose lines wait in memory and reach the file
// (one write(2) for many lines) when the first of them is kFlushIntervalMs
// old, at once on flush() or when the buffer fills, when the file is closed,
// at a normal process exit (atexit, and flushAll() before an _exit) and on a
// fatal or terminating signal. Only a SIGKILL can lose lines: at most the
// last kFlushIntervalMs of them.
//
// Thread-safe: append(), flush() and close() may be called from any thread.
// Each open file has one helper thread that does the writes: lines go into
// one of two buffers while the other is being written, so the thread that
// logs waits for the disk only when both are full.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace zor::log {

class BufferedLogFile {
public:
    static constexpr int kFlushIntervalMs = 100;
    static constexpr size_t kCapacity = 256 * 1024;

    BufferedLogFile();
    ~BufferedLogFile();  // writes what waits, then closes
    BufferedLogFile(const BufferedLogFile &) = delete;
    BufferedLogFile &operator=(const BufferedLogFile &) = delete;

    // Opens path for appending (creating the file, not its folder). Whatever
    // waited for a previous file is written there first. False when the file
    // cannot be opened; the object is then closed.
    bool open(const QString &path);
    void close();
    bool isOpen() const;
    QString path() const;

    // Adds bytes (normally whole lines). False when no file is open; the bytes
    // are then dropped and the caller decides where they go. urgent: written
    // before the call returns.
    bool append(const QByteArray &bytes, bool urgent = false);
    // Writes what waits before returning.
    void flush();

    // Writes what waits in every open file. Call it before ending the
    // process without running its exit handlers (_exit).
    static void flushAll();

private:
    friend struct BufferedLogFileAccess;
    void run();
    // With m_ioMutex held: writes the full buffer waiting for the helper
    // thread and, when all is set, the one being filled (new lines then go
    // into the other).
    void writeOutIo(bool all);
    void writeAll(int fd, const char *data, size_t size);

    // Lock order: m_ioMutex, then m_mutex. Appending takes only m_mutex, so
    // a slow disk never holds up the thread that logs.
    std::mutex m_ioMutex;  // one writer of the file at a time, in order
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_stop = false;
    // Read without a lock by the signal handler, hence atomics and buffers
    // that never move.
    std::unique_ptr<char[]> m_buffers[2];
    std::atomic<size_t> m_used[2] = {{0}, {0}};
    std::atomic<int> m_active{0};    // the buffer lines go into
    std::atomic<int> m_full{-1};     // a full buffer waiting for the helper thread, or -1
    std::atomic<int> m_writing{-1};  // the buffer being written, or -1
    std::atomic<int> m_fd{-1};
    std::chrono::steady_clock::time_point m_firstPending;
    QString m_path;
};

}  // namespace zor::log
