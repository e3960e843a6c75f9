#include "WelcomePageDialog.h"

#include "StuMainWindow.h"

#include <QDebug>
#include <QFontMetrics>
#include <QLabel>

QStringList WelcomePageDialog::orders;

namespace {

const char kNameStyle[] = "font-size:13px;letter-spacing:1px;color:rgba(153,153,153,1);";
const char kReminderStyle[] = "font-size:13px;color:white;";

// Measured in the label's style-sheet font, which applies once it is polished.
QString elided(const QString &text, QLabel *in, int width)
{
    in->ensurePolished();
    return QFontMetrics(in->font()).elidedText(text, Qt::ElideRight, width);
}

}  // namespace

WelcomePageDialog *WelcomePageDialog::instance()
{
    static WelcomePageDialog *page = [] {
        StuMainWindow *window = StuMainWindow::instance();
        return new WelcomePageDialog(window ? window->centralArea() : nullptr);
    }();
    return page;
}

WelcomePageDialog::WelcomePageDialog(QWidget *parent) : QHoriDialog(parent)
{
    setObjectName(QStringLiteral("WelcomePageDialog"));
    setWindowTitle(tr("Dialog"));
    setFixedSize(551, 490);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#WelcomePageDialog{border-image:url(:/welcomepage.png);}"));
    m_title = addLabel("label_title", QRect(33, 183, 400, 28), QStringLiteral("font-size:20px;color:white;"),
                       tr("title"));
    m_teacher = addLabel("label_teacher", QRect(33, 225, 155, 15), QLatin1String(kNameStyle), tr("teacher"));
    m_student = addLabel("label_student", QRect(200, 225, 155, 15), QLatin1String(kNameStyle), tr("student"));
    addLabel("label_4", QRect(33, 327, 173, 18), QStringLiteral("font-size:13px;color:rgba(250,79,66,1);"),
             tr("提醒您完成以下内容："));
    addLabel("label_5", QRect(33, 361, 154, 20), QLatin1String(kReminderStyle), tr("课前回顾上节课内容"));
    addLabel("label_8", QRect(241, 361, 154, 20), QLatin1String(kReminderStyle), tr("课上请积极回应老师"));
    addLabel("label_7", QRect(33, 392, 154, 20), QLatin1String(kReminderStyle), tr("工整完整地记录笔记"));
    addLabel("label_6", QRect(240, 392, 154, 20), QLatin1String(kReminderStyle), tr("课上积极向老师发问"));
    // No window type remains: a frameless child of the central area.
    setWindowFlags(Qt::FramelessWindowHint);
    hide();
}

QLabel *WelcomePageDialog::addLabel(const char *name, const QRect &geometry, const QString &style,
                                    const QString &text)
{
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setStyleSheet(style);
    label->setText(text);
    return label;
}

void WelcomePageDialog::setContent(const QString &title, const QString &teacher, const QString &student)
{
    m_title->setText(elided(title, m_teacher, 250));
    m_teacher->setText(QStringLiteral("老师：") + elided(teacher, m_teacher, 116));
    m_student->setText(QStringLiteral("学生：") + elided(student, m_student, 116));
    qDebug() << "WelcomePageDialog setContent" << size();
}

void WelcomePageDialog::showCentered()
{
    StuMainWindow *window = StuMainWindow::instance();
    if (window) {
        const int right = window->bodyRightArea()->width();
        const int x = (window->width() - width() - right + 15) / 2;
        const int y = (window->height() - height()) / 2;
        const QPoint global = window->mapToGlobal(QPoint(x, y));
        move(parentWidget() ? parentWidget()->mapFromGlobal(global) : global);
    }
    if (isHidden())
        show();
}

void WelcomePageDialog::showUnlessOrdered()
{
    if (orders.contains(QStringLiteral("blackOrder")))
        orders.removeOne(QStringLiteral("blackOrder"));
    else if (orders.contains(QStringLiteral("teachOrder")))
        orders.removeOne(QStringLiteral("teachOrder"));
    else
        showCentered();
}
