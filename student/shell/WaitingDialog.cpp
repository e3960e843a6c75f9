#include "WaitingDialog.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

WaitingDialog::WaitingDialog(QWidget *parent)
    : QDialog(parent)
    , m_image(new QLabel(this))
    , m_text(new QLabel(this))
    , m_timer(new QTimer(this))
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_image, 0, Qt::AlignCenter);
    layout->addWidget(m_text, 0, Qt::AlignCenter);
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, &WaitingDialog::onTimeout);
}

void WaitingDialog::hideDialog()
{
    hide();
    m_timer->stop();
    m_text->clear();
}

void WaitingDialog::onTimeout()
{
    m_frame = m_frame >= 12 ? 1 : m_frame + 1;
    m_image->setPixmap(QPixmap(QStringLiteral("res/loading/sync_anima_progress_%1.png").arg(m_frame)));
}
