#include "LoginDialogBase.h"

#include "LinkPolicy.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

LoginDialogBase::LoginDialogBase(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void LoginDialogBase::onLinkActivated(const QString &link) { LinkPolicy::openExternal(link); }

void LoginDialogBase::mousePressEvent(QMouseEvent *event)
{
    m_offset = event->globalPos() - pos();
    if (event->button() == Qt::LeftButton)
        m_dragging = true;
    QDialog::mousePressEvent(event);
}

void LoginDialogBase::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPos() - m_offset);
    QDialog::mouseMoveEvent(event);
}

void LoginDialogBase::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

LoginPromptDialog::LoginPromptDialog(QWidget *parent) : LoginDialogBase(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Tool);
    setObjectName(QStringLiteral("LoginPromptDialog"));
    setWindowTitle(QStringLiteral("LoginPromptDialog"));
    resize(504, 292);

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(30, 30, 30, 70);

    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    top->setSpacing(6);
    top->setContentsMargins(0, 12, 12, 12);
    top->addItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("closeBtn"));
    m_close->setFixedSize(20, 20);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("background:transparent;border-image:url(res/login/win_close.png);"));
    top->addWidget(m_close);
    outer->addLayout(top);
    outer->addItem(new QSpacerItem(20, 28, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *textRow = new QHBoxLayout;
    textRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    textRow->setSpacing(0);
    textRow->setContentsMargins(29, 0, 29, 0);
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("promptLab"));
    m_prompt->setAlignment(Qt::AlignCenter);
    m_prompt->setWordWrap(true);
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setStyleSheet(QStringLiteral(
        "background:transparent;color:#212831;font-family:'Microsoft YaHei';font-size:14px;font-weight:400;"));
    textRow->addWidget(m_prompt);
    outer->addLayout(textRow);
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_accept = new QPushButton(this);
    m_accept->setObjectName(QStringLiteral("acceptBtn"));
    m_accept->setFixedSize(104, 40);
    m_accept->setCursor(Qt::PointingHandCursor);
    m_accept->setStyleSheet(QStringLiteral("background:#FF5E50;border-radius:20px;color:#FFFFFF;"
                                           "font-family:'Microsoft YaHei';font-size:14px;font-weight:400;"));
    buttons->addWidget(m_accept);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addLayout(buttons);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(50);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(33, 40, 49, 127));
    setGraphicsEffect(shadow);

    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
}

void LoginPromptDialog::setPrompt(const QString &text, const QString &buttonText)
{
    m_prompt->setText(text);
    m_accept->setText(buttonText);
}

QString LoginPromptDialog::promptText() const { return m_prompt->text(); }
QString LoginPromptDialog::buttonText() const { return m_accept->text(); }

void LoginPromptDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::white);
    painter.drawRoundedRect(QRect(31, 31, width() - 62, height() - 62), 8, 8);
}

namespace LoginPrompt {

namespace {
Runner &runner()
{
    static Runner r;
    return r;
}
}  // namespace

int run(QWidget *parent, const QString &text, const QString &buttonText)
{
    if (runner())
        return runner()(parent, text, buttonText);
    LoginPromptDialog box(parent);
    box.setPrompt(text, buttonText);
    return box.exec();
}

void setRunner(Runner r) { runner() = std::move(r); }

}  // namespace LoginPrompt
