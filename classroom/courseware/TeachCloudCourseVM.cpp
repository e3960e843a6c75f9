#include "TeachCloudCourseVM.h"

#include "GraUtils.h"
#include "JsonNumbers.h"
#include "PageManagerEx.h"
#include "TeachingCoursewarePlugin.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <cmath>

namespace {

// A page number given as decimal text or as a JSON number; anything else 0.
int pageNumber(const QJsonValue &v)
{
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().toInt(&ok, 10);
        return ok ? n : 0;
    }
    return zor::json::truncatedInt(v.toDouble());
}

QJsonObject commandOf(const QJsonObject &notice)
{
    return notice.value(QStringLiteral("data")).toObject().value(QStringLiteral("command")).toObject();
}

QString compact(const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

}  // namespace

TeachCloudCourseVM::TeachCloudCourseVM(QObject *parent) : BaseCourseVM(parent) {}

int TeachCloudCourseVM::pageHeightAt(int page) const
{
    return page >= 0 && page < m_pageHeights.size() ? m_pageHeights.at(page).pageHeight : 0;
}

void TeachCloudCourseVM::setSwitchCourseware(const QJsonObject &notice)
{
    if (!s_switchReady) {
        m_pendingSwitch = notice;
        return;
    }
    s_switchReady = false;
    qInfo().noquote() << "---------------------------------------------------setSwitchCourseware" << compact(notice);
    const QJsonObject command = commandOf(notice);
    m_courseHeight = GraUtils::getSizeHeight();
    m_freeCanvas = false;
    m_currentPage = pageNumber(QJsonValue(command.value(QStringLiteral("currentPage")).toString()));
    m_pendingTurn = command.value(QStringLiteral("pageTurn")).toObject();
    m_coursewareType = notice.value(QStringLiteral("type")).toString();
    if (m_coursewareType == QLatin1String("201")) {
        m_pageChanged = true;
        m_loadWareRes = false;
        TeachingCoursewarePlugin::instance()->reset();
        qInfo() << "[KX] 201 m_loadWareRes set to false";
    } else if (m_coursewareType == QLatin1String("202")) {
        m_loadWareRes = false;
        TeachingCoursewarePlugin::instance()->reset();
        qInfo() << "[KX] 202 m_loadWareRes set to false";
    }
    m_course_id = command.value(QStringLiteral("id")).toString();
    qInfo().noquote() << "cid=" << m_course_id << ", pid=" << m_currentPage;
    PageManagerEx *pages = PageManagerEx::instance();
    pages->setCurCourseware(m_course_id, QString::number(m_currentPage), false);
    pages->setCurCoursewareSize(m_course_id, GraUtils::getSize(), false);
    m_lastPage = -1;
    m_lastStep = -1;
    emit emitSwitchCourseware(command.value(QStringLiteral("coursewareUrl")).toString());
}

void TeachCloudCourseVM::OnShowPage(QJsonObject notice)
{
    qInfo().noquote() << "[KX] OnShowPage ==> " << compact(notice) << "m_loadWareRes: " << m_loadWareRes;
    const QString type = notice.value(QStringLiteral("type")).toString();
    const QJsonObject data = notice.value(QStringLiteral("data")).toObject();
    const QJsonObject command = data.value(QStringLiteral("command")).toObject();
    if (!data.isEmpty() && !command.isEmpty()) {
        const QJsonObject bridge = command.value(QStringLiteral("bridge")).toObject();
        if (type == QLatin1String("201")) {
            const int page = pageNumber(bridge.value(QStringLiteral("page")));
            if (page == m_lastPage) {
                qInfo() << "[KX] 201 ignore pageTurn";
                return;
            }
            m_lastPage = page;
            emit emitHideAnswer();
        } else if (type == QLatin1String("202")) {
            const int index = pageNumber(bridge.value(QStringLiteral("pageIndex")));
            const int step = pageNumber(bridge.value(QStringLiteral("stepIndex")));
            if (index == m_lastPage && step == m_lastStep) {
                qInfo() << "[KX] 202 ignore pageTurn";
                return;
            }
            m_lastPage = index;
            m_lastStep = step;
        }
    }
    if (type == QLatin1String("201") && !m_loadWareRes) {
        m_pending201 = notice;
        return;
    }
    OnShowPageInfo(notice);
}

