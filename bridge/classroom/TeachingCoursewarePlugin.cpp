#include "TeachingCoursewarePlugin.h"

#include "VkIrcNotice.h"
#include "VkJSRequest.h"
#include "VkJSUtils.h"

#include <QDebug>
#include <QJsonDocument>

namespace {
// Shared by every instance, as the page's load report is one per process.
QString s_lastWindowOnLoaded;
int s_catalogueInfoCount = 0;
int s_catalogueInfoTestCount = 0;

const QString kEvent = QStringLiteral("teachingCourseware");

QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool isForwardedType(const QString &type)
{
    static const QStringList types = {
        QStringLiteral("scrollTo"),           QStringLiteral("pageTurning"),
        QStringLiteral("getCatalogueInfo"),   QStringLiteral("getCatalogueInfoTest"),
        QStringLiteral("getAllTeacherRemark"), QStringLiteral("setUpBodyBackground"),
        QStringLiteral("pauseMedia"),         QString(),
        QStringLiteral("transferMessage"),    QStringLiteral("setParentIframeScrollTop")};
    return types.contains(type);
}
}  // namespace

TeachingCoursewarePlugin *TeachingCoursewarePlugin::instance()
{
    return sharedPlugin<TeachingCoursewarePlugin>();
}

TeachingCoursewarePlugin::TeachingCoursewarePlugin(QObject *parent) : VkPlugin(parent) {}

void TeachingCoursewarePlugin::reset()
{
    s_lastWindowOnLoaded.clear();
}

QString TeachingCoursewarePlugin::exec(VkJSRequest *request, VkCallbackContext *)
{
    const QJsonObject payload = request ? request->getData() : QJsonObject();
    const QString type = payload.value(QStringLiteral("type")).toString();
    qDebug().noquote() << "typeName:" << type << "AAAAAAAAAAAAAAAAAAAAAAAAA" << VkJSUtils::maskedJson(payload);

    if (type == QLatin1String("windowOnLoaded")) {
        onWindowLoaded(payload);
    } else if (type == QLatin1String("getCatalogueInfoRes")) {
        if (s_catalogueInfoCount == 0)
            emit emitMainCourseInfo(payload.value(QStringLiteral("info")).toArray());
        ++s_catalogueInfoCount;
    } else if (type == QLatin1String("getCatalogueInfoResTest")) {
        if (s_catalogueInfoTestCount == 0)
            emit emitTestCourseInfo(payload.value(QStringLiteral("info")).toArray());
        ++s_catalogueInfoTestCount;
    } else if (type == QLatin1String("pageChanged")) {
        const QJsonObject data = payload.value(QStringLiteral("data")).toObject();
        const QString pageType = data.value(QStringLiteral("pageType")).toString();
        if (pageType.isEmpty())
            qDebug() << "pageType NULL";
        else
            qDebug() << "pageType = " << pageType;
        const QJsonObject questionData = data.value(QStringLiteral("questionData")).toObject();
        if (questionData.isEmpty())
            qDebug() << "questionData null";
        emit sendCurrentPageData(questionData, pageType);
    } else if (type == QLatin1String("scrollTo")) {
        emit emitScrollMsg(payload);
    } else if (type == QLatin1String("transferMessageSend")) {
        emit emitTransferMessageSend(payload);
    } else if (type == QLatin1String("pageTabChanged")) {
        emit emitPageTabChanged(payload);
    }
    // "getAllTeacherRemark", "setUpBodyBackground" and anything else: logged above.
    return QString();
}

void TeachingCoursewarePlugin::onWindowLoaded(QJsonObject payload)
{
    payload.remove(QStringLiteral("messageId"));
    const QString text = compact(payload);
    if (text == s_lastWindowOnLoaded) {
        qDebug() << Q_FUNC_INFO << "windowOnloaded called too Many Times!";
        return;
    }
    s_lastWindowOnLoaded = text;

    const QJsonObject notice{
        {QStringLiteral("type"), QStringLiteral("201")},
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("api"), QStringLiteral("courseware")},
                     {QStringLiteral("command"), QJsonObject{{QStringLiteral("function"), QStringLiteral("windowOnLoad")}}},
                     {QStringLiteral("version"), QStringLiteral("0,0,1")}}}};
    VkIrcNotice::sendToAllChannels(QJsonDocument(notice).toJson(QJsonDocument::Compact));

    const QString line = QStringLiteral("[%1][windowOnLoaded][load end:%2][courseware_id:%3]")
                             .arg(QString::fromLatin1(Q_FUNC_INFO), m_loaded ? QStringLiteral("1") : QStringLiteral("0"), m_name);
    qInfo().noquote() << line;
    qInfo().noquote() << "[KX] windowOnLoaded ==> " << line;

    s_catalogueInfoCount = 0;
    s_catalogueInfoTestCount = 0;
    m_loaded = true;
    emit emitLoadWebRes(payload);

    for (const auto &entry : takePendingMessages())
        slotCoursewareMessage(entry.first, entry.second);
}

void TeachingCoursewarePlugin::slotCoursewareMessage(QString type, QJsonObject msg)
{
    if (!m_loaded) {
        qDebug().noquote() << QStringLiteral("[%1][cache js][type:%2][json:%3]")
                                  .arg(QString::fromLatin1(Q_FUNC_INFO), type, VkJSUtils::maskedJson(msg));
        cacheMessage(type, msg);
        return;
    }
    qDebug().noquote() << QStringLiteral("[%1][run js][type:%2][json:%3]")
                              .arg(QString::fromLatin1(Q_FUNC_INFO), type, VkJSUtils::maskedJson(msg));
    if (!isForwardedType(type))
        return;
    if (type == QLatin1String("scrollTo"))
        qDebug() << "scrollTo";
    else if (type == QLatin1String("getCatalogueInfo"))
        qDebug().noquote() << "getCatalogueInfo " << VkJSUtils::maskedJson(msg);
    else if (type == QLatin1String("getCatalogueInfoTest"))
        qDebug().noquote() << "getCatalogueInfoTest " << VkJSUtils::maskedJson(msg);
    sendOwnEvent(kEvent, msg);
}
