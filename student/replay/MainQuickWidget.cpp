#include "MainQuickWidget.h"

#include "ReplayPenItem.h"
#include "ReplayPlayPage.h"
#include "Utils.h"
#include "VideoImageItem.h"

#include <QColor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlEngine>
#include <QTimer>
#include <QtDebug>
#include <QtMath>

#ifndef GL_MAX_SAMPLES
#define GL_MAX_SAMPLES 0x8D57
#endif

namespace replay {

MainQuickWidget::MainQuickWidget(QWidget *parent) : QQuickWidget(parent)
{
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_own = new PenItem(this);
    m_own->setRatio(Utils::fitScale());
    m_other = new PenItem(this);
    connect(m_other, &PenItem::otherRolePoint, this, &MainQuickWidget::otherRolePoint);
    m_own->show();
    m_own->raise();
    m_other->show();
    m_other->raise();
    m_other->setAttribute(Qt::WA_TransparentForMouseEvents);
    installEventFilter(this);
}

int MainQuickWidget::getGLMaxSamples()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    int samples = 0;
    if (context.create() && context.makeCurrent(&surface)) {
        context.functions()->glGetIntegerv(GL_MAX_SAMPLES, &samples);
        context.doneCurrent();
    }
    qInfo() << "MainQuickWidget::getGLMaxSamples" << samples;
    return qBound(0, samples, 8);
}

void MainQuickWidget::loadBoard()
{
    setSource(QUrl(QStringLiteral("qrc:/qml/main.qml")));
}

void MainQuickWidget::onQmlLoadCompleted()
{
    qInfo() << "MainQuickWidget::onQmlLoadCompleted";
    QQuickItem *root = rootObject();
    if (!root)
        return;
    m_root = root;
    root->setWidth(width());
    root->setHeight(height());
    m_image = qobject_cast<VideoImageItem *>(root->findChild<QQuickItem *>(QStringLiteral("pptVideo")));
    m_helper = nullptr;
    if (auto *flick = root->findChild<QQuickItem *>(QStringLiteral("flickableObj")))
        m_helper = qobject_cast<MainHelper *>(flick->findChild<QObject *>(QStringLiteral("mainHelper")));
}

void MainQuickWidget::onExternalGraphicData(int role, const GraphicsData &data, bool isReplay)
{
    qDebug() << "MainQuickWidget::onExternalGraphicData" << role << data.graphicsType;
    if (data.actionType == 1 || data.actionType == 2 || data.isPenStroke()) {
        PenItem *layer = (role == 0 && m_own) ? m_own : m_other;
        if (layer)
            layer->onExternalGraphicData(role, data, isReplay);
        return;
    }
    if (data.actionType == 6) {
        clearBoard();
        return;
    }
    GraphicsData copy = data;
    if (recalculatePoint(copy, isReplay) && m_helper)
        m_helper->drawRemoteGraphic(copy);
}

bool MainQuickWidget::recalculatePoint(GraphicsData &data, bool isReplay)
{
    if (data.actionType != 3 && data.actionType != 4)
        return true;
    if (data.srcWidth == 0 || data.srcHeight == 0 || !m_own) {
        qWarning() << "MainQuickWidget::recalculatePoint data is err";
        return false;
    }
    const float w = m_own->width();
    const float h = m_own->height();
    for (QPointF &p : data.points)
        p = QPointF(int(w / float(data.srcWidth) * float(p.x())), int(float(p.y()) * h / float(data.srcHeight)));
    if (!data.points.isEmpty() && !isReplay)
        emit otherRolePoint(data.points.last().toPoint());
    return true;
}

void MainQuickWidget::setContentPos(int x, int y)
{
    if (m_root) {
        m_root->setProperty("content_x", x);
        m_root->setProperty("content_y", -y);
    }
    m_own->move(x, y);
    m_other->move(x, y);
}

void MainQuickWidget::fitLayers(const QSize &area)
{
    const QSize layer = Utils::fitSize4x3(m_sourceSize, area);
    for (PenItem *p : {m_own, m_other}) {
        p->resize(layer);
        p->setRatio(Utils::fitScale());
    }
}

void MainQuickWidget::setSourceSize(const QSize &size)
{
    m_sourceSize = size;
    fitLayers(this->size());
}

