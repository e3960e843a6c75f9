#include "CustomDialogBase.h"

#include "PixmapButton.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <cstring>

struct CustomDialogBase::Form {
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *titleWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *title = nullptr;
    PixmapButton *closeBtn = nullptr;
    QWidget *centralWidget = nullptr;

    void setupUi(QDialog *dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CustomDialogBase"));
        dialog->resize(680, 402);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);

        titleWidget = new QWidget(dialog);
        titleWidget->setObjectName(QStringLiteral("titleWidget"));
        titleWidget->setFixedHeight(56);
        titleWidget->setAttribute(Qt::WA_StyledBackground);
        titleWidget->setStyleSheet(QStringLiteral(
            "QWidget#titleWidget{background:rgb(249,249,249);border-top-left-radius:8px;"
            "border-top-right-radius:8px;border-bottom-left-radius:0px;border-bottom-right-radius:0px;}"));
        horizontalLayout = new QHBoxLayout(titleWidget);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        horizontalLayout->addItem(new QSpacerItem(24, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        title = new QLabel(titleWidget);
        title->setObjectName(QStringLiteral("title"));
        QFont f(QStringLiteral("Microsoft YaHei"));
        f.setPixelSize(16);
        f.setWeight(QFont::Normal);
        title->setFont(f);
        title->setStyleSheet(QStringLiteral("color:#212831;"));
        title->setText(QStringLiteral("这是标题"));
        horizontalLayout->addWidget(title);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        closeBtn = new PixmapButton(titleWidget);
        closeBtn->setObjectName(QStringLiteral("closeBtn"));
        closeBtn->setCursor(Qt::PointingHandCursor);
        horizontalLayout->addWidget(closeBtn);
        horizontalLayout->addItem(new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        verticalLayout->addWidget(titleWidget);

        centralWidget = new QWidget(dialog);
        centralWidget->setObjectName(QStringLiteral("centralWidget"));
        centralWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        centralWidget->setAttribute(Qt::WA_StyledBackground);
        centralWidget->setStyleSheet(QStringLiteral(
            "QWidget#centralWidget{background:#FFFFFF;border-bottom-left-radius:8px;"
            "border-bottom-right-radius:8px;border-top-left-radius:0px;border-top-right-radius:0px;}"));
        verticalLayout->addWidget(centralWidget);
    }
};

namespace {
int g_activationCount = 0;
qint64 g_lastActivationMs = -300;
}  // namespace

// On Linux no activation messages reach a modal dialog when the user clicks
// a window it blocks; the X server's button press on that other window is the
// equivalent, seen here before Qt drops it.
class CustomDialogBase::BlockedClickFilter : public QAbstractNativeEventFilter {
public:
    explicit BlockedClickFilter(CustomDialogBase *dialog) : m_dialog(dialog) {}
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto *bytes = static_cast<const unsigned char *>(message);
        constexpr unsigned char kButtonPress = 4;
        if ((bytes[0] & 0x7f) != kButtonPress)
            return false;
        quint32 window = 0;  // the "event" window of an xcb_button_press_event_t
        std::memcpy(&window, bytes + 12, sizeof window);
        if (!m_dialog->isVisible() || !m_dialog->isWindow() || m_dialog->windowModality() == Qt::NonModal)
            return false;
        if (window != quint32(m_dialog->winId()))
            m_dialog->onBlockedClick();
        return false;
    }
private:
    CustomDialogBase *m_dialog;
};

CustomDialogBase::CustomDialogBase(QWidget *parent)
    : QDialog(parent)
    , m_form(new Form)
{
    m_form->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    PixmapButton *close = m_form->closeBtn;
    close->setFocusPolicy(Qt::NoFocus);
    close->setFixedSize(14, 14);
    QPixmap strip(QStringLiteral("res/close.png"));
    if (!strip.isNull())
        strip = strip.scaled(4 * 14, 14, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    close->setStatePixmaps(strip);
    if (strip.isNull())
        close->setFixedSize(14, 14);  // no picture: keep a clickable square
    connect(close, &QPushButton::clicked, this, &CustomDialogBase::onClose);

    m_clock.start();
    setContentsMargins(0, 0, 0, 0);
    m_form->verticalLayout->setContentsMargins(kShadowWidth, kShadowWidth, kShadowWidth, kShadowWidth);
}

CustomDialogBase::~CustomDialogBase()
{
    if (m_clickFilter)
        QCoreApplication::instance()->removeNativeEventFilter(m_clickFilter.get());
}

QWidget *CustomDialogBase::centralWidget() const { return m_form->centralWidget; }
QWidget *CustomDialogBase::titleWidget() const { return m_form->titleWidget; }
QLabel *CustomDialogBase::titleLabel() const { return m_form->title; }
PixmapButton *CustomDialogBase::closeButton() const { return m_form->closeBtn; }

void CustomDialogBase::setTitle(const QString &text, const QString &styleSheet)
{
    m_form->title->setText(text);
    QFont f(QStringLiteral("Microsoft YaHei"));
    f.setPixelSize(13);
    m_form->title->setFont(f);
    m_form->title->setStyleSheet(styleSheet);
    setWindowTitle(text);
}

void CustomDialogBase::setTitleBarVisible(bool visible)
{
    m_form->titleWidget->setVisible(visible);
    if (!visible)
        m_form->centralWidget->setStyleSheet(QStringLiteral("background:#FFFFFF;                border-radius:8px;"));
}

void CustomDialogBase::setCloseButtonVisible(bool visible) { m_form->closeBtn->setVisible(visible); }

void CustomDialogBase::setLayoutMargins(int left, int top, int right, int bottom)
{
    m_form->verticalLayout->setContentsMargins(left, top, right, bottom);
}

void CustomDialogBase::onClose() { reject(); }

bool CustomDialogBase::countBlockedActivation(qint64 nowMs)
{
    bool shake = false;
    if (nowMs - g_lastActivationMs >= 300) {
        g_activationCount = 1;
    } else {
        ++g_activationCount;
        if (g_activationCount == 4)
            shake = true;
        else if (g_activationCount == 15)
            g_activationCount = 0;
    }
    g_lastActivationMs = nowMs;
    return shake;
}

void CustomDialogBase::resetBlockedActivations()
{
    g_activationCount = 0;
    g_lastActivationMs = -300;
}

void CustomDialogBase::onBlockedClick()
{
    if (countBlockedActivation(m_clock.elapsed()))
        showDialogPrompt();
}

void CustomDialogBase::showDialogPrompt()
{
    if (m_promptRunning)
        return;
    m_promptRunning = true;
    const QRect start = geometry();
    const QPoint origin = frameGeometry().topLeft();
    const QPoint offset = start.topLeft() - origin;  // frame to client
    auto at = [&](int dx, int dy) { return QRect(origin + offset + QPoint(dx, dy), start.size()); };
    auto *anim = new QPropertyAnimation(this, "geometry", this);
    anim->setDuration(500);
    anim->setKeyValueAt(0, at(-3, -3));
    for (double t : {0.1, 0.3, 0.5, 0.7, 0.9})
        anim->setKeyValueAt(t, at(6, 6));
    for (double t : {0.2, 0.4, 0.6, 0.8})
        anim->setKeyValueAt(t, at(-6, -6));
    anim->setKeyValueAt(1, at(0, 0));
    connect(anim, &QPropertyAnimation::finished, this, &CustomDialogBase::onDialogPromptFinished);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void CustomDialogBase::onDialogPromptFinished() { m_promptRunning = false; }

void CustomDialogBase::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->pos();
        m_dragging = true;
    }
    QDialog::mousePressEvent(event);
}

void CustomDialogBase::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void CustomDialogBase::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(pos() + (event->pos() - m_pressPos));
    QDialog::mouseMoveEvent(event);
}

void CustomDialogBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CustomDialogBase::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect inner = rect().adjusted(kShadowWidth, kShadowWidth, -kShadowWidth, -kShadowWidth);
    static const int alpha[kShadowLayers] = {36, 30, 24, 18, 12, 6};
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < kShadowLayers; ++i) {
        p.setPen(QColor(0, 0, 0, alpha[i]));
        p.drawRoundedRect(inner.adjusted(-i, -i, i, i), 8, 8, Qt::AbsoluteSize);
    }
    p.end();
    QDialog::paintEvent(event);
}

void CustomDialogBase::showEvent(QShowEvent *event)
{
    if (!m_clickFilter) {
        m_clickFilter = std::make_unique<BlockedClickFilter>(this);
        QCoreApplication::instance()->installNativeEventFilter(m_clickFilter.get());
    }
    QDialog::showEvent(event);
}

void CustomDialogBase::hideEvent(QHideEvent *event)
{
    if (m_clickFilter) {
        QCoreApplication::instance()->removeNativeEventFilter(m_clickFilter.get());
        m_clickFilter.reset();
    }
    QDialog::hideEvent(event);
}