void TeachCloudCourseVM::OnShowPageInfo(const QJsonObject &notice)
{
    qInfo().noquote() << Q_FUNC_INFO << " str:" << compact(notice);
    const QJsonObject command = commandOf(notice);
    const QJsonObject bridge = command.value(QStringLiteral("bridge")).toObject();
    if (m_loadWareRes && m_pageChanged) {
        const QJsonObject turn = command.value(QStringLiteral("pageTurn")).toObject();
        const QString tempCourseId = turn.value(QStringLiteral("courseid")).toString();
        if (tempCourseId != m_course_id)
            qInfo().noquote() << Q_FUNC_INFO << " tempCourseId:" << tempCourseId << " m_course_id:" << m_course_id;
        m_currentPage = pageNumber(QJsonValue(turn.value(QStringLiteral("currentPage")).toString()));
        qInfo() << "m_loadWareRes ==> " << m_loadWareRes;
        m_pendingTurn = QJsonObject();
        if (m_coursewareType == QLatin1String("201")) {
            emit emitPage(QStringLiteral("pageTurning"), bridge);
            updateTeachCourseWareInfo();
        } else if (m_coursewareType == QLatin1String("202")) {
            const int index = bridge.value(QStringLiteral("pageIndex")).toInt();
            if (index != m_lastLiveIndex)
                m_pageChanged = false;
            qInfo() << "---------------------------------------------------OnShowPageInfo1" << m_lastLiveIndex << index
                    << m_pageChanged;
            m_lastLiveIndex = index;
            emit emitLivePage(QStringLiteral("pageTurning"), bridge);
            updateLiveCourseWareInfo();
        }
        return;
    }
    qInfo() << "---------------------------------------------------m_loadWareRes,m_pageChanged" << m_loadWareRes
            << m_pageChanged << bridge.value(QStringLiteral("pageIndex"));
    m_pendingTurn = bridge;
}

// A load report makes the next switch apply at once; a switch that waited
// for this report is applied in place of the report's own handling.
bool TeachCloudCourseVM::applyPendingSwitch()
{
    s_switchReady = true;
    if (m_pendingSwitch.isEmpty())
        return false;
    const QJsonObject notice = m_pendingSwitch;
    m_pendingSwitch = QJsonObject();
    setSwitchCourseware(notice);
    return true;
}

void TeachCloudCourseVM::OnLoadWebRes(QJsonObject payload)
{
    if (applyPendingSwitch())
        return;
    m_pageHeights.clear();
    if (payload.contains(QStringLiteral("heightData"))) {
        const QJsonArray heights = payload.value(QStringLiteral("heightData")).toArray();
        for (const QJsonValue &v : heights) {
            const QJsonObject o = v.toObject();
            PageHeight entry;
            if (o.contains(QStringLiteral("page")))
                entry.page = o.value(QStringLiteral("page")).toInt();
            if (o.contains(QStringLiteral("pageHeight")))
                entry.pageHeight = o.value(QStringLiteral("pageHeight")).toInt();
            if (o.contains(QStringLiteral("pageId")))
                entry.pageId = o.value(QStringLiteral("pageId")).toVariant().toString();
            m_pageHeights.append(entry);
        }
        m_freeCanvas = true;
    } else {
        m_freeCanvas = false;
    }
    m_loadWareRes = true;
    qInfo() << "[KX] TeachCloudCourseVM::OnLoadWebRes set to true";
    if (!m_pendingTurn.isEmpty()) {
        if (m_pendingTurn.contains(QStringLiteral("page")))
            m_currentPage = pageNumber(m_pendingTurn.value(QStringLiteral("page")));
        qInfo().noquote() << "[KX] TeachCloudCourseVM::OnLoadWebRes set to true" << compact(m_pendingTurn);
        QTimer::singleShot(kPendingTurnDelayMs, this, [this] { sendPageTurning(m_pendingTurn); });
    }
    QTimer::singleShot(0, this, [this] { changePosRequest(m_posPage, m_posPercent, m_posType); });
    if (!m_pending201.isEmpty()) {
        const QJsonObject notice = m_pending201;
        m_pending201 = QJsonObject();
        OnShowPageInfo(notice);
    }
}

void TeachCloudCourseVM::onMainCourseLoad()
{
    if (applyPendingSwitch())
        return;
    qInfo() << "---------------------------------------------------onMainCourseLoad";
    m_loadWareRes = true;
    qInfo().noquote() << Q_FUNC_INFO << " str:" << compact(m_pendingTurn);
    if (!m_pendingTurn.isEmpty()) {
        m_courseHeight = GraUtils::getSizeHeight();
        m_freeCanvas = false;
        m_pageChanged = false;
        emit emitLivePage(QStringLiteral("pageTurning"), m_pendingTurn);
        m_pendingTurn = QJsonObject();
        updateLiveCourseWareInfo();
    }
    qInfo() << "[KX] TeachCloudCourseVM::onMainCourseLoad m_loadWareRes set to true";
}

