#include "NarrowNoteBoard.h"

#include "Context.h"
#include "MessagingHooks.h"
#include "NoteBoardPenArrow.h"
#include "NoteStatus.h"
#include "PenItem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

NarrowNoteBoard::NarrowNoteBoard(QWidget *parent) : QHoriWidget(parent)
{
    setupUi();
    m_pencil = QCursor(QPixmap(QStringLiteral(":/pencil.png")));
    initCoat(this);
}

void NarrowNoteBoard::setupUi()
{
    resize(320, 423);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("font-size:14px;"));
    setWindowTitle(QCoreApplication::translate("NarrowNoteBoard", "Form"));
    m_zoomBtn = new QPushButton(this);
    m_zoomBtn->setObjectName(QStringLiteral("zoomBtn"));
    m_zoomBtn->setGeometry(290, 390, 24, 22);
    m_zoomBtn->setStyleSheet(QStringLiteral(
        "background-color:transparent;\nborder: none;\nbackground-image:url(:/zoom2.png);"));
    connect(m_zoomBtn, &QPushButton::clicked, this, &NarrowNoteBoard::on_zoomBtn_clicked);
    m_topArea = new QWidget(this);
    m_topArea->setObjectName(QStringLiteral("topArea"));
    m_topArea->setGeometry(0, 0, 321, 51);
    m_tipLabel = new QLabel(m_topArea);
    m_tipLabel->setObjectName(QStringLiteral("tiplabel"));
    m_tipLabel->setGeometry(90, 10, 114, 24);
    m_tipLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_tipLabel->setMargin(2);
    m_tipLabel->setStyleSheet(QStringLiteral(
        "QLabel#tiplabel{background-image:url(:/ic_note01_tch.png);color:rgba(255,255,255,1);font-size:11px;}"));
    m_tipLabel->hide();
    m_textLabel = new QLabel(m_tipLabel);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    m_textLabel->setGeometry(20, 0, 94, 24);
    m_textLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_textLabel->setStyleSheet(QStringLiteral("QLabel#textLabel{color:rgba(255,255,255,1);font-size:11px;}"));
}

PenItem *NarrowNoteBoard::makeLayer(const QRect &rect)
{
    auto *layer = new PenItem(this);
    layer->setPenWidth(2);
    layer->setGeometry(rect);
    layer->resizeCanvas(rect.size());
    layer->setFixedSize(rect.size());
    layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer->show();
    return layer;
}

void NarrowNoteBoard::initBoards()
{
    const QRect rect((width() - kCanvasWidth) / 2, (height() - kCanvasHeight) / 2, kCanvasWidth, kCanvasHeight);
    if (!m_ownLayer) {
        // No codec: what the pen writes here leaves from the big panel.
        m_ownLayer = makeLayer(rect);
        m_ownLayer->setCursor(m_pencil);
        m_zoomBtn->move(width() - m_zoomBtn->width() - 6, height() - m_zoomBtn->height() - 6);
        m_topArea->move(0, 10);
    }
    if (!m_teacherLayer) {
        m_teacherLayer = makeLayer(rect);
        m_teacherLayer->setSendEnabled(false);
        connect(m_teacherLayer, &PenItem::otherRolePoint, this, &NarrowNoteBoard::onTeacherPointCallback);
    }
    if (!m_ownArrow) {
        m_ownArrow = new NoteBoardPenArrow(m_ownLayer);
        m_ownArrow->hide();
        m_teacherArrow = new NoteBoardPenArrow(m_ownLayer);
        m_teacherArrow->hide();
        const QString teacher = Context::instance()->data().teacherName;
        m_teacherArrow->setName(teacher.isEmpty() ? QStringLiteral("老师") : teacher);
    }
}

void NarrowNoteBoard::onExternalData(int role, const GraphicsData &data, bool isReplay)
{
    qDebug() << " other data" << role;
    PenItem *layer = role == 0 ? m_ownLayer : m_teacherLayer;
    if (role != 0)
        qDebug() << data.points;
    if (layer)
        layer->onExternalGraphicData(role, data, isReplay);
}

void NarrowNoteBoard::handleSmartPenPoint(int phase, float fx, float fy)
{
    if (!m_ownLayer)
        return;
    const float w = float(m_ownLayer->width()), h = float(m_ownLayer->height());
    if (isVisible() && m_ownArrow) {
        const QString name = Context::instance()->data().name;
        m_ownArrow->setName(name.isEmpty() ? QStringLiteral("自己") : name);
        m_ownArrow->moveTo(QPoint(int(w * fx), int(h * fy - 33)));
    }
    if (phase != -1 && m_drawAllowed)
        m_ownLayer->onHandWriteData(phase, QPointF(w * fx, h * fy));
}

void NarrowNoteBoard::onTeacherPointCallback(QPointF point)
{
    if (isVisible() && m_teacherArrow)
        m_teacherArrow->moveTo(QPoint(int(point.x()), int(point.y() - 30)));
}

void NarrowNoteBoard::setPageId(int page)
{
    if (m_ownLayer)
        m_ownLayer->setPageId(QByteArray::number(page));
}

void NarrowNoteBoard::setPenColor(const QColor &color)
{
    if (m_ownLayer)
        m_ownLayer->setPenColor(color);
}

void NarrowNoteBoard::raiseZoomButton()
{
    m_zoomBtn->show();
    if (m_ownLayer)
        m_ownLayer->lower();
    m_zoomBtn->raise();
}

void NarrowNoteBoard::updateLayers()
{
    for (PenItem *layer : {m_ownLayer, m_teacherLayer})
        if (layer)
            layer->update();
}

void NarrowNoteBoard::onClearScreen(int curPage)
{
    for (PenItem *layer : {m_ownLayer, m_teacherLayer})
        if (layer)
            layer->clearAll();
    setPageId(curPage);
}

void NarrowNoteBoard::onRecNewPageMsg()
{
    qDebug() << "clear";
    for (PenItem *layer : {m_ownLayer, m_teacherLayer})
        if (layer)
            layer->clearAll();
}

void NarrowNoteBoard::onInkTabletStatus(int status)
{
    const QString text = notestatus::text(status);
    if (status == 2 || status < 0) {
        m_tipLabel->hide();
    } else {
        m_textLabel->setText(text);
        m_tipLabel->show();
        m_topArea->raise();
    }
    MessagingHooks::instance().showToast(text, status == 2 ? MessagingHooks::TipSuccess : MessagingHooks::TipWarning,
                                         3000);
}

void NarrowNoteBoard::onSmartPenStatus(int status)
{
    m_smartPenStatus = status;
}

void NarrowNoteBoard::on_zoomBtn_clicked()
{
    emit notifyNoteBoardZoomMsg();
}

void NarrowNoteBoard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
}
