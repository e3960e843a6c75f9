#include "PageManagerEx.h"

#include "BoardLog.h"
#include "DataCenter.h"
#include "GraUtils.h"
#include "GraphicsDataPackage.h"
#include "GraphicsDataStorage.h"
#include "GraphicsView.h"
#include "MessagingHooks.h"
#include "PagePenArrow.h"
#include "PenItem.h"

#include <QDateTime>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWidget>

namespace {
const QString kDefaultPage = QStringLiteral("defaultPage");
const QString kBlackboard = QStringLiteral("blackboard");

bool isCourseTypeTwo()
{
    return DataCenter::instance()->m_coursewareType == 2;
}
}  // namespace

PageManagerEx *PageManagerEx::instance()
{
    // Lives until exit, like the board it owns.
    static PageManagerEx *manager = [] {
        GraUtils::getSizeByScreens();
        return new PageManagerEx;
    }();
    return manager;
}

PageManagerEx::PageManagerEx(QObject *parent) : QObject(parent)
{
    m_replayStall = new QTimer(this);
    m_replayStall->setSingleShot(true);
    m_replayStall->setInterval(kReplayStallMs);
    connect(m_replayStall, &QTimer::timeout, this, [this] {
        setReplayTransparent(false, "no replay end marker after 10 s without packets");
    });
    connect(GraphicsDataStorage::instance(), &GraphicsDataStorage::remoteDataReceived, this,
            &PageManagerEx::drawRemoteData);
    // Own edits enter the page store (and its undo history) as they are sent.
    connect(GraphicsDataPackage::instance(), &GraphicsDataPackage::sendOriginalData, GraphicsDataStorage::instance(),
            &GraphicsDataStorage::onSendOriginData, Qt::UniqueConnection);
}

PageManagerEx::~PageManagerEx() = default;

void PageManagerEx::setRoleType(const int &roleType)
{
    qCInfo(lcBoard) << "void __thiscall PageManagerEx::setRoleType(const int &)" << roleType;
    m_roleType = roleType;
}

void PageManagerEx::setParentWidget(QWidget *container)
{
    m_container = container;
    if (container)
        m_containerSize = container->size();
    createQuickWidget();
}

void PageManagerEx::initId(const QString &liveId, const QString &userId)
{
    qCInfo(lcBoard) << "void __thiscall PageManagerEx::initId(const class QString &,const class QString &)"
                    << " liveId:" << liveId << " useId:" << userId;
    m_liveId = liveId;
    m_userId = userId;
}

void PageManagerEx::createQuickWidget()
{
    if (!m_container || m_quickWidget)
        return;
    m_curCoursewareId = kDefaultPage;
    m_curPageId = QStringLiteral("0");
    m_coursewareKey = kDefaultPage;

    m_quickWidget = new GraphicsView(m_container, m_roleType);
    QSurfaceFormat format = m_quickWidget->format();
    format.setSamples(GraphicsView::getGLMaxSamples());
    m_quickWidget->setFormat(format);
    m_quickWidget->loadQmlFile();
    connect(m_quickWidget, &GraphicsView::otherRolePoint, this, &PageManagerEx::showOtherPenArrowPoint);
    connect(m_quickWidget, &GraphicsView::otherLaserPoint, this, &PageManagerEx::showLaswerPenArrowPoint);

    m_quickWidget->setDataPackage(GraphicsDataPackage::instance());
    m_quickWidget->setCoursewareId(m_curCoursewareId.toUtf8());
    m_quickWidget->setPageId(m_curPageId.toUtf8());

    layoutBoard();
    m_container->installEventFilter(this);
    // The drawing tool bar attaches to the new view.
    emit quickWidgetCreated(m_quickWidget, m_roleType);

    if (!m_penArrow) {
        m_penArrow = new PagePenArrow(m_quickWidget);
        m_penArrow->hide();
    }
    m_coursewareInfos.insert(kDefaultPage, CoursewareInfo{kDefaultPage, QStringLiteral("0"),
                                                          GraUtils::getSizeWidth(), GraUtils::getSizeHeight(), 0});
}

