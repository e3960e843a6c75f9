#include "PenItem.h"

#include "BoardLog.h"
#include "GraphicsDataInterface.h"
#include "GraphicsDataStorage.h"
#include "GraphicsView.h"
#include "SmoothCurve.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

bool isNoPoint(const QPointF &p)
{
    return qFuzzyCompare(p.x(), -1.0) && qFuzzyCompare(p.y(), -1.0);
}

// Clears the send flag and marks the layer busy for the life of the guard.
class ExternalScope {
public:
    ExternalScope(bool &sendEnabled, bool &busy) : m_send(sendEnabled), m_busy(busy), m_saved(sendEnabled)
    {
        m_send = false;
        m_busy = true;
    }
    ~ExternalScope()
    {
        m_send = m_saved;
        m_busy = false;
    }

private:
    bool &m_send;
    bool &m_busy;
    bool m_saved;
};

}  // namespace

PenItem::PenItem(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_StaticContents);
    setAttribute(Qt::WA_TranslucentBackground);
    m_canvas = QImage(size(), QImage::Format_RGBA8888);
    m_canvas.fill(Qt::transparent);
    m_penCursor = QCursor(QPixmap(QStringLiteral(":/res/pen.png")), 3, 3);
    m_eraserCursor = makeEraserCursor(int(m_eraserWidth * 10 * m_ratio));
    setCursor(m_penCursor);
    updateSendTemplate();
}

QCursor PenItem::makeEraserCursor(int size)
{
    const int s = qMax(size, 1);
    QPixmap pix(s, s);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(0, 0, s - 2, s - 2);
    p.end();
    return QCursor(pix, s / 2, s / 2);
}

void PenItem::setPenColor(const QColor &color)
{
    m_penColor = color;
    updateSendTemplate();
}

void PenItem::setCoursewareId(const QByteArray &id)
{
    m_coursewareId = id;
    updateSendTemplate();
}

void PenItem::setPageId(const QByteArray &id)
{
    m_pageId = id;
    updateSendTemplate();
}

void PenItem::setPenWidth(int width)
{
    m_penWidth = width;
    updateSendTemplate();
}

void PenItem::setEraserWidth(int width)
{
    m_eraserWidth = width + 1;
    m_eraserCursor = makeEraserCursor(int(float(m_eraserWidth) * 10.0f * m_ratio));
    updateSendTemplate();
}

void PenItem::setPenMode(bool pen)
{
    m_penMode = pen;
    if (pen) {
        setCursor(m_penCursor);
    } else {
        m_eraserCursor = makeEraserCursor(int(float(m_eraserWidth) * 10.0f * m_ratio));
        setCursor(m_eraserCursor);
    }
    updateSendTemplate();
}

void PenItem::setGraphicId(int id)
{
    if (m_view)
        return;
    m_graphicId = id;
    m_lastRemoteGraphicId = -1;
}

void PenItem::setRatio(float ratio)
{
    qCDebug(lcBoard) << "PenItem::setRatio" << ratio;
    m_ratio = ratio;
}

void PenItem::resizeCanvas(const QSize &size)
{
    if (size != m_canvas.size()) {
        m_canvas = QImage(size, QImage::Format_RGBA8888);
        rePaint();
    }
    updateSendTemplate();
}

void PenItem::resizeEvent(QResizeEvent *event)
{
    resizeCanvas(event->size());
}

void PenItem::clearAll()
{
    m_lineDatas.clear();
    m_redoLines.clear();
    rePaint();
}

void PenItem::clearScreen(bool send)
{
    m_lineDatas.clear();
    m_redoLines.clear();
    rePaint();
    if (send)
        sendCommand(GraphicsAction::Clear);
    m_lastRemoteGraphicId = -1;
}

void PenItem::undo()
{
    moveNewestStroke(m_lineDatas, m_redoLines, GraphicsAction::PenUndo);
}

void PenItem::redo()
{
    moveNewestStroke(m_redoLines, m_lineDatas, GraphicsAction::PenRedo);
}

void PenItem::moveNewestStroke(QList<LineData> &from, QList<LineData> &to, qint16 action)
{
    if (from.isEmpty())
        return;
    to.append(from.takeLast());
    saveRedoLines();
    rePaint();
    sendCommand(action);
}

void PenItem::sendCommand(qint16 action)
{
    if (!m_sendEnabled || !m_interface)
        return;
    m_template.actionType = action;
    updateGraphicId();
    m_template.graphicId = m_graphicId;
    m_interface->encode(m_template);
}

QString PenItem::currentPageKey() const
{
    return pageKey(m_coursewareId, m_pageId);
}

void PenItem::saveRedoLines()
{
    if (!m_redoLines.isEmpty())
        m_redoMap.insert(currentPageKey(), m_redoLines);
}

int PenItem::restoreRedoLines(const QString &coursewareId, const QString &pageId)
{
    const QString key = pageKey(coursewareId, pageId);
    if (m_redoMap.contains(key))
        m_redoLines = m_redoMap.value(key);
    return m_redoLines.size();
}

