#include "ServersSelectDialog.h"

#include "ControllableToast.h"
#include "PublishManage.h"
#include "Utils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using zor::publish::RtmpServerPair;

ServersSelectDialog::ServersSelectDialog(QWidget *parent) : QDialog(parent)
{
    qRegisterMetaType<RtmpServerPair>("RtmpServerPair");
    setFixedSize(312, 240);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("Dialog"));
    Utils::setAppTitle(this);

    auto *title = new QLabel(tr("ChangeServer"), this);
    title->setObjectName(QStringLiteral("labelTitle"));
    title->setGeometry(0, 0, 312, 40);
    title->setIndent(16);
    title->setStyleSheet(QStringLiteral("QLabel{background-color:rgba(56,62,82,1);color:#ffffff;"
                                        "border-top-left-radius:5px;border-top-right-radius:5px;}"));
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("pushButton"));
    close->setGeometry(284, 12, 16, 16);
    close->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/media/media_close_normal.png);}"
                                        "QPushButton:hover{border-image:url(:/media/media_close_hover.png);}"));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setGeometry(0, 40, 312, 150);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    m_contents = new QWidget;
    m_contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_contents->setStyleSheet(QStringLiteral("QWidget#scrollAreaWidgetContents{background-color:rgba(46,52,73,1);}"
                                             "QRadioButton{color:#ffffff;}"));
    m_list = new QVBoxLayout(m_contents);
    m_list->addStretch();
    scroll->setWidget(m_contents);
    Utils::installFileQss(QCoreApplication::applicationDirPath() + QStringLiteral("/resources/qss/scrollbar.qss"),
                          scroll->verticalScrollBar());

    auto *bottom = new QWidget(this);
    bottom->setGeometry(0, 190, 312, 50);
    bottom->setStyleSheet(QStringLiteral("background-color:rgba(46,52,73,1);"));
    auto *confirm = new QPushButton(tr("Confirm"), this);
    confirm->setObjectName(QStringLiteral("pushButtonConfirm"));
    confirm->setGeometry(116, 199, 80, 32);
    confirm->setStyleSheet(QStringLiteral("QPushButton{background-color:rgba(74,130,247,1);border-radius:2px;color:#ffffff;}"
                                          "QPushButton:hover{background-color:rgba(110,155,248,1);}"));
    QMetaObject::connectSlotsByName(this);
}

QString ServersSelectDialog::lineText(const RtmpServerPair &pair)
{
    return QStringLiteral("%1 %2").arg(pair.s6, pair.s7);
}

QRadioButton *ServersSelectDialog::addServer(const RtmpServerPair &server)
{
    auto *button = new QRadioButton(lineText(server), m_contents);
    button->setProperty("server", QVariant::fromValue(server));
    connect(button, &QRadioButton::toggled, this, &ServersSelectDialog::radioButtonChecked);
    m_list->insertWidget(m_list->count() - 1, button);
    m_buttons.append(button);
    return button;
}

void ServersSelectDialog::radioButtonChecked(bool checked)
{
    if (!m_initialised) {
        qInfo() << "Server radio button not init";
        return;
    }
    if (!checked) {
        qInfo() << "Server radio button unchecked";
        return;
    }
    auto *button = qobject_cast<QRadioButton *>(sender());
    if (!button) {
        qInfo() << "Server radio button point is null";
        return;
    }
    m_current = button->property("server").value<RtmpServerPair>();
    qInfo() << "Server changed:" << m_current.s6 << m_current.s1;
    PublishManage::instance()->onServerChanged(m_current);
    const QString text = QStringLiteral("%1 %2 ").arg(m_current.s6, m_current.s7)
        + QString::number(QDateTime::currentMSecsSinceEpoch());
    PublishManage::instance()->sendRtmpLog(QStringLiteral("syslog"), QJsonObject{{"changeuploadmanual", text}});
}

void ServersSelectDialog::serverChangedAuto(RtmpServerPair pair)
{
    m_initialised = false;
    qInfo() << "Rtmp server auto changed.";
    const QString text = lineText(pair);
    for (QRadioButton *button : m_buttons) {
        if (button->text() == text) {
            qInfo() << "Rtmp server auto changed" << text;
            button->setChecked(true);
        }
    }
    PublishManage::instance()->sendRtmpLog(QStringLiteral("syslog"),
                                           QJsonObject{{"changeuploadauto", QDateTime::currentMSecsSinceEpoch()}});
    ControllableToast::showToast(tr("Change server to %1").arg(QStringLiteral("%1 %2 ").arg(pair.s6, pair.s7)),
                                 ControllableToast::TIP_NORMAL, 2000, true);
    m_initialised = true;
}

void ServersSelectDialog::on_pushButtonConfirm_clicked()
{
    if (!m_current.s3.isEmpty() && !m_current.s5.isEmpty()) {
        ControllableToast::showToast(
            tr("Change server to %1").arg(QStringLiteral("%1 %2 ").arg(m_current.s6, m_current.s7)),
            ControllableToast::TIP_NORMAL, 2000, true);
        hide();
    } else {
        hide();
        qInfo() << "Current serverpair is empty";
    }
}

void ServersSelectDialog::on_pushButton_clicked() { close(); }
