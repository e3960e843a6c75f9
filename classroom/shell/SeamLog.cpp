#include "SeamLog.h"

#include <QByteArray>
#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

void seam::absentOnce(const char *owner, const char *call)
{
    static QMutex mutex;
    static QSet<QByteArray> said;
    const QByteArray key = QByteArray(owner) + '\n' + call;
    QMutexLocker lock(&mutex);
    if (said.contains(key))
        return;
    said.insert(key);
    qInfo().noquote() << QStringLiteral("[seam] %1:").arg(QLatin1String(owner)) << call << "has no receiver in this build";
}