int PenItem::recoverRedoLines(const QString &coursewareId, const QString &pageId)
{
    const int n = restoreRedoLines(coursewareId, pageId);
    qCDebug(lcBoard) << "recoverRedoLines" << pageKey(coursewareId, pageId) << n;
    return 0;
}

void PenItem::clearRedoLines(const QString &coursewareId, const QString &pageId)
{
    const QString key = pageKey(coursewareId, pageId);
    if (m_redoMap.contains(key)) {
        m_redoMap[key].clear();
        m_redoLines.clear();
    }
}

bool PenItem::recalculatePoint(GraphicsData &data, bool)
{
    if (data.srcWidth == 0 || data.srcHeight == 0) {
        qCDebug(lcBoard) << "PenItem::recalculatePoint" << "data is err";
        return false;
    }
    const float fx = float(width()) / float(data.srcWidth);
    const float fy = float(height()) / float(data.srcHeight);
    for (QPointF &p : data.points)
        p = QPointF(p.x() * fx, p.y() * fy);
    data.srcWidth = width();
    data.srcHeight = height();
    data.fontSize = qint16(int(data.fontSize / 960.0 * width()));
    return true;
}

void PenItem::rePaint()
{
    m_canvas.fill(Qt::transparent);
    qCDebug(lcBoard) << "PenItem::rePaint" << m_lineDatas.size();
    for (const LineData &line : qAsConst(m_lineDatas)) {
        for (int i = 1; i < line.points.size(); ++i)
            drawALine(line.isPen, line.width, line.color, line.points[i - 1], line.points[i]);
    }
    update();
}

void PenItem::drawALine(bool isPen, int width, const QColor &color, const QPointF &fromPoint, const QPointF &to)
{
    if (m_canvas.isNull())
        return;
    const QPointF from = isNoPoint(fromPoint) ? to : fromPoint;
    QPainter painter(&m_canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(isPen ? QPainter::CompositionMode_Source : QPainter::CompositionMode_Clear);
    QPen pen = painter.pen();
    float factor = 1.0f;
    if (isPen) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setColor(color);
    } else {
        factor = m_ratio * 10.0f;
    }
    const float drawnWidth = float(width) * factor;
    pen.setWidthF(drawnWidth);
    painter.setPen(pen);
    painter.drawPath(smoothCurvePath({from, to}));
    painter.end();

    // The repaint margin follows the layer's own tool, but never less than
    // the segment just drawn: a wider received stroke would otherwise leave
    // its edges unpainted on screen.
    const int modeMargin = m_penMode ? m_penWidth : int(float(m_eraserWidth) * (m_ratio * 10.0f + 10.0f));
    const int margin = qMax(modeMargin, int(std::ceil(drawnWidth))) + 3;
    QPainterPath outline(from);
    outline.lineTo(to);
    outline.closeSubpath();
    update(outline.boundingRect().adjusted(-margin, -margin, margin, margin).toAlignedRect());
}

LineData &PenItem::currentLine(bool isPen, int width, const QColor &color)
{
    if (!m_lineDatas.isEmpty() && !m_lineDatas.last().finished)
        return m_lineDatas.last();
    if (!m_externalBusy)
        updateGraphicId();
    LineData line;
    line.isPen = isPen;
    line.width = width;
    line.color = color;
    m_lineDatas.append(line);
    return m_lineDatas.last();
}

void PenItem::finishLine(bool isPen, int width, const QColor &color, const QPointF &from, const QPointF &to)
{
    if (m_lineDatas.isEmpty() || m_lineDatas.last().finished)
        return;
    drawALine(isPen, width, color, from, to);
    LineData &line = currentLine(isPen, width, color);
    line.points.append(to);
    line.finished = true;
    m_redoLines.clear();
    sendLocalPoint(StrokePhase::End, to);
    qCDebug(lcBoard) << "m_lineDatas " << m_lineDatas.size();
}

void PenItem::sendLocalPoint(int phase, const QPointF &point)
{
    if (!m_sendEnabled || !m_interface)
        return;
    m_template.actionType = GraphicsAction::Draw;
    m_template.graphicsType = m_penMode ? GraphicsKind::Pen : GraphicsKind::Eraser;
    m_template.phase = qint16(phase);
    m_template.points = {point};
    m_template.penWidth = qint16(modeWidth());
    m_template.graphicId = m_graphicId;
    m_interface->encode(m_template);
    m_template.points.clear();
}

void PenItem::updateGraphicId()
{
    if (m_view) {
        const int id = m_view->getItemId();
        qCDebug(lcBoard) << "cid:" << id;
        if (id != 0)
            m_graphicId = id;
        else
            ++m_graphicId;
    } else {
        ++m_graphicId;
    }
    qCDebug(lcBoard) << "graphic id" << m_graphicId;
}

