#include "MyLabel.h"

#include <QMouseEvent>
#include <QTimer>

MyLabel::MyLabel(QWidget *parent, DeviceListStyle style) : QLabel(parent), m_style(style) {}

QString MyLabel::flashStyle(DeviceListStyle style)
{
    if (style == DeviceListStyle::Classroom)
        return QStringLiteral("QWidget{background-color:rgb(201, 77, 68);}");
    return QStringLiteral("QWidget{background-color:rgb(201, 77, 68);}"
                          "MyLabel{image:url(:/detect/devicedetect/btn_pitch_on.png);"
                          "image-position:right;}");
}

QString MyLabel::restingStyle(DeviceListStyle style)
{
    if (style == DeviceListStyle::Classroom)
        return QStringLiteral("QWidget{background-color:rgb(37, 37, 37);}"
                              "QWidget:hover{background-color:rgb(201, 77, 68);}");
    return QStringLiteral("QWidget{background-color:rgb(37, 37, 37);}");
}

void MyLabel::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        if (m_style == DeviceListStyle::Student)
            emit clicked();
        if (m_row) {
            m_row->setStyleSheet(flashStyle(m_style));
            // Bound to the label: a row that is gone by then is left alone.
            QTimer::singleShot(300, this, [this] {
                if (m_row)
                    m_row->setStyleSheet(restingStyle(m_style));
            });
        }
    }
    // The list view behind the label still sees the press and picks the row.
    QLabel::mousePressEvent(e);
}
