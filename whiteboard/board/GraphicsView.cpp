#include "GraphicsView.h"

#include "BoardLog.h"
#include "DataCenter.h"
#include "GraUtils.h"
#include "GraphicsDataPackage.h"
#include "GraphicsDataStorage.h"
#include "MainHelper.h"
#include "PenItem.h"

#include <QKeyEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdlib>

#include "VideoImageItem.h"

namespace {
constexpr int kMaxSamples = 8;
// GL_MAX_SAMPLES, not in every GLES header.
constexpr unsigned kGlMaxSamples = 0x8D57;

void showOnImageItem(QQuickItem *item, const QImage &image)
{
    if (auto *video = qobject_cast<VideoImageItem *>(item))
        video->setImage(image, false);
}

bool isShapeKind(qint16 kind) { return kind >= GraphicsKind::Line && kind <= GraphicsKind::Image; }
}  // namespace

GraphicsView::GraphicsView(QWidget *parent, int roleType) : QHoriQuickWidget(parent)
{
    m_shadowPixmap.load(QStringLiteral(":/res/shadow.png"));
    m_roleType = roleType;
    m_boardSize = roleType == 0 ? QSize(1, 1) : GraUtils::getSize();
    // The scene follows the board's size when the courseware area changes.
    setResizeMode(QQuickWidget::SizeRootObjectToView);

    m_penItem = new PenItem(this);
    m_penItem->setRatio(1.0f);
    m_penItem->setGraphicsView(this);

    m_otherPenItem = new PenItem(this);
    connect(m_otherPenItem, &PenItem::otherRolePoint, this, &GraphicsView::otherRolePoint);
    connect(m_otherPenItem, &PenItem::otherLaserPoint, this, &GraphicsView::otherLaserPoint);

    m_penItem->show();
    m_otherPenItem->show();
    m_penItem->raise();
    m_otherPenItem->raise();
    m_otherPenItem->setSendEnabled(false);
    m_otherPenItem->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The overlay registers the view as its own event filter too.
    initCoat(this);

    connect(quickWindow(), &QQuickWindow::activeFocusItemChanged, this, &GraphicsView::onActiveFocusItemChanged);
}

GraphicsView::~GraphicsView() = default;

int GraphicsView::getGLMaxSamples()
{
    int samples = 0;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (context.create() && context.makeCurrent(&surface)) {
        context.functions()->glGetIntegerv(kGlMaxSamples, &samples);
        context.doneCurrent();
    }
    qCInfo(lcBoard) << "GL max samples" << samples;
    return std::min(std::abs(samples), kMaxSamples);
}

void GraphicsView::loadQmlFile()
{
    qCInfo(lcBoard) << "GraphicsView::loadQmlFile";
    setSource(QUrl(QStringLiteral("qrc:/res/main.qml")));
}

void GraphicsView::onQmlLoadCompleted()
{
    qCInfo(lcBoard) << "GraphicsView::onQmlLoadCompleted";
    QQuickItem *root = rootObject();
    if (!root)
        return;
    m_rootItem = root;
    root->setWidth(width());
    root->setHeight(height());

    if (auto *ppt = root->findChild<QQuickItem *>(QStringLiteral("pptVideo"))) {
        if (qobject_cast<VideoImageItem *>(ppt)) {
            m_pptVideo = ppt;
            showOnImageItem(m_pptVideo, QImage(QStringLiteral(":/res/default.png")));
        }
    }

    QQuickItem *flickable = root->findChild<QQuickItem *>(QStringLiteral("flickableObj"));
    if (!flickable)
        return;
    if (auto *helper = qobject_cast<MainHelper *>(flickable->findChild<QObject *>(QStringLiteral("mainHelper")))) {
        m_mainHelper = helper;
        helper->setroletype(0);
        connect(helper, &MainHelper::updateGraphicItem, this, &GraphicsView::onUpdateGraphicItem, Qt::UniqueConnection);
        connect(helper, &MainHelper::updateGraphicItemNoSave, this, &GraphicsView::onUpdateGraphicItemNoSave,
                Qt::UniqueConnection);
        connect(helper, &MainHelper::modeChanged, this, &GraphicsView::modeChanged, Qt::UniqueConnection);
        connect(helper, &MainHelper::sigClearRedoStack, this, &GraphicsView::onClearRedoStack, Qt::UniqueConnection);
    }
    m_webEngineviewQML = flickable->findChild<QObject *>(QStringLiteral("webEngineviewQMLObj"));
    emit sigMainQmlComplete();
}

