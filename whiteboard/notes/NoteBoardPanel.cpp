#include "NoteBoardPanel.h"

#include "Context.h"
#include "GraphicsDataPackage.h"
#include "MessagingHooks.h"
#include "NoteBoardPenArrow.h"
#include "NoteController.h"
#include "NoteStatus.h"
#include "PenItem.h"
#include "Utils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace {

QString orDefault(const QString &name, const QString &fallback)
{
    return name.isEmpty() ? fallback : name;
}

}  // namespace

NoteBoardPanel::NoteBoardPanel(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setupUi();
    Utils::installFileQss(QStringLiteral(":/teanoteboard.qss"), this);
    setAttribute(Qt::WA_MouseTracking);
    m_pencil = QCursor(QPixmap(QStringLiteral(":/pencil.png")));
    m_topArea->hide();
    m_secondArea->show();
    m_secondArea->raise();
    m_topArea->installEventFilter(this);
    m_narrowBtn->installEventFilter(this);
    m_ownArrow = new NoteBoardPenArrow(this);
    m_ownArrow->hide();
    m_teacherArrow = new NoteBoardPenArrow(this);
    m_teacherArrow->hide();
}

void NoteBoardPanel::setupUi()
{
    resize(586, 879);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QCoreApplication::translate("NoteBoardPanel", "Form"));

    m_topArea = new QWidget(this);
    m_topArea->setObjectName(QStringLiteral("topArea"));
    m_topArea->setGeometry(0, 0, 581, 31);
    m_topArea->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(m_topArea);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_dragLabel = new QLabel(m_topArea);
    m_dragLabel->setObjectName(QStringLiteral("dragnoteLabel"));
    m_dragLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_dragLabel->setText(QCoreApplication::translate("NoteBoardPanel", "按住拖动笔记"));
    row->addWidget(m_dragLabel);

    m_secondArea = new QWidget(this);
    m_secondArea->setObjectName(QStringLiteral("secondArea"));
    m_secondArea->setGeometry(0, 30, 586, 24);
    m_tipLabel = new QLabel(m_secondArea);
    m_tipLabel->setObjectName(QStringLiteral("tiplabel"));
    m_tipLabel->setGeometry(245, 0, 114, 24);
    m_tipLabel->setStyleSheet(QStringLiteral("font-size:14px;"));
    m_tipLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_narrowBtn = new QPushButton(m_secondArea);
    m_narrowBtn->setObjectName(QStringLiteral("narrowBtn"));
    m_narrowBtn->setGeometry(557, 0, 26, 24);
    m_narrowBtn->setStyleSheet(QStringLiteral("border-color: rgb(170, 0, 0);"));
    connect(m_narrowBtn, &QPushButton::clicked, this, &NoteBoardPanel::on_narrowBtn_clicked);
    m_textLabel = new QLabel(m_tipLabel);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    m_textLabel->setGeometry(20, 0, 94, 24);
    m_textLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_textLabel->setStyleSheet(QStringLiteral("QLabel#textLabel{color:rgba(255,255,255,1);font-size:11px;}"));
}