void MainQuickWidget::clearBoard()
{
    if (m_helper)
        m_helper->clearItems();
    m_own->clearStrokes();
    m_other->clearStrokes();
}

void MainQuickWidget::setVideoImage(const QImage &image)
{
    if (m_image)
        m_image->setImage(image);
}

void MainQuickWidget::resizeEvent(QResizeEvent *event)
{
    qDebug() << "MainQuickWidget::resizeEvent" << event->size();
    fitLayers(event->size());
    QQuickWidget::resizeEvent(event);
}

bool MainQuickWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (m_own && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Z || key->key() == Qt::Key_Y))
            return true;
    }
    return QQuickWidget::eventFilter(watched, event);
}

// ---- QML helper ----

MainHelper::MainHelper(QQuickItem *parent) : QQuickItem(parent) {}

namespace {
MainQuickWidget *currentBoard()
{
    ReplayPlayPage *page = ReplayPlayPage::current();
    return page ? page->board() : nullptr;
}
}  // namespace

void MainHelper::loadCompleted()
{
    qInfo() << "MainHelper::loadCompleted";
    QTimer::singleShot(100, this, [] {
        if (MainQuickWidget *board = currentBoard())
            board->onQmlLoadCompleted();
    });
}

int MainHelper::getWidth() const
{
    MainQuickWidget *board = currentBoard();
    return board ? board->width() : 960;
}

int MainHelper::getHeight() const
{
    MainQuickWidget *board = currentBoard();
    return board ? board->height() : 720;
}

void MainHelper::insertFinished(QObject *item)
{
    if (!item) {
        qWarning() << "MainHelper::insertFinished Error: item is null";
        return;
    }
    const int id = item->property("key").toInt();
    qInfo() << "MainQuickWidget::onDrawFinished" << id;
    // A second drawing of an id replaces the first, so a later delete removes
    // what is on the board.
    if (QObject *earlier = m_items.value(id)) {
        qInfo() << "MainHelper::insertFinished id:" << id << "replaces the earlier item";
        if (earlier != item)
            earlier->deleteLater();
    }
    m_items.insert(id, item);
}

void MainHelper::clearItems()
{
    for (const QPointer<QObject> &item : qAsConst(m_items))
        if (item)
            item->deleteLater();
    m_items.clear();
}

