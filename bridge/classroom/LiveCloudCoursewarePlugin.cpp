#include "LiveCloudCoursewarePlugin.h"

#include "VkJSRequest.h"
#include "VkJSUtils.h"

#include <QDebug>
#include <QJsonValue>
#include <limits>

namespace {
const QString kEvent = QStringLiteral("liveCloudCourseware");

// Pages report sizes and indexes as plain JS numbers, which may carry a
// fraction (a CSS height); a fraction is cut, not read as 0. A number that
// does not fit an int reads as 0 like any other unusable value.
int asInt(const QJsonValue &v)
{
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    if (!(d > double(std::numeric_limits<int>::min()) - 1.0 && d < double(std::numeric_limits<int>::max()) + 1.0))
        return 0;
    return static_cast<int>(d);
}
}  // namespace

LiveCloudCoursewarePlugin *LiveCloudCoursewarePlugin::instance()
{
    return sharedPlugin<LiveCloudCoursewarePlugin>();
}

LiveCloudCoursewarePlugin::LiveCloudCoursewarePlugin(QObject *parent) : VkPlugin(parent) {}

QString LiveCloudCoursewarePlugin::exec(VkJSRequest *request, VkCallbackContext *)
{
    const QJsonObject payload = request ? request->getData() : QJsonObject();
    const QString type = payload.value(QStringLiteral("type")).toString();

    if (type == QLatin1String("coursewareLoaded")) {
        qDebug().noquote() << "PPPPPPPPPPPPPPPPPPPPPa:coursewareLoaded" << VkJSUtils::maskedJson(payload);
        m_loaded = true;
        emit emitMainCourseLoad();
        for (const auto &entry : takePendingMessages())
            slotCoursewareMessage(entry.first, entry.second);
    } else if (type == QLatin1String("pageChanged")) {
        qDebug().noquote() << "LLLLLLLLLLLLLLLLLLLLL:pageChanged" << VkJSUtils::maskedJson(payload);
        m_currentIndex = asInt(payload.value(QStringLiteral("data")).toObject().value(QStringLiteral("pageIndex")));
        emit emitPageChanged(m_currentIndex);
    } else if (type == QLatin1String("pageHeight")) {
        m_pageHeight = asInt(payload.value(QStringLiteral("data")));
        qDebug() << "pageHeight" << m_pageHeight;
        emit emitMainCourseHieght(m_pageHeight);
    } else if (payload.contains(QStringLiteral("slidesCount"))) {
        m_slideCount = asInt(payload.value(QStringLiteral("slidesCount")));
        emit emitMainCourseInfo(m_slideCount);
    } else if (payload.contains(QStringLiteral("currentSlideIndex"))) {
        m_currentIndex = asInt(payload.value(QStringLiteral("currentSlideIndex")));
        qDebug().noquote() << QStringLiteral("[%1][currentSlideIndex][json:%2]")
                                  .arg(QString::fromLatin1(Q_FUNC_INFO), VkJSUtils::maskedJson(payload));
    }
    return QString();
}

void LiveCloudCoursewarePlugin::slotCoursewareMessage(QString type, QJsonObject obj)
{
    if (!m_loaded) {
        qDebug().noquote() << QStringLiteral("[%1][cache js][type:%2][json:%3]")
                                  .arg(QString::fromLatin1(Q_FUNC_INFO), type, VkJSUtils::maskedJson(obj));
        cacheMessage(type, obj);
        return;
    }
    m_lastType = type;
    qDebug().noquote() << QStringLiteral("[%1][run js][type:%2][json:%3]")
                              .arg(QString::fromLatin1(Q_FUNC_INFO), type, VkJSUtils::maskedJson(obj));
    sendOwnEvent(kEvent, obj);
}
