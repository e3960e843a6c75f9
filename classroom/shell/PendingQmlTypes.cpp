#include "PendingQmlTypes.h"

#include <atomic>

namespace {
std::atomic<QThread *> g_mainThread{nullptr};
}

void PendingMainHelper::setMainThreadId() { g_mainThread = QThread::currentThread(); }
QThread *PendingMainHelper::mainThread() { return g_mainThread; }
