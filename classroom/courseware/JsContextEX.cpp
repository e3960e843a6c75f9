#include "JsContextEX.h"

#include <QDebug>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_mutex;
QList<QByteArray> g_queue;
}  // namespace

JsContextEX::JsContextEX(QObject *parent) : QObject(parent) {}

void JsContextEX::clearQueue()
{
    QMutexLocker lock(&g_mutex);
    g_queue.clear();
}

int JsContextEX::queuedCount()
{
    QMutexLocker lock(&g_mutex);
    return g_queue.size();
}

void JsContextEX::invoke(QByteArray msg)
{
    int dropped = 0;
    {
        QMutexLocker lock(&g_mutex);
        g_queue.append(msg);
        while (g_queue.size() > kMaxQueued) {
            g_queue.removeFirst();
            ++dropped;
        }
    }
    if (dropped)
        qWarning().noquote() << "[JsContextEX] queue full: dropped the oldest page message, limit" << kMaxQueued;
}

QByteArray JsContextEX::getDueueMsg()
{
    QMutexLocker lock(&g_mutex);
    if (g_queue.isEmpty())
        return QByteArray();
    return g_queue.takeFirst();
}
