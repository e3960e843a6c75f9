#pragma once
// A small labelled pointer that follows a pen on a note board and hides
// itself one to two seconds after its last move.

#include <QTimer>
#include <QWidget>

class QLabel;

class NoteBoardPenArrow : public QWidget {
    Q_OBJECT
public:
    explicit NoteBoardPenArrow(QWidget *parent = nullptr);

    void setName(const QString &name);
    QString name() const { return m_name; }
    void moveTo(QPoint point);

public slots:
    void onTimeOut();

private:
    bool m_moved = false;
    QString m_name;
    QLabel *m_penLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QTimer m_timer;
};