void PageManagerEx::layoutBoard()
{
    if (!m_quickWidget)
        return;
    const QSize base = m_roleType == 0 ? QSize(960, 720) : GraUtils::getSize();
    m_boardSize = m_roleType == 1 ? base : GraUtils::getFitSize(base, m_containerSize);
    QRect r(QPoint(0, 0), m_boardSize);
    r.moveLeft((m_containerSize.width() - m_boardSize.width()) / 2);
    r.moveTop((m_containerSize.height() - m_boardSize.height()) / 2);
    m_quickWidget->setGeometry(r);
}

bool PageManagerEx::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_container && event->type() == QEvent::Resize && m_quickWidget) {
        m_containerSize = static_cast<QResizeEvent *>(event)->size();
        layoutBoard();
    }
    return QObject::eventFilter(watched, event);
}

void PageManagerEx::setCurCourseware(QString coursewareId, QString pageId, bool reloadDataIgnoreChanged)
{
    if (!m_quickWidget)
        return;
    const bool courseChanged = coursewareId != m_curCoursewareId;
    const bool pageChanged = pageId != m_curPageId;
    if (!courseChanged && !pageChanged && !reloadDataIgnoreChanged)
        return;
    m_quickWidget->clearBoard(false, false);
    if (courseChanged) {
        if (!isCourseTypeTwo())
            m_coursewareKey = coursewareId;
        m_curCoursewareId = coursewareId;
        m_quickWidget->setCoursewareId(coursewareId.toUtf8());
    }
    if (pageChanged) {
        m_curPageId = pageId;
        m_quickWidget->setPageId(pageId.toUtf8());
    }
    QMetaObject::invokeMethod(this, "reLoadCacheScribbleDataImpl", Qt::QueuedConnection);
    emit notifyPostCourseIdAndPageId(coursewareId.toUtf8(), pageId.toUtf8());
    if (m_roleType == 1)
        emit sendCurPageInfo();
    else
        reqRecoveryCurrentPageData();
}

void PageManagerEx::redrawFromStore()
{
    bool found = false;
    const PageScribbleData &page = GraphicsDataStorage::instance()->getPageData(m_curCoursewareId, m_curPageId, found);
    if (!found)
        return;
    // Maps are ordered by graphic id.
    for (const auto *map : {&page.otherElements, &page.otherStrokes})
        for (const GraphicsData &d : *map)
            m_quickWidget->onExternalGraphicData(GraphicsDataStorage::OtherRole, d, true);
    for (const auto *map : {&page.ownElements, &page.ownStrokes})
        for (const GraphicsData &d : *map)
            m_quickWidget->onExternalGraphicData(GraphicsDataStorage::OwnRole, d, true);
}

void PageManagerEx::reLoadCacheScribbleDataImpl()
{
    if (!m_quickWidget)
        return;
    m_quickWidget->clearBoard(false, false);
    m_quickWidget->setCoursewareId(m_curCoursewareId.toUtf8());
    m_quickWidget->setPageId(m_curPageId.toUtf8());
    // The page's pictures come back from what the board holds, before its
    // records are redrawn, so that an image record finds its item and
    // nothing is downloaded again.
    m_quickWidget->restoreInsertImage(m_curCoursewareId, m_curPageId);
    redrawFromStore();
    m_quickWidget->penItem()->recoverRedoLines(m_curCoursewareId, m_curPageId);
    m_quickWidget->otherPenItem()->recoverRedoLines(m_curCoursewareId, m_curPageId);
}