void TeachCloudCourseVM::onPageChanged(int pageIndex)
{
    qInfo() << "---------------------------------------------------onPageChanged" << pageIndex;
    if (!m_loadWareRes)
        return;
    m_pageChanged = true;
    if (!m_pendingTurn.isEmpty()) {
        const int index = pageNumber(m_pendingTurn.value(QStringLiteral("pageIndex")));
        if (index != m_lastLiveIndex)
            m_pageChanged = false;
        qInfo() << "onPageChanged pending turn" << m_lastLiveIndex << index << m_pageChanged;
        m_lastLiveIndex = index;
        emit emitLivePage(QStringLiteral("pageTurning"), m_pendingTurn);
        m_pendingTurn = QJsonObject();
        updateLiveCourseWareInfo();
    } else if (pageIndex == m_posPage && m_posPercent > 0 && m_posType == QLatin1String("202")) {
        qInfo() << "---------------------------------------------------ChangePosRequest0" << m_posPage << m_posPercent;
        changePosRequest(m_posPage, m_posPercent, m_posType);
    }
}

void TeachCloudCourseVM::OnScrollMsg(QJsonObject obj)
{
    const QJsonValue scrollTop = obj.value(QStringLiteral("scrollTop"));
    // A number rounds, as the variant's conversion does, once it is in range.
    m_teachScrollTop = scrollTop.isDouble() ? zor::json::truncatedInt(std::round(scrollTop.toDouble()))
                                            : scrollTop.toVariant().toInt();
    PageManagerEx::instance()->setCurCoursewareYOffset(m_course_id, m_teachScrollTop);
}

void TeachCloudCourseVM::onSetLiveCourseHeight(int height)
{
    m_courseHeight = height;
    m_freeCanvas = true;
    updateLiveCourseWareInfo();
    changePosRequest(m_posPage, m_posPercent, m_posType);
}

void TeachCloudCourseVM::onPageTabChanged(QJsonObject) { emit emitHideAnswer(); }

void TeachCloudCourseVM::transferMessageSend(const QJsonObject &notice)
{
    QJsonObject message = commandOf(notice).value(QStringLiteral("transferMessage")).toObject();
    message.insert(QStringLiteral("type"), QStringLiteral("transferMessageReceive"));
    message.remove(QStringLiteral("messageId"));
    emit emitTransfermessageSend(QStringLiteral("transferMessage"), message);
    const QJsonObject out{
        {"type", "201"},
        {"data", QJsonObject{{"api", "courseware"},
                             {"command", QJsonObject{{"function", "transferMessageSend"}, {"transferMessage", notice}}},
                             {"version", "0.0.1"}}}};
    qInfo().noquote() << Q_FUNC_INFO << compact(out);
    emit emitTransfermessageSendbyarry(QJsonDocument(out).toJson(QJsonDocument::Compact));
}

void TeachCloudCourseVM::sendPageTurning(const QJsonObject &turn)
{
    emit emitPage(QStringLiteral("pageTurning"), turn);
    updateTeachCourseWareInfo();
}

void TeachCloudCourseVM::updateTeachCourseWareInfo()
{
    if (m_course_id.contains(QLatin1String("blackboard")))
        return;
    QJsonObject record;
    if (!m_freeCanvas) {
        record = {{"coursewareId", m_course_id},         {"pageId", QString::number(m_currentPage)},
                  {"width", GraUtils::getSizeWidth()},   {"height", GraUtils::getSizeHeight()},
                  {"yOffset", 0},                        {"freecanvas", false}};
    } else if (m_currentPage >= 0 && m_currentPage < m_pageHeights.size()) {
        record = {{"coursewareId", m_course_id},
                  {"pageId", QString::number(m_currentPage)},
                  {"width", GraUtils::getSizeWidth()},
                  {"height", m_pageHeights.at(m_currentPage).pageHeight},
                  {"yOffset", m_teachScrollTop},
                  {"freecanvas", true}};
    } else {
        record = {{"coursewareId", QString()}, {"pageId", QString()}, {"width", 0},
                  {"height", 0},               {"yOffset", 0},        {"freecanvas", true}};
    }
    PageManagerEx::instance()->UpdateCurCoursewareInfo(record, true);
}

void TeachCloudCourseVM::updateLiveCourseWareInfo()
{
    if (m_courseHeight < GraUtils::getSizeHeight()) {
        m_courseHeight = GraUtils::getSizeHeight();
        m_freeCanvas = false;
    }
    const QJsonObject record{{"coursewareId", m_course_id},       {"pageId", QString::number(m_currentPage)},
                             {"width", GraUtils::getSizeWidth()}, {"height", m_courseHeight},
                             {"yOffset", m_liveScrollTop},        {"freecanvas", m_freeCanvas}};
    PageManagerEx::instance()->UpdateCurCoursewareInfo(record, true);
}

void TeachCloudCourseVM::OnPageChange() { qInfo() << Q_FUNC_INFO; }