void GraphicsView::setDataPackage(GraphicsDataInterface *codec)
{
    m_penItem->setGraphicsInterface(codec);
}

void GraphicsView::setCoursewareId(const QByteArray &id)
{
    qCDebug(lcBoard) << "coursewareId:" << id;
    m_courseId = QString::fromUtf8(id);
    m_penItem->setCoursewareId(id);
    m_otherPenItem->setCoursewareId(id);
    if (m_mainHelper)
        m_mainHelper->swithcosetype(m_courseId);
}

void GraphicsView::setPageId(const QByteArray &id)
{
    m_pageId = QString::fromUtf8(id);
    m_penItem->setPageId(id);
    m_otherPenItem->setPageId(id);
}

void GraphicsView::setRootProperty(const char *name, const QVariant &value)
{
    if (m_rootItem)
        m_rootItem->setProperty(name, value);
}

void GraphicsView::setCoursewareSize(const QSize &size)
{
    m_boardSize = size;
    for (PenItem *layer : {m_penItem, m_otherPenItem}) {
        layer->resize(size);
        layer->setRatio(1.0f);
    }
    setRootProperty("m_ppptwidth", size.width());
    setRootProperty("m_ppptheight", size.height());
}

void GraphicsView::setFittedCoursewareSize(const QSize &size, bool freeCanvas)
{
    m_boardSize = size;
    if (DataCenter::instance()->m_coursewareType != 2 && freeCanvas) {
        m_boardSize.setWidth(width());
        GraUtils::getFitSize(size, this->size());
    } else {
        m_boardSize = GraUtils::getFitSize(size, this->size());
    }
    setRootProperty("m_ppptwidth", m_boardSize.width());
    setRootProperty("m_ppptheight", m_boardSize.height());
    const float ratio = GraUtils::getRatio();
    for (PenItem *layer : {m_penItem, m_otherPenItem}) {
        layer->resize(m_boardSize);
        layer->setRatio(ratio);
    }
}

void GraphicsView::resizeEvent(QResizeEvent *event)
{
    QHoriQuickWidget::resizeEvent(event);
    for (PenItem *layer : {m_penItem, m_otherPenItem}) {
        layer->resize(m_boardSize);
        layer->setRatio(1.0f);
    }
    updateCoatGeometry();
}

void GraphicsView::setContentOffset(int x, int y)
{
    setRootProperty("content_x", x);
    setRootProperty("content_y", -y);
    m_penItem->move(x, y);
    m_otherPenItem->move(x, y);
    m_contentX = x;
    m_contentY = y;
}

void GraphicsView::clearBoard(bool sendClear, bool clearImages)
{
    if (m_mainHelper)
        m_mainHelper->clearAllGraphicItems(clearImages);
    m_penItem->clearScreen(sendClear);
    m_otherPenItem->clearScreen(sendClear);
}

void GraphicsView::restoreInsertImage(QString coursewareId, QString pageId)
{
    if (m_mainHelper)
        m_mainHelper->restoreInsertImage(coursewareId, pageId);
}