void MainHelper::drawRemoteGraphic(const GraphicsData &data)
{
    if (data.actionType == 5) {
        for (int id : data.idList) {
            if (QObject *item = m_items.value(id))
                item->deleteLater();
            m_items.remove(id);
        }
        return;
    }
    qDebug() << "MainHelper::drawRemoteGraphic" << data.graphicsType << data.points << data.penWidth;
    QObject *existing = m_items.value(data.graphicId);
    const int pw = qint16(data.penWidth);
    const QString color = QColor((data.color >> 16) & 0xff, (data.color >> 8) & 0xff, data.color & 0xff).name();
    const bool create = data.actionType == 4 || !existing;
    const bool update = !create && data.actionType == 3;
    if (!create && !update)
        return;
    const QVector<QPointF> &pts = data.points;
    auto P = [&](int i) { return pts.at(i).toPoint(); };
    // QML functions take exactly their own argument count.
    auto callN = [&](const char *fn, const QVariantList &args) {
        QGenericArgument g[10];
        QVariant held[10];
        for (int i = 0; i < args.size(); ++i) {
            held[i] = args.at(i);
            g[i] = Q_ARG(QVariant, held[i]);
        }
        QMetaObject::invokeMethod(this, fn, Qt::AutoConnection, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7],
                                  g[8], g[9]);
    };
    auto setCommon = [&](QObject *o) {
        o->setProperty("m_pwidth", pw);
        o->setProperty("m_color", color);
    };
    const int id = data.graphicId;
    switch (data.graphicsType) {
    case GraphicsKind::Line:
    case GraphicsKind::DashLine: {
        if (pts.size() < 2)
            return;
        const bool dash = data.graphicsType == GraphicsKind::DashLine;
        if (!dash)
            qDebug() << "55555555555555" << P(0) << P(1);
        if (create) {
            qDebug() << (dash ? "dash.........>>>>>>." : "11111111111111111333") << P(0) << P(1);
            callN(dash ? "insertdash" : "insertLine", {id, pw, color, P(0).x(), P(0).y(), P(1).x(), P(1).y()});
        } else {
            existing->setProperty("m_pt1", P(0));
            existing->setProperty("m_pt2", P(1));
            setCommon(existing);
        }
        break;
    }
    case GraphicsKind::ArrowLine: {
        if (pts.size() < 2)
            return;
        const QPoint p0 = P(0), p1 = P(1);
        const float theta = std::atan2(float(p1.y() - p0.y()), float(p1.x() - p0.x()));
        const float a = theta - 0.5f;
        const QPoint h1(int(p1.x() - 10 * std::cos(a)), int(p1.y() - 10 * std::sin(a)));
        const float phi = std::atan2(float(p1.x() - p0.x()), float(p1.y() - p0.y()));
        const float b = phi - 0.5f;
        const QPoint h2(int(p1.x() - 10 * std::sin(b)), int(p1.y() - 10 * std::cos(b)));
        qDebug() << "ArrowLine.........>>>>>>." << p0 << p1 << h1 << h2;
        if (create) {
            const QString style = QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("pw"), pw}, {QStringLiteral("color"), color}})
                    .toJson(QJsonDocument::Compact));
            callN("insertArrowLine", {id, style, p1.x(), p1.y(), p0.x(), p0.y(), h1.x(), h1.y(), h2.x(), h2.y()});
        } else {
            existing->setProperty("m_pt1", p1);
            existing->setProperty("m_pt2", p0);
            existing->setProperty("m_pt3", h1);
            existing->setProperty("m_pt4", h2);
            setCommon(existing);
        }
        break;
    }
    case GraphicsKind::Triangle: {
        if (pts.size() < 3)
            return;
        if (create) {
            callN("insertTrianle", {id, pw, color, P(0).x(), P(0).y(), P(1).x(), P(1).y(), P(2).x(), P(2).y()});
        } else {
            existing->setProperty("m_pt1", P(0));
            existing->setProperty("m_pt2", P(1));
            existing->setProperty("m_pt3", P(2));
            setCommon(existing);
        }
        break;
    }
    case GraphicsKind::Rect:
    case GraphicsKind::Text: {
        if (pts.size() < 2)
            return;
        const QPoint lo(qMin(P(0).x(), P(1).x()), qMin(P(0).y(), P(1).y()));
        const QPoint hi(qMax(P(0).x(), P(1).x()), qMax(P(0).y(), P(1).y()));
        const bool text = data.graphicsType == GraphicsKind::Text;
        const QString body = QString::fromUtf8(data.text);
        if (create) {
            if (text) {
                qDebug() << "tttttxxxxxxxxxxxxxxxxx" << body << data.fontSize << data.contentY;
                callN("insertText", {id, pw, color, lo.x(), lo.y(), hi.x(), hi.y(), body, int(data.fontSize), false});
            } else {
                callN("insertRect", {id, pw, color, lo.x(), lo.y(), hi.x(), hi.y()});
            }
        } else {
            existing->setProperty("m_pt1", lo);
            existing->setProperty("m_pt2", hi);
            setCommon(existing);
            if (text) {
                existing->setProperty("m_commtext", body);
                existing->setProperty("m_fontzise", int(data.fontSize));
                existing->setProperty("contentY", int(data.contentY));
            }
        }
        break;
    }
    case GraphicsKind::Ellipse: {
        if (pts.size() < 2)
            return;
        const QPoint p0 = P(0), p1 = P(1);
        const QPoint c(p0.x() - qAbs(p0.x() - p1.x()), p0.y() - qAbs(p0.y() - p1.y()));
        if (create) {
            callN("insertEllipse", {id, pw, color, p0.x(), p0.y(), c.x(), c.y()});
        } else {
            existing->setProperty("m_pt1", p0);
            existing->setProperty("m_pt2", c);
            setCommon(existing);
        }
        break;
    }
    default:
        break;
    }
}

void registerQmlTypes()
{
    qmlRegisterType<VideoImageItem>("GLGraphics", 1, 0, "VideoImageItem");
    qmlRegisterType<MainHelper>("GLGraphics", 1, 0, "MainHelper");
}

}  // namespace replay