void NoteBoardPanel::setCourseId()
{
    const int w = width();
    m_topArea->resize(w, 30);
    m_secondArea->resize(w, 40);
    m_narrowBtn->move(w - m_narrowBtn->width() - 4, 0);
    m_tipLabel->move(int((w - m_tipLabel->width()) * 0.5), 0);

    const ContextRecord &c = Context::instance()->data();
    if (!m_ownLayer) {
        m_ownLayer = new PenItem(this);
        m_ownLayer->setGraphicsInterface(GraphicsDataPackage::instance());
        m_ownLayer->setSendEnabled(true);
        m_ownLayer->setCoursewareId(QStringLiteral("note_%1").arg(c.planId).toUtf8());
        m_ownLayer->setPageId("1");
        m_ownLayer->setPenWidth(2);
        m_ownLayer->resizeCanvas(size());
        m_ownLayer->setFixedSize(size());
        // Only the smart pen writes here: the mouse passes through.
        m_ownLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
        setCursor(m_pencil);
        qDebug() << "setCourseId:" << c.planId << c.studentId;
    }
    if (!m_teacherLayer) {
        m_teacherLayer = new PenItem(this);
        connect(m_teacherLayer, &PenItem::otherRolePoint, this, &NoteBoardPanel::onTeacherPointCallback);
        m_teacherLayer->setPenWidth(2);
        m_teacherLayer->setSendEnabled(false);
        m_teacherLayer->resizeCanvas(size());
        m_teacherLayer->setFixedSize(size());
        m_teacherLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void NoteBoardPanel::setController(NoteController *controller)
{
    m_controller = controller;
    if (!controller)
        return;
    connect(controller, &NoteController::notifyPageNumChanged, this, [this](int page) { onPageNumChanged(page); });
    connect(controller, &NoteController::notifyNoteBoardAddPage, this, [this] { onRecNewPageMsg(); });
}

void NoteBoardPanel::onExternalData(int role, const GraphicsData &data, bool isReplay)
{
    PenItem *layer = role == 0 ? m_ownLayer : m_teacherLayer;
    if (layer)
        layer->onExternalGraphicData(role, data, isReplay);
}

void NoteBoardPanel::handleSmartPenPoint(int phase, float fx, float fy)
{
    if (!m_ownLayer)
        return;
    const float w = float(width()), h = float(height());
    if (isVisible() && m_ownArrow) {
        m_ownArrow->setName(orDefault(Context::instance()->data().name, QStringLiteral("自己")));
        m_ownArrow->moveTo(QPoint(int(w * fx), int(h * fy - 30)));
    }
    if (phase != -1 && m_drawAllowed)
        m_ownLayer->onHandWriteData(phase, QPointF(w * fx, h * fy));
}

void NoteBoardPanel::onTeacherPointCallback(QPointF point)
{
    if (!isVisible() || !m_teacherArrow)
        return;
    m_teacherArrow->setName(orDefault(Context::instance()->data().teacherName, QStringLiteral("老师")));
    m_teacherArrow->moveTo(QPoint(int(point.x()), int(point.y() - 30)));
}

void NoteBoardPanel::clearViewer()
{
    for (PenItem *layer : {m_ownLayer, m_teacherLayer}) {
        if (layer) {
            layer->clearAll();
            layer->setGraphicId(0);
        }
    }
    qDebug() << "clear";
}

void NoteBoardPanel::setPageId(int page)
{
    if (m_ownLayer)
        m_ownLayer->setPageId(QByteArray::number(page));
}

void NoteBoardPanel::setLayersVisible(bool visible)
{
    for (PenItem *layer : {m_ownLayer, m_teacherLayer})
        if (layer)
            layer->setVisible(visible);
}

void NoteBoardPanel::raiseSecondArea()
{
    m_secondArea->raise();
}

void NoteBoardPanel::showStatusText(bool show, const QString &text)
{
    m_textLabel->setText(text);
    m_tipLabel->setVisible(show);
}

void NoteBoardPanel::updateLayers()
{
    for (PenItem *layer : {m_ownLayer, m_teacherLayer})
        if (layer)
            layer->update();
}

void NoteBoardPanel::on_narrowBtn_clicked()
{
    emit notifyTakeBackNote();
}

void NoteBoardPanel::onSmartPenStatus(int status)
{
    m_smartPenStatus = status;
    qDebug() << "NoteBoardPanel::onSmartPenStatus" << status;
}

bool NoteBoardPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_topArea || watched == m_narrowBtn) {
        if (event->type() == QEvent::Enter)
            setCursor(watched == m_topArea ? Qt::SizeAllCursor : Qt::ArrowCursor);
        else if (event->type() == QEvent::Leave)
            setCursor(m_pencil);
    }
    return QWidget::eventFilter(watched, event);
}

void NoteBoardPanel::mousePressEvent(QMouseEvent *event)
{
    if (m_topArea->geometry().contains(event->pos())) {
        m_dragging = true;
        m_topArea->show();
        m_topArea->raise();
        m_dragOffset = event->globalPos() - pos();
    }
    QWidget::mousePressEvent(event);
}

void NoteBoardPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        move(event->globalPos() - m_dragOffset);
    } else if (m_topArea->geometry().contains(event->pos())) {
        m_topArea->show();
        m_topArea->raise();
    } else {
        m_topArea->hide();
    }
    QWidget::mouseMoveEvent(event);
}

void NoteBoardPanel::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    m_topArea->hide();
    QWidget::mouseReleaseEvent(event);
}

void NoteBoardPanel::focusInEvent(QFocusEvent *event)
{
    qDebug() << "NoteBoardPanel::focusInEvent";
    QWidget::focusInEvent(event);
}

void NoteBoardPanel::focusOutEvent(QFocusEvent *event)
{
    // Stays above the main window.
    raise();
    QWidget::focusOutEvent(event);
}

// ---------------------------------------------------------------------------

StuNoteBoardPanel::StuNoteBoardPanel(QWidget *parent) : NoteBoardPanel(parent)
{
    setObjectName(QStringLiteral("StuNoteBoardPanel"));
    resize(586, 879);
    setWindowTitle(QCoreApplication::translate("StuNoteBoardPanel", "Form"));
}

void StuNoteBoardPanel::onInkTabletStatus(int status)
{
    const QString text = notestatus::text(status);
    const int code = notestatus::teacherCode(status);
    MessagingHooks::instance().trackKeyEvent(QStringLiteral("penStatusKeyEvent"),
                                             QString(QChar(status == 2 ? 1 : 0)), text);
    qDebug() << "InkTabletStatus->" << status << "sendStatus:" << code;
    if (status == 2 || status < 0)
        showStatusText(false, statusLabel()->text());
    else
        showStatusText(true, text);
    emit notifyInkTablet(code);
}

void StuNoteBoardPanel::onRecNewPageMsg()
{
    qDebug() << "StuNoteBoardPanel::onRecNewPageMsg";
    if (!m_ownLayer)
        return;
    clearViewer();
    const int page = m_controller ? m_controller->notePageCount() : 1;
    m_ownLayer->setPageId(QByteArray::number(page));
    qDebug() << "PAGE:" << page;
}
