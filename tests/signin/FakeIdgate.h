#pragma once
// A fake account library for the session dispatcher: it records every call,
// refuses or accepts it as told, and answers from a thread of its own, like
// the real one. An answer for a destroyed handle is never delivered, and
// destroying a handle waits for its answering thread.

#include "SessionDispatcher.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace fakeidgate {

struct Handle {
    std::mutex mutex;
    bool destroyed = false;
    idgate_callback cb = nullptr;
    void *user = nullptr;
    std::thread worker;
};

struct Call {
    QString function;
    QStringList args;
    Handle *handle = nullptr;
};

struct State {
    QMutex mutex;
    QList<Call> calls;
    QList<Handle *> live;
    bool refuseNext = false;
    bool failInit = false;
    std::atomic<int> destroyed{0};
    std::atomic<int> delivered{0};
};

inline State &state()
{
    static State s;
    return s;
}

inline void reset()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.calls.clear();
    s.refuseNext = false;
    s.failInit = false;
    s.destroyed = 0;
    s.delivered = 0;
}

inline QList<Call> calls()
{
    QMutexLocker lock(&state().mutex);
    return state().calls;
}

inline int record(void *h, const char *fn, QStringList args, idgate_callback cb, void *user)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.refuseNext) {
        s.refuseNext = false;
        s.calls.append({QString::fromLatin1(fn), args, nullptr});
        return -1;
    }
    auto *handle = static_cast<Handle *>(h);
    handle->cb = cb;
    handle->user = user;
    s.calls.append({QString::fromLatin1(fn), args, handle});
    return 0;
}

// Answers a recorded call from a new thread (delayMs after now).
inline void answer(Handle *handle, int ret, const QByteArray &reply, const QByteArray &error = QByteArray(),
                   int delayMs = 0)
{
    {
        QMutexLocker lock(&state().mutex);
        if (!state().live.contains(handle))
            return;
    }
    std::lock_guard<std::mutex> lock(handle->mutex);
    if (handle->worker.joinable())
        return;  // one answer per request
    handle->worker = std::thread([handle, ret, reply, error, delayMs] {
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        std::lock_guard<std::mutex> lock(handle->mutex);
        if (handle->destroyed || !handle->cb)
            return;
        handle->cb(ret, reply.constData(), reply.size(), error.constData(), handle->user);
        ++state().delivered;
    });
}

inline void *init()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.failInit)
        return nullptr;
    auto *h = new Handle;
    s.live.append(h);
    return h;
}

inline int destroy(void *h)
{
    auto *handle = static_cast<Handle *>(h);
    {
        QMutexLocker lock(&state().mutex);
        state().live.removeAll(handle);
    }
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(handle->mutex);
        handle->destroyed = true;
        worker = std::move(handle->worker);
    }
    if (worker.joinable())
        worker.join();
    delete handle;
    ++state().destroyed;
    return 0;
}

inline SessionDispatcher::Library library()
{
    SessionDispatcher::Library lib{};
    lib.instanceInit = &init;
    lib.setTimeout = [](void *, int) { return 0; };
    lib.login = [](void *h, const char *a, const char *p, idgate_callback cb, void *u) {
        return record(h, "login", {QString::fromUtf8(a), QString::fromUtf8(p)}, cb, u);
    };
    lib.loginSms = [](void *h, const char *a, const char *p, const char *c, idgate_callback cb, void *u) {
        return record(h, "login_sms", {QString::fromUtf8(a), QString::fromUtf8(p), QString::fromUtf8(c)}, cb, u);
    };
    lib.smsSend = [](void *h, const char *a, const char *p, idgate_callback cb, void *u) {
        return record(h, "sms_send", {QString::fromUtf8(a), QString::fromUtf8(p)}, cb, u);
    };
    lib.changePassSet = [](void *h, const char *v, idgate_callback cb, void *u) {
        return record(h, "change_pass_set", {QString::fromUtf8(v)}, cb, u);
    };
    lib.updateToken = [](void *h, const char *t, idgate_callback cb, void *u) {
        return record(h, "update_token", {QString::fromUtf8(t)}, cb, u);
    };
    lib.instanceDestroy = &destroy;
    lib.sdkFini = [] {};
    return lib;
}

}  // namespace fakeidgate
