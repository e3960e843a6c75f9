#pragma once
// Text label of a device row: a left press flashes the row red for 300 ms.

#include "DeviceListStyle.h"

#include <QLabel>
#include <QPointer>

class MyLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MyLabel(QWidget *parent = nullptr, DeviceListStyle style = DeviceListStyle::Student);

    void setOwnerRow(QWidget *row) { m_row = row; }
    void setTickLabel(QLabel *tick) { m_tick = tick; }
    QWidget *ownerRow() const { return m_row; }
    QLabel *tickLabel() const { return m_tick; }

    // Style sheets the row gets while pressed and at rest.
    static QString flashStyle(DeviceListStyle style);
    static QString restingStyle(DeviceListStyle style);

signals:
    // Only the student program's rows report clicks.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    QPointer<QWidget> m_row;  // null once the row is gone
    QLabel *m_tick = nullptr;
    DeviceListStyle m_style;
};
