#pragma once
// Checkable pixmap items for the whiteboard's tool grids, a one-of-many group,
// and a tool button with timeline-driven icon effects.

#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

class QTimeLine;

class StyledToolItem : public QPushButton
{
    Q_OBJECT
public:
    explicit StyledToolItem(QWidget *parent = nullptr);

    // With `split` the left half is the normal picture and the right half the
    // checked one; otherwise one picture serves for both.
    void setPixmap(const QPixmap &p, bool split);

    void setChecked(bool checked) { m_checked = checked; }
    bool isChecked() const { return m_checked; }
    void setCaption(const QString &caption) { m_caption = caption; }
    QString caption() const { return m_caption; }
    QPixmap normalPixmap() const { return m_normal; }
    QPixmap checkedPixmap() const { return m_checkedPixmap; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    bool m_checked = false;
    QString m_caption;
    QPixmap m_normal;
    QPixmap m_checkedPixmap;
};

class StyledToolItemGroup : public QObject
{
    Q_OBJECT
public:
    explicit StyledToolItemGroup(QObject *parent = nullptr);

    void addItem(StyledToolItem *item) { m_items.append(item); }
    QList<StyledToolItem *> items() const { return m_items; }

public slots:
    void onItemClicked();

private:
    QList<StyledToolItem *> m_items;
};

class MToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit MToolButton(QWidget *parent = nullptr);

    void setPixmaps(const QPixmap &base, const QPixmap &first, const QPixmap &second);
    void setState(int state) { m_state = state; }
    void setStopped(bool stop) { m_stop = stop; }
    QTimeLine *frameTimeLine() const { return m_frameLine; }
    QTimeLine *pulseTimeLine() const { return m_pulseLine; }

public slots:
    void frameChanged(int frame);
    void finished();
    void pulseFrameChanged(int frame);
    void pulseFinished();

private:
    QPixmap m_base;
    QPixmap m_first;
    QPixmap m_second;
    int m_state = 0;
    bool m_stop = false;
    QTimeLine *m_frameLine = nullptr;
    QTimeLine *m_pulseLine = nullptr;
};
