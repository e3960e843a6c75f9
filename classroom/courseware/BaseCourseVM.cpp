#include "BaseCourseVM.h"

#include "CoursewareMediaStatePlugin.h"
#include "GraUtils.h"
#include "LiveCloudCoursewarePlugin.h"
#include "PageManagerEx.h"
#include "TeachingCoursewarePlugin.h"

#include <QDebug>

bool BaseCourseVM::s_switchReady = true;
bool BaseCourseVM::m_loadWareRes = false;
bool BaseCourseVM::m_pageChanged = false;

void BaseCourseVM::resetProcessFlags()
{
    s_switchReady = true;
    m_loadWareRes = false;
    m_pageChanged = false;
}

// Pointer-to-member connections call through the virtual table, so the
// derived class's slots run even though they are connected here.
BaseCourseVM::BaseCourseVM(QObject *parent) : QObject(parent)
{
    auto *teach = TeachingCoursewarePlugin::instance();
    auto *live = LiveCloudCoursewarePlugin::instance();
    auto *media = CoursewareMediaStatePlugin::instance();
    connect(teach, &TeachingCoursewarePlugin::emitLoadWebRes, this, &BaseCourseVM::OnLoadWebRes);
    connect(this, &BaseCourseVM::emitPage, teach, &TeachingCoursewarePlugin::slotCoursewareMessage);
    connect(this, &BaseCourseVM::emitMovePos, teach, &TeachingCoursewarePlugin::slotCoursewareMessage);
    connect(teach, &TeachingCoursewarePlugin::emitScrollMsg, this, &BaseCourseVM::OnScrollMsg);
    connect(teach, &TeachingCoursewarePlugin::emitPageTabChanged, this, &BaseCourseVM::onPageTabChanged);
    connect(this, &BaseCourseVM::emitTransfermessageSend, teach, &TeachingCoursewarePlugin::slotCoursewareMessage);
    connect(teach, &TeachingCoursewarePlugin::emitTransferMessageSend, this, &BaseCourseVM::transferMessageSend);
    connect(live, &LiveCloudCoursewarePlugin::emitMainCourseLoad, this, &BaseCourseVM::onMainCourseLoad);
    connect(live, &LiveCloudCoursewarePlugin::emitPageChanged, this, &BaseCourseVM::onPageChanged);
    connect(this, &BaseCourseVM::emitLivePage, live, &LiveCloudCoursewarePlugin::slotCoursewareMessage);
    connect(live, &LiveCloudCoursewarePlugin::emitMainCourseHieght, this, &BaseCourseVM::onSetLiveCourseHeight);
    connect(this, &BaseCourseVM::emitLiveMovePos, live, &LiveCloudCoursewarePlugin::slotCoursewareMessage);
    connect(this, &BaseCourseVM::emitMediaTransferMessage, media,
            &CoursewareMediaStatePlugin::slotMediaTransferMessage);
    connect(media, &CoursewareMediaStatePlugin::sigMediaWindowOnLoaded, this, &BaseCourseVM::onMainCourseLoad);
}

void BaseCourseVM::changePosRequest(int page, double percent, const QString &type)
{
    if (m_loadWareRes && m_pageChanged) {
        qInfo() << "---------------------------------------------------ChangePosRequest2" << page << percent << type
                << m_loadWareRes << m_pageChanged;
        if (type == QLatin1String("201")) {
            const int height = m_freeCanvas ? pageHeightAt(page) : GraUtils::getSizeHeight();
            QJsonObject o{{"type", "scrollTo"},
                          {"page", page},
                          {"scrollTop", static_cast<int>(height * percent)},
                          {"callback", "scrollFinished"}};
            emit emitMovePos(QStringLiteral("scrollTo"), o);
        } else if (type == QLatin1String("202")) {
            const double offset = m_courseHeight * percent;
            emit emitLiveMovePos(QStringLiteral("scrollTo"), QJsonObject{{"type", "scrollTo"}, {"scrollTop", offset}});
            m_liveScrollTop = static_cast<int>(offset);
            PageManagerEx::instance()->setCurCoursewareYOffset(m_course_id, m_liveScrollTop);
        }
        m_posPage = 0;
        m_posPercent = 0;
        m_posType.clear();
        return;
    }
    qInfo() << "---------------------------------------------------ChangePosRequest1" << m_posPage << m_posPercent
            << m_posType << m_loadWareRes << m_pageChanged;
    m_posPage = page;
    m_posPercent = percent;
    m_posType = type;
}

int BaseCourseVM::pageHeightAt(int) const { return 0; }

void BaseCourseVM::setCoursewareId(const QString &id) { m_course_id = id; }

void BaseCourseVM::mediaTransferMessage(const QJsonObject &notice) { emit emitMediaTransferMessage(notice); }

void BaseCourseVM::resetWindowOnLoaded() { TeachingCoursewarePlugin::instance()->reset(); }
