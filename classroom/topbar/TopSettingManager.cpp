#include "TopSettingManager.h"

#include "Context.h"
#include "NetworkHelper.h"
#include "SingleApp.h"
#include "TopSettingWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>

using zor::network::NetworkHelper;

TopSettingManager *TopSettingManager::instance()
{
    static TopSettingManager manager;
    return &manager;
}

void TopSettingManager::create(QWidget *parent)
{
    if (m_widget || !parent)
        return;
    auto *w = new TopSettingWidget(parent);
    m_widget = w;
    connect(w, &TopSettingWidget::sendLog, this, &TopSettingManager::onSendLog);
    connect(w, &TopSettingWidget::sigRefresh, this, &TopSettingManager::sigRefresh);
    connect(w, &TopSettingWidget::closeSignal, this, &TopSettingManager::closeSignal);
}

void TopSettingManager::close()
{
    if (m_widget)
        m_widget->onClose();
}

void TopSettingManager::setEyeSwitchOn(bool)
{
    if (m_widget)
        m_widget->setEyeSwitchOn();
}

QJsonObject TopSettingManager::outRoomBody()
{
    return QJsonObject{{"planId", Context::instance()->data().planId.toInt()}};
}

void TopSettingManager::outRoomRequest()
{
    auto *app = qobject_cast<SingleApp *>(QCoreApplication::instance());
    const QString url = app ? app->outRoomUrl() : QString();
    const QByteArray body = QJsonDocument(outRoomBody()).toJson(QJsonDocument::Indented);
    qDebug().noquote() << "void __thiscall TopSettingManager::outRoomRequest(void)" << QString::fromUtf8(body) << url;
    if (url.isEmpty()) {
        qWarning() << "TopSettingManager::outRoomRequest: no leave-room address in the start parameter";
        return;
    }
    auto *helper = new NetworkHelper(this, QStringLiteral("LiveRoom::out"));
    connect(helper, &NetworkHelper::httpFinished, this, &TopSettingManager::onGetModuleDataResult);
    helper->post(url, body, false, 3000);
}

void TopSettingManager::onGetModuleDataResult(bool stat, QJsonValue jsonValue, QString errMsg)
{
    qDebug() << "void __thiscall TopSettingManager::onGetModuleDataResult(bool,const class QJsonValue &,const class "
                "QString &)"
             << stat << jsonValue << errMsg;
    if (auto *helper = qobject_cast<NetworkHelper *>(sender()))
        helper->deleteLater();
    if (!stat)
        qDebug() << "leave room request failed:" << jsonValue.toObject().value("msg").toString();
}

void TopSettingManager::onSendLog(QString logType)
{
    emit logToUpload(QStringLiteral("interactlog"), QJsonObject{
                                                        {"eventtype", "live_liveroom"},
                                                        {"sno", "1.1"},
                                                        {"stable", "2"},
                                                        {"logtype", logType},
                                                    });
}

TopSettingWidget *TopSettingManager::widget() const
{
    return m_widget.data();
}
