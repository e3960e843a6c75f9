#include "ModuleTable.h"

#include "DataCenter.h"
#include "IPresenter.h"
#include "Utils.h"

#include <QDebug>
#include <QJsonArray>
#include <QMetaEnum>
#include <QPushButton>
#include <QWidget>

namespace modules {

QHash<QByteArray, Factory> &table()
{
    static QHash<QByteArray, Factory> factories;
    return factories;
}

void initModules(const QJsonObject &moduleData, const Wiring &wiring)
{
    const QMetaEnum e = QMetaEnum::fromType<Utils::ModuleType>();
    const QJsonArray records = moduleData.value("plugins").toArray();
    for (const QJsonValue &record : records) {
        QJsonObject object = record.toObject();
        if (object.isEmpty()) {
            qDebug() << "Module data is null.";
            continue;
        }
        const int id = object.value("moduleId").toInt();
        const QByteArray keys = e.valueToKeys(id);
        QByteArray name = keys.split('_').last();
        if (name.isEmpty()) {
            qDebug() << "Module id:" << id << ", name is null.";
            continue;
        }
        matchModules(id, name, object, wiring);
    }
}

bool matchModules(int id, QByteArray &name, QJsonObject &config, const Wiring &wiring)
{
    qDebug() << "bool __thiscall StuMainWindow::matchModules(int,class QByteArray &,class QJsonObject &)" << id
             << name;
    QObject *object = nullptr;
    const Factory factory = table().value(name, nullptr);
    if (factory)
        object = factory(0);
    auto *module = qobject_cast<IPresenter *>(object);
    if (!module) {
        qCritical() << "Can not find module id:" << id << ", name:" << name;
        return false;
    }
    DataCenter *center = DataCenter::instance();
    if (id == Utils::ModuleType_RedPaperManager) {
        if (wiring.interactButtons)
            QObject::connect(module, SIGNAL(addButton(QPushButton*,int)), wiring.interactButtons,
                             SLOT(addButton(QPushButton*,int)));
        config.insert("planId", center->m_liveInfo.text1.toInt());
    } else if (id == Utils::ModuleType_ClassRankManager) {
        config.insert("planId", center->m_liveInfo.text1.toInt());
        config.insert("bizId", center->m_bizId);
    }
    if (!module->create(config, wiring.window))
        return false;
    QObject::connect(module, SIGNAL(logToUpload(QString,QJsonObject)), wiring.window,
                     SLOT(onLogToUpload(QString,QJsonObject)));
    QObject::connect(module, SIGNAL(updateIRCNotice(QByteArray)), wiring.window, SLOT(onUpdateIRCNotice(QByteArray)));
    QObject::connect(module, SIGNAL(updateIRCTopic(QString,QJsonValue)), wiring.window,
                     SLOT(onUpdateIRCTopic(QString,QJsonValue)));
    if (wiring.noteScribble)
        QObject::connect(wiring.noteScribble, SIGNAL(updateIRCNotice(QByteArray)), wiring.window,
                         SLOT(onUpdateIRCNotice(QByteArray)));
    return true;
}

}  // namespace modules