void GraphicsView::onExternalGraphicData(int role, const GraphicsData &data, bool isReplay)
{
    const QString courseId = QString::fromUtf8(data.coursewareId);
    qCDebug(lcBoard) << courseId << " m_courseId:" << m_courseId;
    if (courseId != m_courseId)
        return;
    qCDebug(lcBoard) << "data.publicData.actionType.." << data.actionType;

    if (data.actionType == GraphicsAction::PenRedo || data.actionType == GraphicsAction::PenUndo
        || data.graphicsType == GraphicsKind::Pen || data.graphicsType == GraphicsKind::Eraser
        || data.graphicsType == GraphicsKind::OtherStroke) {
        PenItem *target = (role == GraphicsDataStorage::OwnRole && m_penItem) ? m_penItem : m_otherPenItem;
        if (target)
            target->onExternalGraphicData(role, data, isReplay);
        return;
    }
    if (data.actionType == GraphicsAction::Clear) {
        if (m_mainHelper)
            m_mainHelper->clearAllGraphicItems(true);
        m_penItem->clearScreen(false);
        m_otherPenItem->clearScreen(false);
        GraphicsDataStorage *store = GraphicsDataStorage::instance();
        store->clearUndo(m_courseId.toUtf8(), m_pageId.toUtf8());
        store->clearRedo(m_courseId.toUtf8(), m_pageId.toUtf8());
        m_penItem->clearAll();
        m_penItem->clearRedoLines(m_courseId, m_pageId);
        return;
    }
    if (data.graphicsType == GraphicsKind::Image && data.actionType == GraphicsAction::Draw)
        qCDebug(lcBoard) << "Task-1 id = " << data.graphicId << data.url.left(80);
    if (!m_mainHelper || !m_penItem)
        return;
    GraphicsData copy = data;
    m_mainHelper->updateItemId(data.graphicId);
    m_penItem->recalculatePoint(copy, isReplay);
    m_mainHelper->updateGraphicByRemoteData(copy);
    if (!copy.points.isEmpty() && !isReplay)
        emit otherRolePoint(copy.points.last());
}

void GraphicsView::onHandWriteData(int type, int x, int y)
{
    if (m_penItem)
        m_penItem->onHandWriteData(type, QPointF(x, y - m_penItem->y()));
}

QRectF GraphicsView::imagePlacement(const QSize &image, const QSize &board)
{
    const int w = image.width(), h = image.height();
    const int W = board.width(), H = board.height();
    if (w <= W && h <= H)
        return QRectF(int((W - w) * 0.5), int((H - h) * 0.5), w, h);
    QSizeF fitted;
    if (qint64(w) * H > qint64(h) * W)
        fitted = QSizeF(W, double(h) * W / w);
    else
        fitted = QSizeF(double(w) * H / h, H);
    QRectF r(QPointF(0, 0), fitted);
    r.moveCenter(QRectF(0, 0, W, H).center());
    return QRectF(int(r.x()), int(r.y()), int(r.width()), int(r.height()));
}

void GraphicsView::addExternalImage(const QImage &image)
{
    addExternalImageEx(image, QString());
}

void GraphicsView::addExternalImageEx(const QImage &image, const QString &url)
{
    if (!m_mainHelper || image.width() <= 0 || image.height() <= 0)
        return;
    const QSize board(GraUtils::getSizeWidth(), GraUtils::getSizeHeight());
    const QRectF rect = imagePlacement(image.size(), board);
    QImage picture = image;
    if (rect.size().toSize() != image.size())
        picture = GraUtils::scaleImage(image, int(rect.width()), int(rect.height()), 1);
    const int id = m_mainHelper->getItemId();
    if (url.isEmpty())
        m_mainHelper->insertImageToQml(id, rect, m_courseId, m_pageId, picture);
    else
        m_mainHelper->insertImageToQmlEx(id, rect, m_courseId, m_pageId, picture, url);
}