void PageManagerEx::reqRecoveryCurrentPageData()
{
    const QString key = pageKey(m_curCoursewareId, m_curPageId);
    if (!m_requestedPages.contains(key)) {
        emit reqReplayScribbleData(0, m_liveId, m_curCoursewareId, m_curPageId);
        m_requestedPages.append(key);
        return;
    }
    int n = GraphicsDataStorage::instance()->getMsgId(m_curCoursewareId, m_curPageId, false);
    if (m_quickWidget)
        n += m_quickWidget->otherPenItem()->restoreRedoLines(m_curCoursewareId, m_curPageId);
    emit reqReplayRemoteScribbleData(m_curCoursewareId, m_curPageId, n);
}

void PageManagerEx::drawRemoteData(int role, const GraphicsData &data, bool isReplay)
{
    if (!m_quickWidget)
        return;
    if (QString::fromUtf8(data.coursewareId) != m_curCoursewareId || QString::fromUtf8(data.pageId) != m_curPageId)
        return;
    m_quickWidget->onExternalGraphicData(role, data, isReplay);
}

void PageManagerEx::setReplayTransparent(bool on, const char *why)
{
    if (!m_quickWidget)
        return;
    if (on) {
        m_replayStall->start();
    } else {
        if (why && m_quickWidget->testAttribute(Qt::WA_TransparentForMouseEvents))
            qCWarning(lcBoard) << "board takes the mouse again:" << why;
        m_replayStall->stop();
    }
    m_quickWidget->setAttribute(Qt::WA_TransparentForMouseEvents, on);
}

void PageManagerEx::onReplayStuScriibleData(PacketContent content, int scribbleType)
{
    if (scribbleType != 0 || !m_quickWidget)
        return;
    const bool current = QString::fromUtf8(content.coursewareId) == m_curCoursewareId
        && QString::fromUtf8(content.pageId) == m_curPageId;
    GraphicsDataStorage *store = GraphicsDataStorage::instance();
    if (!current) {
        store->recvPacketContent(content);
        return;
    }
    if (content.actionType == GraphicsAction::ReplayStart) {
        setReplayTransparent(true, nullptr);
        return;
    }
    if (content.actionType == GraphicsAction::ReplayEnd) {
        setReplayTransparent(false, nullptr);
        return;
    }
    // Each packet of the replay gives the sender another 10 s.
    if (m_replayStall->isActive())
        m_replayStall->start();
    const GraphicsData d = store->recvPacketContent(content);
    const int role = QString::fromUtf8(content.userId) == m_userId ? GraphicsDataStorage::OwnRole
                                                                   : GraphicsDataStorage::OtherRole;
    m_quickWidget->onExternalGraphicData(role, d, true);
}

void PageManagerEx::onReplayScriibleData(int, GraphicsData content, int scribbleType)
{
    if (scribbleType != 0 || !m_quickWidget)
        return;
    if (QString::fromUtf8(content.coursewareId) != m_curCoursewareId
        || QString::fromUtf8(content.pageId) != m_curPageId)
        return;
    if (content.actionType == GraphicsAction::ReplayStart) {
        setReplayTransparent(true, nullptr);
    } else if (content.actionType == GraphicsAction::ReplayEnd) {
        redrawFromStore();
        setReplayTransparent(false, nullptr);
    }
}

void PageManagerEx::onHandWriteData(int status, int x, int y)
{
    if (m_quickWidget)
        m_quickWidget->onHandWriteData(status, x, y);
}

