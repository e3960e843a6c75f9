#include "StyledToolItem.h"

#include "Utils.h"

#include <QPainter>
#include <QVariant>
#include <QTimeLine>

StyledToolItem::StyledToolItem(QWidget *parent) : QPushButton(parent) {}

void StyledToolItem::setPixmap(const QPixmap &p, bool split)
{
    const int w = p.width();
    const int h = qMax(p.height(), 24);
    // QPixmap::copy clips to the source, so a short picture stays its own height.
    if (split) {
        m_normal = p.copy(0, 0, w / 2, h);
        m_checkedPixmap = p.copy(w / 2, 0, w / 2, h);
        setFixedSize(w / 2, h);
    } else {
        m_normal = p.copy(0, 0, w, h);
        m_checkedPixmap = m_normal;
        setFixedSize(w, h);
    }
}

void StyledToolItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QSize size = m_checkedPixmap.size();
    const QPoint at((width() - size.width()) / 2, (height() - size.height()) / 2);
    if (m_checked) {
        p.drawPixmap(at, m_checkedPixmap);
        p.setPen(QColor(QStringLiteral("#ffffff")));
    } else {
        p.drawPixmap(at, m_normal);
        p.setPen(QColor(QStringLiteral("#999999")));
    }
    p.drawText(rect(), Qt::AlignCenter, m_caption);
}

StyledToolItemGroup::StyledToolItemGroup(QObject *parent) : QObject(parent) {}

void StyledToolItemGroup::onItemClicked()
{
    auto *item = qobject_cast<StyledToolItem *>(sender());
    if (!item)
        return;
    for (StyledToolItem *other : qAsConst(m_items)) {
        if (other->isChecked()) {
            other->setChecked(false);
            other->update();
        }
    }
    if (!item->isChecked()) {
        item->setChecked(true);
        item->update();
    }
}

MToolButton::MToolButton(QWidget *parent)
    : QToolButton(parent), m_frameLine(new QTimeLine(1000, this)), m_pulseLine(new QTimeLine(1000, this))
{
    m_pulseLine->setProperty("isUp", true);
    connect(m_frameLine, &QTimeLine::frameChanged, this, &MToolButton::frameChanged);
    connect(m_frameLine, &QTimeLine::finished, this, &MToolButton::finished);
    connect(m_pulseLine, &QTimeLine::frameChanged, this, &MToolButton::pulseFrameChanged);
    connect(m_pulseLine, &QTimeLine::finished, this, &MToolButton::pulseFinished);
}

void MToolButton::setPixmaps(const QPixmap &base, const QPixmap &first, const QPixmap &second)
{
    m_base = base;
    m_first = first;
    m_second = second;
    setIcon(QIcon(m_base));
}

void MToolButton::frameChanged(int frame)
{
    setIcon(QIcon(Utils::alphaPixmap(m_base, frame * 25)));
}

void MToolButton::finished()
{
    if (m_frameLine->direction() == QTimeLine::Backward)
        setIcon(QIcon(m_base));
}

void MToolButton::pulseFrameChanged(int frame)
{
    const bool up = m_pulseLine->property("isUp").toBool();
    const QPixmap *pm = nullptr;
    switch (m_state) {
    case 0: pm = &m_base; break;
    case 1: pm = &m_first; break;
    case 2: pm = &m_second; break;
    default: return;
    }
    const int f = up ? frame : 1960 - frame;
    setIcon(QIcon(pm->scaled(f * width() / 1000, f * height() / 1000, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation)));
}

void MToolButton::pulseFinished()
{
    if (m_stop)
        return;
    m_pulseLine->setProperty("isUp", !m_pulseLine->property("isUp").toBool());
    m_pulseLine->setFrameRange(960, 1000);
    m_pulseLine->start();
}
