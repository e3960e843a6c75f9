#include "ToastStack.h"

#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
constexpr int kRowPitch = 36;
}

ToastRowBase::ToastRowBase(QWidget *parent) : QWidget(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ToastRowBase::onClose);
}

void ToastRowBase::onClose()
{
    m_timer.stop();
    hide();
    emit sig_closed();
}

void ToastRowBase::startCloseTimer(int ms)
{
    if (ms == -1)
        return;
    m_timer.start(ms <= 0 ? 5000 : ms);
}

void ToastRowBase::paintRounded(const QRect &rect)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(250, 79, 66, 215));
    p.setPen(Qt::transparent);
    p.drawRoundedRect(rect, 16, 16, Qt::AbsoluteSize);
}

ToastStack::ToastStack(QWidget *parent, const QString &objectName) : QWidget(parent)
{
    if (this->objectName().isEmpty())
        setObjectName(objectName);
    resize(644, 386);
    setAutoFillBackground(false);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(4);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_spacer = new QSpacerItem(20, 383, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_layout->addItem(m_spacer);
    setWindowTitle(QString());
    QMetaObject::connectSlotsByName(this);

    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

QList<QWidget *> ToastStack::rowsInLayoutOrder() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *w = m_layout->itemAt(i)->widget())
            out.append(w);
    }
    return out;
}

int ToastStack::appendRow(ToastRowBase *row)
{
    m_layout->removeItem(m_spacer);
    m_layout->addWidget(row, 0, Qt::AlignHCenter);
    m_layout->addItem(m_spacer);
    const int id = m_nextId++;
    row->setProperty("tId", id);
    m_rows.insert(id, row);
    return id;
}

void ToastStack::dropRow(int id)
{
    QWidget *row = m_rows.take(id);
    resizeForRows(m_rows.size());
    if (row) {
        m_layout->removeWidget(row);
        // Only the row's links to this window are cut: others (the style
        // sheet's caches among them) must still hear it is destroyed, or
        // what they keep for it stays for good.
        disconnect(row, nullptr, this, nullptr);
        row->deleteLater();
    }
    if (m_rows.isEmpty())
        hide();
}

void ToastStack::resizeForRows(int rows)
{
    setFixedHeight(rows * kRowPitch);
}

void ToastStack::placeAndShow(const QPoint &localPointInParent)
{
    if (QWidget *p = parentWidget())
        move(p->mapToGlobal(localPointInParent));
    else
        move(0, 0);
    raise();
    show();
}
