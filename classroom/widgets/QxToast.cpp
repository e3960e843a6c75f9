#include "QxToast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
QPointer<QxToast> g_qxToast;

const QString kEyeOn = QStringLiteral("护眼模式已开启");
const QString kEyeOff = QStringLiteral("护眼模式已关闭");
}  // namespace

QxToast::QxToast(QWidget *parent) : ToastStack(parent, QStringLiteral("QxToast"))
{
    hide();
}

void QxToast::showToast(QWidget *parent, const QString &text, const QString &iconPath, int ms)
{
    if (!g_qxToast) {
        g_qxToast = new QxToast(parent);
        g_qxToast->setFixedSize(387, 28);
    }
    if (ms <= 0)
        g_qxToast->closeStickyMessage();
    else
        g_qxToast->showMessage(text, iconPath, ms);
}

QxToast *QxToast::existingInstance()
{
    return g_qxToast.data();
}

void QxToast::showMessage(const QString &text, const QString &iconPath, int ms)
{
    // The two eye-protection texts replace each other.
    const QString *other = text == kEyeOn ? &kEyeOff : text == kEyeOff ? &kEyeOn : nullptr;
    if (other) {
        if (auto *row = qobject_cast<QxLabel *>(m_rowsByText.value(*other)))
            row->onClose();
    }

    resizeForRows(m_rows.size() + 1);
    auto *row = new QxLabel(nullptr);
    row->setFixedSize(151, 36);
    connect(row, &QxLabel::sig_closed, this, &QxToast::onClose);
    appendRow(row);
    m_rowsByText.insert(text, row);
    row->setMessage(text, iconPath, ms);

    QPoint at(0, 0);
    if (QWidget *p = parentWidget())
        at = QPoint((p->width() - width()) / 2, p->y() + 26);
    placeAndShow(at);
}

void QxToast::onClose()
{
    auto *row = qobject_cast<QxLabel *>(sender());
    if (!row)
        return;
    const int id = row->rowId();
    if (id == 0) {
        closeStickyMessage();
        return;
    }
    if (QWidget *listed = m_rows.value(id)) {
        const QString text = static_cast<QxLabel *>(listed)->textLabel()->text();
        // Only this row's own entry: a newer row with the same text keeps its place.
        if (m_rowsByText.value(text) == listed)
            m_rowsByText.remove(text);
    }
    dropRow(id);
}

void QxToast::closeStickyMessage()
{
    if (!m_sticky)
        return;
    const QString text = m_sticky->textLabel()->text();
    if (m_rowsByText.value(text) == m_sticky)
        m_rowsByText.remove(text);
    m_sticky = nullptr;
    dropRow(0);
}

// --- QxLabel -----------------------------------------------------------------

QxLabel::QxLabel(QWidget *parent) : ToastRowBase(parent)
{
    setObjectName(QStringLiteral("QxLabel"));
    resize(256, 56);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(14, 0);
    setAutoFillBackground(false);

    m_outer = new QHBoxLayout(this);
    m_outer->setObjectName(QStringLiteral("horizontalLayout"));
    m_outer->setContentsMargins(12, 0, 12, 2);
    m_body = new QHBoxLayout();
    m_body->setObjectName(QStringLiteral("hlayoutbody"));
    m_body->setSpacing(0);
    m_body->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("icon"));
    m_icon->setFixedSize(24, 24);
    m_icon->setText(QStringLiteral("TextLabel"));
    m_body->addWidget(m_icon);
    m_body->addItem(new QSpacerItem(3, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setFixedSize(98, 20);
    QFont formFont;
    formFont.setFamily(QStringLiteral("微软雅黑"));
    m_text->setFont(formFont);
    m_text->setLayoutDirection(Qt::LeftToRight);
    m_text->setText(QStringLiteral("Text"));
    m_body->addWidget(m_text);
    m_body->addItem(new QSpacerItem(14, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_outer->addLayout(m_body);

    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    m_outer->setAlignment(Qt::AlignVCenter);
    m_body->setAlignment(Qt::AlignVCenter);
    m_icon->setAlignment(Qt::AlignVCenter);
    m_text->setAlignment(Qt::AlignVCenter);
    m_icon->setAttribute(Qt::WA_TranslucentBackground);
    m_text->setAttribute(Qt::WA_TranslucentBackground);
    // Only the size is explicit, so the family is inherited, not the form's.
    QFont sized;
    sized.setPointSize(10);
    m_text->setFont(sized);
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::All, QPalette::WindowText, Qt::white);
    m_text->setPalette(pal);
    hide();
}

void QxLabel::setMessage(const QString &text, const QString &iconPath, int ms)
{
    m_icon->setPixmap(QPixmap(iconPath));
    m_text->setText(text);
    raise();
    show();
    startCloseTimer(ms);
}

void QxLabel::paintEvent(QPaintEvent *)
{
    paintRounded(rect());
}
