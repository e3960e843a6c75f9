#include "SelectItem.h"

#include "MyLabel.h"

SelectItem::SelectItem(int id, QWidget *parent, DeviceListStyle style)
    : QWidget(parent), m_id(id), m_style(style)
{
    const bool classroom = style == DeviceListStyle::Classroom;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SelectItem"));
    resize(323, 30);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWindowTitle(QStringLiteral("Form"));

    m_tick = new QLabel(this);
    m_tick->setObjectName(QStringLiteral("label_img"));
    m_tick->setGeometry(classroom ? 283 : 293, 0, 30, 30);
    m_tick->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_tick->setStyleSheet(classroom ? QStringLiteral("image: url(:/media/device_select.png);")
                                    : QStringLiteral("image: url(:/detect/devicedetect/btn_pitch_on.png);"));

    m_label = new MyLabel(this, style);
    m_label->setOwnerRow(this);
    m_label->setTickLabel(m_tick);
    m_label->setGeometry(0, 0, 323, 30);
    // Device names come from the system: shown as they are, never as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet(
        classroom ? QStringLiteral("font-size:12px;color:rgba(255,255,255,1);")
                  : QStringLiteral("font-size:12px;font-family:\"PingFangSC-Regular,PingFang SC\";"
                                   "color:rgb(255,255,255);"));
    // The tick stays above the full-width text label, whose flash background
    // would hide it, but lets presses through: the whole row is the label's.
    m_tick->raise();
    m_tick->setAttribute(Qt::WA_TransparentForMouseEvents);

    if (!classroom)
        connect(m_label, &MyLabel::clicked, this, &SelectItem::onClicked);
}

SelectItem::~SelectItem() = default;

void SelectItem::setText(const QString &text)
{
    m_label->setText(m_style == DeviceListStyle::Student ? QStringLiteral("  ") + text : text);
    m_text = text;
}

void SelectItem::setSelected(bool selected)
{
    m_tick->setVisible(selected);
}

void SelectItem::onClicked()
{
    emit onSelectSignal(m_id);
}
