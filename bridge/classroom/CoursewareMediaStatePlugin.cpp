#include "CoursewareMediaStatePlugin.h"

#include "VkJSRequest.h"
#include "VkJSUtils.h"

#include <QDebug>
#include <QTimer>

namespace {
const QString kEvent = QStringLiteral("mediaStateChanged");

QJsonObject transferMessageOf(const QJsonObject &notice)
{
    return notice.value(QStringLiteral("data")).toObject()
        .value(QStringLiteral("command")).toObject()
        .value(QStringLiteral("transferMessage")).toObject();
}
}  // namespace

CoursewareMediaStatePlugin *CoursewareMediaStatePlugin::instance()
{
    return sharedPlugin<CoursewareMediaStatePlugin>();
}

CoursewareMediaStatePlugin::CoursewareMediaStatePlugin(QObject *parent) : VkPlugin(parent) {}

QString CoursewareMediaStatePlugin::exec(VkJSRequest *request, VkCallbackContext *)
{
    const QJsonObject payload = request ? request->getData() : QJsonObject();
    qDebug().noquote() << "[KX] mediaStateChanged ==> " << VkJSUtils::maskedJson(payload);
    if (payload.value(QStringLiteral("type")).toString() != QLatin1String("windowOnLoaded"))
        return QString();

    m_pageLoaded = true;
    qDebug().noquote() << "[KX] windowOnLoaded " << VkJSUtils::maskedJson(payload);
    const QList<QJsonObject> held = m_held;
    m_held.clear();
    for (const QJsonObject &notice : held)
        push(notice);
    emit sigMediaWindowOnLoaded();
    return QString();
}

void CoursewareMediaStatePlugin::slotMediaTransferMessage(QJsonObject object)
{
    qDebug() << "[KX] slotMediaTransferMessage  native -> js" << "_bLoaded:" << m_pageLoaded;
    if (!m_pageLoaded) {
        m_held.append(object);
        return;
    }
    push(object);
}

void CoursewareMediaStatePlugin::push(const QJsonObject &notice)
{
    // The courseware page need not speak to this plug-in to get its events.
    sendOwnEventOrToLastPage(kEvent, transferMessageOf(notice));
}

void CoursewareMediaStatePlugin::resetWindowOnLoaded()
{
    qDebug() << "[KX] reset_window_onloaded";
    m_pageLoaded = false;
    m_held.clear();
    // Each reset has its own timer; an earlier one may still fire first.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(kAutoLoadDelayMs);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        if (m_pageLoaded) {
            qDebug() << "[KX] _bLoaded is true";
        } else {
            qDebug() << "[KX] auto set _bLoaded to true";
            m_pageLoaded = true;
        }
        timer->deleteLater();
    });
    timer->start();
}