void GraphicsView::showCoursewareImage(const QImage &image)
{
    if (!m_pptVideo)
        return;
    const QPixmap frame = m_shadowPixmap.scaled(image.size(), Qt::IgnoreAspectRatio);
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(out.rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(0, 0, image);
    p.drawPixmap(0, 0, frame);
    p.end();
    m_shownImage = out;
    showOnImageItem(m_pptVideo, out);
}

int GraphicsView::getItemId()
{
    return m_mainHelper ? m_mainHelper->getItemId() : 0;
}

void GraphicsView::deleteSelectedItem()
{
    if (m_mainHelper)
        m_mainHelper->deleteSelectedItem();
}

void GraphicsView::setToolMode(const QString &mode)
{
    if (!m_penItem)
        return;
    // Only the root item is needed for the pen layers: the board helper's
    // parts of each mode are skipped while it is missing.
    if (!m_rootItem) {
        m_penItem->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        return;
    }
    MainHelper *helper = m_mainHelper;
    if (mode == QLatin1String("EditorPenItem")) {
        m_penItem->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_penItem->setPenMode(true);
        setRootProperty("graphType", QStringLiteral("pen"));
        if (helper)
            helper->seletcurrtxtitem();
    } else if (mode == QLatin1String("EditorEraserItem")) {
        m_penItem->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_penItem->setPenMode(false);
    }
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
    if (mode == QLatin1String("EditorPenItem") || mode == QLatin1String("EditorEraserItem"))
        return;
    m_penItem->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    if (mode == QLatin1String("select")) {
        const bool wasText = m_rootItem->property("graphType").toString() == QLatin1String("txt");
        setRootProperty("graphType", QStringLiteral("seleted"));
        if (helper) {
            if (wasText)
                helper->seletcurrtxtitem();
            else
                helper->unSeletedAllItems();
            helper->changLeveValue(false);
        }
        return;
    }
    if (mode == QLatin1String("level")) {
        if (helper)
            helper->changLeveValue(true);
    } else {
        qCDebug(lcBoard) << "3333--" << mode;
        setRootProperty("graphType", QStringLiteral("seleted"));
        if (helper) {
            helper->seletcurrtxtitem();
            helper->changLeveValue(false);
        }
    }
    if (helper)
        helper->updateMouseEnabled(false);
    static const QList<QPair<QString, QString>> kinds = {
        {QStringLiteral("EditorLineItem"), QStringLiteral("line")},
        {QStringLiteral("______  "), QStringLiteral("dash")},
        {QStringLiteral("EditorArrowItem"), QStringLiteral("arrowline")},
        {QStringLiteral("EditorTriangleItem"), QStringLiteral("triangle")},
        {QStringLiteral("EditorTextItem"), QStringLiteral("txt")},
        {QStringLiteral("EditorRectItem"), QStringLiteral("rect")},
        {QStringLiteral("EditorEllipseItem"), QStringLiteral("ellipse")},
    };
    for (const auto &k : kinds) {
        if (k.first == mode) {
            setRootProperty("graphType", k.second);
            break;
        }
    }
}

void GraphicsView::setFontSize(int value)
{
    const int size = value == 0 ? 12 : value == 1 ? 16 : value == 2 ? 26 : value;
    setRootProperty("m_fontsize", size);
    if (m_mainHelper)
        m_mainHelper->setCurrentItemFontSize(size);
}

void GraphicsView::onClearRedoStack()
{
    m_penItem->clearRedoLines(m_courseId, m_pageId);
}

void GraphicsView::onSentMesgToQml(QString str)
{
    if (m_mainHelper)
        m_mainHelper->changeQMlweb(str);
}

void GraphicsView::onchangModelQml(bool b_enable)
{
    if (m_mainHelper)
        m_mainHelper->changeQmlMode(b_enable);
}

void GraphicsView::showbackborad()
{
    if (m_mainHelper)
        m_mainHelper->showbackborad();
}

void GraphicsView::swithcosetype(QString typr)
{
    if (m_mainHelper)
        m_mainHelper->swithcosetype(typr);
}

QString GraphicsView::getCurrentItem()
{
    return m_mainHelper ? m_mainHelper->getCurrentItem() : QString();
}

void GraphicsView::onActiveFocusItemChanged()
{
    if (!m_rootItem)
        return;
    QQuickItem *input = m_rootItem->findChild<QQuickItem *>(QStringLiteral("QQuickTextInput"));
    if (!input)
        return;
    disconnect(quickWindow(), &QQuickWindow::activeFocusItemChanged, this, &GraphicsView::onActiveFocusItemChanged);
    input->forceActiveFocus();
}

void GraphicsView::slot_undoGraphic()
{
    const UndoEntry entry = GraphicsDataStorage::instance()->undo(m_courseId.toUtf8(), m_pageId.toUtf8());
    const GraphicsData &r = entry.undoRecord;
    if (r.actionType == GraphicsAction::Draw && r.isPenStroke()) {
        m_penItem->undo();
        return;
    }
    if (!m_mainHelper || !isShapeKind(r.graphicsType))
        return;
    if (r.actionType == GraphicsAction::Delete) {
        m_mainHelper->deleteItemById(r.graphicId);
    } else if (r.actionType == GraphicsAction::Draw || r.actionType == GraphicsAction::Update) {
        m_mainHelper->updateGraphicByRemoteData(r);
        GraphicsDataPackage::instance()->sendGraphicsData(r, false);
    }
}

void GraphicsView::slot_redoGraphic()
{
    const UndoEntry entry = GraphicsDataStorage::instance()->redo(m_courseId.toUtf8(), m_pageId.toUtf8());
    const GraphicsData &r = entry.redoRecord;
    if (r.actionType == GraphicsAction::Draw && r.isPenStroke()) {
        m_penItem->redo();
        return;
    }
    if (!m_mainHelper || !isShapeKind(r.graphicsType))
        return;
    if (r.actionType == GraphicsAction::Draw) {
        m_mainHelper->updateGraphicByRemoteData(r);
        GraphicsDataPackage::instance()->encode(r);
    } else if (r.actionType == GraphicsAction::Update || r.actionType == GraphicsAction::Delete) {
        m_mainHelper->updateGraphicByRemoteData(r);
        GraphicsDataPackage::instance()->sendGraphicsData(r, false);
    }
}

void GraphicsView::setLineWidth(int lineWidth)
{
    m_penItem->setPenWidth(lineWidth);
    setRootProperty("m_pwidth", lineWidth);
    if (m_mainHelper)
        m_mainHelper->setCurrentItemPenWidth(lineWidth);
}

void GraphicsView::setEraseWidth(int earseWidth)
{
    m_penItem->setEraserWidth(earseWidth);
}

void GraphicsView::setBoardColor(QColor color)
{
    m_penItem->setPenColor(color);
    const QString text = QString::asprintf("#%02x%02x%02x", color.red(), color.green(), color.blue());
    setRootProperty("m_color", text);
    if (m_mainHelper)
        m_mainHelper->setCurrentItemColor(text);
}

void GraphicsView::completeOwnRecord(GraphicsData &copy) const
{
    copy.coursewareId = m_courseId.toUtf8();
    copy.pageId = m_pageId.toUtf8();
    copy.srcWidth = m_penItem ? m_penItem->width() : GraUtils::getSizeWidth();
    copy.srcHeight = m_penItem ? m_penItem->height() : GraUtils::getSizeHeight();
    copy.phase = StrokePhase::End;
    qCDebug(lcBoard) << "getItemId----->" << copy.coursewareId << copy.pageId << "id " << copy.graphicId
                     << copy.actionType << "idList" << copy.idList << m_boardSize << copy.text << copy.fontSize
                     << "url " << copy.url << "actionType " << copy.actionType;
}

void GraphicsView::onUpdateGraphicItem(GraphicsData data)
{
    GraphicsData copy = data;
    completeOwnRecord(copy);
    GraphicsDataPackage::instance()->encode(copy);
    GraphicsDataStorage::instance()->clearRedo(copy.coursewareId, copy.pageId);
    if (copy.graphicsType != GraphicsKind::Line && copy.graphicsType != GraphicsKind::ArrowLine
        && copy.graphicsType != GraphicsKind::DashLine)
        emit modeChanged(QStringLiteral("select"));
}

void GraphicsView::onUpdateGraphicItemNoSave(GraphicsData data, bool bSave)
{
    GraphicsData copy = data;
    completeOwnRecord(copy);
    GraphicsDataPackage::instance()->sendGraphicsData(copy, bSave);
    if (copy.graphicsType != GraphicsKind::Line && copy.graphicsType != GraphicsKind::ArrowLine
        && copy.graphicsType != GraphicsKind::DashLine)
        emit modeChanged(QStringLiteral("select"));
}

bool GraphicsView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool allowed = DataCenter::instance()->drawAuthorized();
        if (key->key() == Qt::Key_Delete) {
            if (allowed && m_mainHelper)
                m_mainHelper->deleteSelectedItem();
            return true;
        }
        m_modifiers = key->modifiers();
        if (allowed && key->key() == Qt::Key_Z) {
            if (m_modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
                slot_redoGraphic();
            else if (m_modifiers == Qt::ControlModifier)
                slot_undoGraphic();
        }
    }
    if (m_roleType == 1) {
        coatEventFilter(watched, event);
        return QObject::eventFilter(watched, event);
    }
    return false;
}