void PageManagerEx::UpdateCurCoursewareInfo(QJsonObject obj, bool reLoadCacheScribbleData)
{
    const QString cid = obj.value(QStringLiteral("coursewareId")).toVariant().toString();
    if (cid != m_curCoursewareId) {
        qCDebug(lcBoard) << "coursewareId is not current id!";
        return;
    }
    const QString pid = obj.value(QStringLiteral("pageId")).toVariant().toString();
    const int yOffset = obj.value(QStringLiteral("yOffset")).toInt();
    const int width = obj.value(QStringLiteral("width")).toInt();
    const int height = obj.value(QStringLiteral("height")).toInt();
    if (obj.contains(QStringLiteral("freecanvas")))
        m_freeCanvas = obj.value(QStringLiteral("freecanvas")).toBool();
    setCurCourseware(cid, pid, false);
    setCurCoursewareSize(cid, QSize(width, height), m_freeCanvas);
    setCurCoursewareYOffset(m_curCoursewareId, yOffset);
    emit sendCurPageInfo();
    if (reLoadCacheScribbleData)
        reLoadCacheScribbleDataImpl();
    GraphicsDataStorage *store = GraphicsDataStorage::instance();
    const QByteArray course = m_curCoursewareId.toUtf8();
    const QByteArray page = m_curPageId.toUtf8();
    emit curPageHistory(store->getUndoCount(course, page), store->getRedoCount(course, page));
}

void PageManagerEx::onCurCoursewareInfo(QString coursewareKey, QJsonObject obj)
{
    CoursewareInfo info;
    info.coursewareId = obj.value(QStringLiteral("coursewareId")).toVariant().toString();
    info.pageId = obj.value(QStringLiteral("pageId")).toVariant().toString();
    info.yOffset = obj.value(QStringLiteral("yOffset")).toInt();
    info.width = obj.value(QStringLiteral("width")).toInt();
    info.height = obj.value(QStringLiteral("height")).toInt();
    if (coursewareKey != m_coursewareKey)
        m_coursewareKey = coursewareKey;
    m_coursewareInfos.insert(coursewareKey, info);
    UpdateCurCoursewareInfo(obj, false);
    if (coursewareKey == kBlackboard)
        emit sigShowBlackBoard(coursewareKey, info.width, info.height, info.yOffset, m_boardColor, info.pageId,
                               QDateTime::currentMSecsSinceEpoch());
}

void PageManagerEx::onCurCoursewareInfo1(QJsonObject obj)
{
    if (m_quickWidget)
        UpdateCurCoursewareInfo(obj, false);
}

void PageManagerEx::setCurCoursewareSize(QString coursewareId, QSize size, bool freeCanvas)
{
    if (!m_quickWidget || coursewareId != m_curCoursewareId) {
        qCDebug(lcBoard) << "not cur Cid!";
        return;
    }
    if (m_quickWidget->boardSize() == size)
        return;
    if (m_roleType == 0)
        m_quickWidget->setFittedCoursewareSize(size, freeCanvas);
    else if (m_roleType == 1)
        m_quickWidget->setCoursewareSize(size);
}

void PageManagerEx::setCurCoursewareYOffset(QString coursewareId, int yOffset)
{
    if (coursewareId != m_curCoursewareId) {
        qCDebug(lcBoard) << "not cur Cid!";
        return;
    }
    if (yOffset == m_yOffset)
        return;
    m_yOffset = yOffset;
    auto it = m_coursewareInfos.find(m_curCoursewareId);
    if (it != m_coursewareInfos.end())
        it->yOffset = yOffset;
    if (m_appliedOffset != -yOffset) {
        m_appliedOffset = -yOffset;
        if (m_quickWidget)
            m_quickWidget->setContentOffset(0, -yOffset);
    }
}

void PageManagerEx::reapplyYOffset()
{
    if (m_quickWidget)
        m_quickWidget->setContentOffset(0, m_appliedOffset);
}

void PageManagerEx::updateCoursewareInfo(const QString &coursewareId, const QString &pageId, int width, int height,
                                         int yOffset)
{
    if (!m_quickWidget)
        return;
    setCurCourseware(coursewareId, pageId, false);
    if (m_quickWidget->boardSize() != QSize(width, height))
        setCurCoursewareSize(coursewareId, QSize(width, height), false);
    setCurCoursewareYOffset(coursewareId, yOffset);
    emit sendCurPageInfo();
    if (coursewareId == kBlackboard)
        emit sigShowBlackBoard(coursewareId, width, height, yOffset, m_boardColor, pageId,
                               QDateTime::currentMSecsSinceEpoch());
}

