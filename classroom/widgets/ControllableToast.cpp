#include "ControllableToast.h"

#include "PixmapButton.h"
#include "Utils.h"
#include "WidgetKitSupport.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QPointer<ControllableToast> g_toast;
}

ControllableToast::ControllableToast(QWidget *parent)
    : ToastStack(parent, QStringLiteral("ControllableToast"))
{
    Utils::setAppTitle(this);
    setFixedHeight(0);
    setFixedWidth(600);
    m_rows.clear();
    hide();
}

void ControllableToast::showToast(const QString &text, TIP_TYPE type, int ms, bool show)
{
    // Kept for the life of the process; made again only if its parent took it away.
    if (!g_toast)
        g_toast = new ControllableToast(zor::widgets::anchorWindow());
    if (!show && ms == -1)
        g_toast->closeStickyMessage();
    else
        g_toast->showMessage(text, type, ms);
}

ControllableToast *ControllableToast::existingInstance()
{
    return g_toast.data();
}

QWidget *ControllableToast::stickyRow() const
{
    return m_sticky.data();
}

void ControllableToast::showMessage(const QString &text, TIP_TYPE type, int ms)
{
    if (ms == -1) {
        if (!m_sticky) {
            m_sticky = new ToastLabel(nullptr);
            m_sticky->setProperty("tId", 0);
            m_sticky->setFixedHeight(32);
            connect(m_sticky, &ToastLabel::sig_closed, this, &ControllableToast::onClose);
        }
        if (m_rows.contains(0)) {
            m_sticky->setMessage(text, type, -1);
        } else {
            resizeForRows(m_rows.size() + 1);
            m_layout->insertWidget(0, m_sticky, 0, Qt::AlignHCenter);
            m_rows.insert(0, m_sticky);
            m_sticky->setMessage(text, type, -1);
        }
    } else {
        resizeForRows(m_rows.size() + 1);
        auto *row = new ToastLabel(nullptr);
        connect(row, &ToastLabel::sig_closed, this, &ControllableToast::onClose);
        row->setFixedHeight(36);
        appendRow(row);
        row->setMessage(text, type, ms);
        qDebug() << "void __thiscall ControllableToast::showMessage(const class QString &,enum "
                    "ControllableToast::TIP_TYPE,int)"
                 << width() << row->width();
    }
    const int parentWidth = parentWidget() ? parentWidget()->width() : 0;
    placeAndShow(QPoint((parentWidth - 320 - width()) / 2, 66));
}

void ControllableToast::closeStickyMessage()
{
    if (!m_sticky)
        return;
    m_sticky = nullptr;
    dropRow(0);
}

void ControllableToast::onClose()
{
    auto *row = qobject_cast<ToastLabel *>(sender());
    if (!row)
        return;
    const int id = row->rowId();
    if (id == 0) {
        closeStickyMessage();
        return;
    }
    dropRow(id);
}

void ControllableToast::onPageMove()
{
    if (!isVisible())
        return;
    if (QWidget *p = parentWidget())
        move(p->mapToGlobal(QPoint((p->width() - 560 - width()) / 2 + 240, 88)));
    else
        move(0, 0);
}

// --- ToastLabel --------------------------------------------------------------

QString ToastLabel::iconPath(int type)
{
    switch (type) {
    case ControllableToast::TIP_SUCCESS: return QStringLiteral(":/success.png");
    case ControllableToast::TIP_WARNING: return QStringLiteral(":/warnning.png");
    case ControllableToast::TIP_ERROR: return QStringLiteral(":/error.png");
    case ControllableToast::TIP_IMPORTANT: return QStringLiteral(":/toast_import.png");
    default: return QStringLiteral(":/normal.png");
    }
}

ToastLabel::ToastLabel(QWidget *parent) : ToastRowBase(parent)
{
    setObjectName(QStringLiteral("ToastLabel"));
    resize(255, 36);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QWidget{\nbackground:transparent;\nopacity:0.8;\n}"));

    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    int left, top, right, bottom;
    m_layout->getContentsMargins(&left, &top, &right, &bottom);
    m_layout->setContentsMargins(12, 8, right, 8);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("icon"));
    m_icon->setFixedSize(16, 16);
    m_layout->addWidget(m_icon);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setMaximumHeight(34);
    m_text->setStyleSheet(QStringLiteral(
        "font-size:14px;\nfont-family:Microsoft YaHei;\ncolor:rgba(255,255,255,1);\n"));
    m_layout->addWidget(m_text);

    m_close = new PixmapButton(this);
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setFixedSize(16, 16);
    m_layout->addWidget(m_close);

    Utils::setAppTitle(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    connect(m_close, &QPushButton::clicked, this, &ToastLabel::onClose);
    m_close->setAutoPixmap(QPixmap(QStringLiteral(":/close.png"))
                               .scaled(m_close->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The user cannot close a toast: the button stays hidden for good.
    m_close->hide();
    hide();
    m_importantIcon = QPixmap(QStringLiteral(":/toast_import.png"))
                          .scaled(14, 14, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void ToastLabel::setMessage(const QString &text, ControllableToast::TIP_TYPE type, int ms)
{
    if (type == ControllableToast::TIP_IMPORTANT)
        m_icon->setPixmap(m_importantIcon);
    else
        m_icon->setPixmap(QPixmap(iconPath(type)));
    setFixedWidth(m_text->fontMetrics().horizontalAdvance(text) + 60);
    m_text->setText(text);
    raise();
    show();
    startCloseTimer(ms);
}

void ToastLabel::paintEvent(QPaintEvent *)
{
    paintRounded(QRect(0, 0, width() - 1, height() - 1));
}
