#include "LiveListManage.h"

#include "LiveListData.h"
#include "Utils.h"

#include <QDebug>
#include <QMutex>

LiveListManage *LiveListManage::instance()
{
    static QMutex mutex;
    static LiveListManage *manager = nullptr;
    if (!manager) {
        QMutexLocker lock(&mutex);
        if (!manager)
            manager = new LiveListManage();
    }
    return manager;
}

LiveListManage::LiveListManage(QObject *parent) : IPresenter(parent), m_data(new LiveListData(this))
{
    qRegisterMetaType<LiveListStruct>("LiveListStruct");
    connect(m_data, &LiveListData::enterRoomResult, this, &LiveListManage::enterRoomResult);
    Utils::installLanguage(":/livelist_cn.qm", ":/livelist_en.qm");
}

bool LiveListManage::create(const QJsonObject &config, QWidget *)
{
    if (config.value("enterRoomUrl").toString().isEmpty())
        qDebug() << "bool __thiscall LiveListManage::create(const class QJsonObject &,class QWidget *)"
                 << "enter room url is empty";
    m_data->enterRoom(config);
    return true;
}

bool LiveListManage::installTranslations()
{
    return Utils::installLanguage(":/livelist_cn.qm", ":/livelist_en.qm");
}

void LiveListManage::getData(QString) {}

void LiveListManage::enterRoom(LiveListStruct data) { m_data->enterRoomWithPlan(data); }