void PenItem::updateSendTemplate()
{
    m_template.color = (m_penColor.red() << 16) | (m_penColor.green() << 8) | m_penColor.blue();
    m_template.penWidth = qint16(modeWidth());
    m_template.coursewareId = m_coursewareId;
    m_template.pageId = m_pageId;
    m_template.srcWidth = width();
    m_template.srcHeight = height();
}

void PenItem::onHandWriteData(int type, QPointF point)
{
    switch (type) {
    case StrokePhase::Start:
        m_redoLines.clear();
        currentLine(true, m_penWidth, m_penColor).points.append(point);
        sendLocalPoint(StrokePhase::Start, point);
        m_lastPoint = point;
        break;
    case StrokePhase::Move:
        drawALine(true, m_penWidth, m_penColor, m_lastPoint, point);
        currentLine(true, m_penWidth, m_penColor).points.append(point);
        m_redoLines.clear();
        sendLocalPoint(StrokePhase::Move, point);
        m_lastPoint = point;
        break;
    case StrokePhase::End:
        finishLine(true, m_penWidth, m_penColor, m_lastPoint, point);
        m_lastPoint = QPointF(-1, -1);
        break;
    default:
        break;
    }
}

void PenItem::mousePressEvent(QMouseEvent *event)
{
    const QString key = currentPageKey();
    if (m_redoMap.contains(key)) {
        m_redoMap[key].clear();
        m_redoLines.clear();
    }
    GraphicsDataStorage::instance()->clearRedo(m_coursewareId, m_pageId);
    const QPointF pos = event->localPos();
    m_lastPoint = pos;
    m_redoLines.clear();
    currentLine(m_penMode, modeWidth(), m_penColor).points.append(pos);
    sendLocalPoint(StrokePhase::Start, pos);
}

void PenItem::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->localPos();
    drawALine(m_penMode, modeWidth(), m_penColor, m_lastPoint, pos);
    currentLine(m_penMode, modeWidth(), m_penColor).points.append(pos);
    m_redoLines.clear();
    sendLocalPoint(StrokePhase::Move, pos);
    m_lastPoint = pos;
}

void PenItem::mouseReleaseEvent(QMouseEvent *event)
{
    finishLine(m_penMode, modeWidth(), m_penColor, m_lastPoint, event->localPos());
    m_lastPoint = QPointF(-1, -1);
}

void PenItem::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect r = event->rect();
    painter.drawImage(r.topLeft(), m_canvas, r);
}

void PenItem::onExternalGraphicData(int, GraphicsData data, bool isReplay)
{
    qCDebug(lcBoard) << "onExternalGraphicData" << data.actionType;
    if (!m_view && data.graphicId > m_graphicId)
        m_graphicId = data.graphicId;
    const int action = data.actionType;
    if (!((action >= GraphicsAction::PenRedo && action <= GraphicsAction::Clear) || action == GraphicsAction::Laser))
        return;
    // Nothing leaves this layer while a received record is applied.
    ExternalScope scope(m_sendEnabled, m_externalBusy);

    // Sending is off here, so these only move the stroke.
    if (action == GraphicsAction::PenRedo) {
        moveNewestStroke(m_redoLines, m_lineDatas, GraphicsAction::PenRedo);
        return;
    }
    if (action == GraphicsAction::PenUndo) {
        moveNewestStroke(m_lineDatas, m_redoLines, GraphicsAction::PenUndo);
        return;
    }

    GraphicsData copy = data;
    if (!recalculatePoint(copy, isReplay))
        return;
    if (!copy.points.isEmpty() && !isReplay) {
        if (action == GraphicsAction::Laser)
            emit otherLaserPoint(copy.points.last());
        else
            emit otherRolePoint(copy.points.last());
    }
    // A laser position moves the pointer only: it neither opens, extends nor
    // ends a stroke, and the stroke in progress keeps its last point and id.
    if (action == GraphicsAction::Laser)
        return;

    const QColor color((copy.color >> 16) & 0xFF, (copy.color >> 8) & 0xFF, copy.color & 0xFF, 255);
    const bool isPen = copy.graphicsType == GraphicsKind::Pen;
    const int width = copy.penWidth;
    const QVector<QPointF> &pts = copy.points;
    if (pts.isEmpty())
        return;

    int first = 0;
    if (copy.phase == StrokePhase::Start || copy.graphicId != m_lastRemoteGraphicId) {
        m_redoLines.clear();
        currentLine(isPen, width, color).points.append(pts.first());
        m_lastPoint = pts.first();
        first = 1;
    }
    const int end = copy.phase == StrokePhase::End ? pts.size() - 1 : pts.size();
    for (int i = first; i < end; ++i) {
        drawALine(isPen, width, color, m_lastPoint, pts[i]);
        currentLine(isPen, width, color).points.append(pts[i]);
        m_redoLines.clear();
        m_lastPoint = pts[i];
    }
    if (copy.phase == StrokePhase::End) {
        finishLine(isPen, width, color, m_lastPoint, pts.last());
        m_lastPoint = QPointF(-1, -1);
    }
    m_lastRemoteGraphicId = copy.graphicId;
}