void PageManagerEx::showStudentDefaultPptImage()
{
    qCInfo(lcBoard) << "void __thiscall PageManagerEx::showStudentDefaultPptImage(void)";
    if (!m_quickWidget) {
        qCDebug(lcBoard) << "m_quickWidget is nil!";
        return;
    }
    setCurCourseware(kDefaultPage, QStringLiteral("0"), false);
    setCurCoursewareSize(m_curCoursewareId, m_defaultCoursewareSize, false);
    reapplyYOffset();
    m_quickWidget->showCoursewareImage(QImage(QStringLiteral(":/res/default_ppt_4x3.png")));
    m_quickWidget->swithcosetype(kBlackboard);
}

void PageManagerEx::showDefultPage(const QImage &image)
{
    const QSize size = GraUtils::getSize();
    const QImage background = QImage(QStringLiteral(":/res/default.png"))
                                  .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.drawImage(0, 0, background);
    p.drawImage((canvas.width() - image.width()) / 2, (canvas.height() - image.height()) / 2, image);
    p.end();
    const QImage shown = canvas.scaled(GraUtils::getSizeWidth(), GraUtils::getSizeHeight(), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
    m_coursewareKey = kDefaultPage;
    const CoursewareInfo info = m_coursewareInfos.value(kDefaultPage);
    updateCoursewareInfo(info.coursewareId, info.pageId, info.width, info.height, info.yOffset);
    if (m_quickWidget) {
        reapplyYOffset();
        m_quickWidget->showCoursewareImage(shown);
    }
    emit notifyShowWelcome();
}

void PageManagerEx::recoverScribble()
{
    m_coursewareKey = kDefaultPage;
    const CoursewareInfo info = m_coursewareInfos.value(kDefaultPage);
    updateCoursewareInfo(info.coursewareId, info.pageId, info.width, info.height, info.yOffset);
}

void PageManagerEx::otherPptImagesShow(int, QImage images)
{
    if (m_quickWidget) {
        reapplyYOffset();
        m_quickWidget->showCoursewareImage(images);
    }
    emit notifyShowWelcome();
}

void PageManagerEx::addExternalImage(QImage image)
{
    if (m_quickWidget)
        m_quickWidget->addExternalImage(image);
}

void PageManagerEx::addExternalImageEx(QImage image, QString url)
{
    if (m_quickWidget)
        m_quickWidget->addExternalImageEx(image, url);
}

void PageManagerEx::onsentmessgTojsA(QString str)
{
    if (m_quickWidget)
        m_quickWidget->onSentMesgToQml(str);
}

void PageManagerEx::showOtherPenArrowPoint(QPointF data)
{
    if (m_quickWidget && m_penArrow)
        m_penArrow->showPoint(QPoint(int(data.x()), int(data.y() + m_appliedOffset)), false);
}

void PageManagerEx::showLaswerPenArrowPoint(QPointF data)
{
    if (m_quickWidget && m_penArrow)
        m_penArrow->showPoint(QPoint(int(data.x()), int(data.y() + m_appliedOffset)), true);
}

QSize PageManagerEx::getCoursewareSize() const
{
    return m_quickWidget ? m_quickWidget->boardSize() : QSize(-1, -1);
}

QSize PageManagerEx::getQuickWidgetSize() const
{
    return m_quickWidget ? m_quickWidget->size() : QSize(-1, -1);
}

QRect PageManagerEx::getParentGlobalRect() const
{
    if (!m_container)
        return QRect();
    return QRect(m_container->mapToGlobal(QPoint(0, 0)), m_container->size());
}

void PageManagerEx::setFontSize(int value)
{
    if (m_quickWidget)
        m_quickWidget->setFontSize(value);
}
