#pragma once
// One row of a device list: the device name and a tick for the chosen row.

#include "DeviceListStyle.h"

#include <QWidget>

class QLabel;
class MyLabel;

class SelectItem : public QWidget
{
    Q_OBJECT
public:
    SelectItem(int id, QWidget *parent = nullptr, DeviceListStyle style = DeviceListStyle::Student);
    ~SelectItem() override;

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setSelected(bool selected);
    int id() const { return m_id; }

    MyLabel *textLabel() const { return m_label; }
    QLabel *tickLabel() const { return m_tick; }

signals:
    void onSelectSignal(int id);

public slots:
    void onClicked();

private:
    QLabel *m_tick = nullptr;
    MyLabel *m_label = nullptr;
    int m_id;
    QString m_text;
    DeviceListStyle m_style;
};
