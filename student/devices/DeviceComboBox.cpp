#include "DeviceComboBox.h"

#include "SelectItem.h"

#include <QListWidget>
#include <QPushButton>
#include <utility>

DeviceComboBox::DeviceComboBox(QWidget *parent, DeviceListStyle style)
    : QComboBox(parent), m_style(style)
{
    m_list = new QListWidget(parent);
    setModel(m_list->model());
    setView(m_list);

    m_face = new QPushButton(this);
    m_face->setGeometry(12, 0, 324, 30);
    // Without "border:none" the style draws a styled button's bevel, filled
    // black, in place of the transparent face.
    m_face->setStyleSheet(QStringLiteral(
        "QPushButton{text-align:left;background:transparent;border:none;font-size:12px;"
        "font-family:\"PingFangSC-Regular,PingFang SC\";color:rgb(255,255,255);}"));

    connect(m_face, &QPushButton::clicked, this, &DeviceComboBox::onclick);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DeviceComboBox::indexChanged);
}

// The list and the face button are Qt children of the combo box and go with it.
DeviceComboBox::~DeviceComboBox() = default;

QString DeviceComboBox::deviceComboStyleSheet()
{
    return QStringLiteral(
        "QComboBox{font-size:12px;color:rgb(255,255,255);background-color:rgb(37,37,37);"
        "width:323px;height:30px;border:1px solid rgb(68,68,68);}"
        "QComboBox::drop-down{width:30px;height:30px;border-top-right-radius:3px;"
        "border-bottom-right-radius:3px;}"
        "QComboBox::down-arrow{image:url(:/detect/devicedetect/btn3-drop.png);}"
        "QComboBox QAbstractItemView{background-color:rgb(37,37,37);color:rgb(255,255,255);"
        "height:30px;outline:0px;font-size:12px;}"
        "QComboBox QAbstractItemView::item{min-height:30px;border-radius:2px;}"
        "QComboBox QAbstractItemView::item:hover{background-color:rgba(222,83,73,1);"
        "color:rgb(255,255,255);}");
}

void DeviceComboBox::addSelectItem(const QString &text, int id)
{
    auto *row = new SelectItem(id, this, m_style);
    connect(row, &SelectItem::onSelectSignal, this, &DeviceComboBox::onSelected);
    row->setText(text);

    auto *item = new QListWidgetItem(m_list);
    m_list->setItemWidget(item, row);
    m_rows.append(row);

    if (id == 0) {
        row->setSelected(true);
        m_face->setText(text);
    } else {
        row->setSelected(false);
    }
}

void DeviceComboBox::clearItems()
{
    m_list->clear();
    const QVector<SelectItem *> rows = std::exchange(m_rows, {});
    qDeleteAll(rows);
    m_face->setText(QString());
}

void DeviceComboBox::onclick()
{
    showPopup();
}

void DeviceComboBox::tickOnly(int index)
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setSelected(i == index);
}

void DeviceComboBox::indexChanged(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_face->setText(m_rows[index]->text());
    tickOnly(index);
}

void DeviceComboBox::onSelected(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    tickOnly(index);
}
