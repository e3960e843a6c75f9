#include "SettingList.h"

#include "MediaDeviceSetDialog.h"
#include "MediaHooks.h"
#include "PublishManage.h"

#include <QPushButton>
#include <QVBoxLayout>

SettingList::SettingList(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto make = [this, layout](const char *name, const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        layout->addWidget(button);
        return button;
    };
    m_media = make("pushButtonMediaSetting", tr("Media setting"));
    m_handwrite = make("pushButtonHandwrite", tr("Handwriting tablet"));
    m_changeServer = make("pushButtonChangeServer", tr("Change server"));
    QMetaObject::connectSlotsByName(this);
}

void SettingList::on_pushButtonMediaSetting_clicked()
{
    hide();
    emit sendLog(QStringLiteral("avSetting"));
    PublishManage::instance()->getMediaDeviceSetDialog()->execCentered();
}

void SettingList::on_pushButtonHandwrite_clicked()
{
    hide();
    emit sendLog(QStringLiteral("handwriteingTablet"));
    MediaHooks::instance().handWriteDialogExec();
}

void SettingList::on_pushButtonChangeServer_clicked() {}
