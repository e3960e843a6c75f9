#pragma once
// Common ground of the two toast windows: a frameless translucent window whose
// vertical layout stacks rows above a spacer, and rows that close on a timer.

#include <QMap>
#include <QVariant>
#include <QTimer>
#include <QWidget>

class QSpacerItem;
class QVBoxLayout;

// One toast row: paints the shared rounded background and closes itself.
class ToastRowBase : public QWidget
{
    Q_OBJECT
public:
    explicit ToastRowBase(QWidget *parent = nullptr);

    int rowId() const { return property("tId").toInt(); }
    bool isTimerRunning() const { return m_timer.isActive(); }
    int timerInterval() const { return m_timer.interval(); }

signals:
    void sig_closed();

public slots:
    void onClose();

protected:
    // Starts the auto-close timer unless ms is -1; 0 or below means 5000 ms.
    void startCloseTimer(int ms);
    void paintRounded(const QRect &rect);

    QTimer m_timer;
};

// The window that stacks rows. Rows are kept by id; id 0 is the sticky row.
class ToastStack : public QWidget
{
    Q_OBJECT
public:
    int rowCount() const { return m_rows.size(); }
    QList<int> rowIds() const { return m_rows.keys(); }
    QWidget *row(int id) const { return m_rows.value(id); }
    // Rows in the order they appear in the window, top first.
    QList<QWidget *> rowsInLayoutOrder() const;

protected:
    ToastStack(QWidget *parent, const QString &objectName);

    // Appends a row below the others (above the spacer) and registers it
    // under the next id, which is returned.
    int appendRow(ToastRowBase *row);
    // Takes a row out of the table and the layout and deletes it later; the
    // window hides when no row is left.
    void dropRow(int id);
    void resizeForRows(int rows);
    void placeAndShow(const QPoint &localPointInParent);

    QVBoxLayout *m_layout = nullptr;
    QSpacerItem *m_spacer = nullptr;
    int m_nextId = 1;
    QMap<int, QWidget *> m_rows;
};
