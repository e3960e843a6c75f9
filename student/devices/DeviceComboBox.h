#pragma once
// A dark device drop-down: a combo box whose pop-up is a list of SelectItem
// rows and whose face is a transparent button with the chosen device's name.

#include "DeviceListStyle.h"

#include <QComboBox>
#include <QVector>

class QListWidget;
class QPushButton;
class SelectItem;

class DeviceComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DeviceComboBox(QWidget *parent = nullptr, DeviceListStyle style = DeviceListStyle::Student);
    ~DeviceComboBox() override;

    // Rows are added in list order with the ids 0, 1, 2, ...; id 0 is ticked.
    void addSelectItem(const QString &text, int id);
    void clearItems();

    QPushButton *faceButton() const { return m_face; }
    QListWidget *listWidget() const { return m_list; }
    const QVector<SelectItem *> &rows() const { return m_rows; }

    // The style sheet the device check gives its three lists.
    static QString deviceComboStyleSheet();

public slots:
    void onclick();
    void indexChanged(int index);
    void onSelected(int index);

private:
    void tickOnly(int index);

    QListWidget *m_list = nullptr;
    QPushButton *m_face = nullptr;
    QVector<SelectItem *> m_rows;
    DeviceListStyle m_style;
};
