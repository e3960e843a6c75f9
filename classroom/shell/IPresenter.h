#pragma once
// Base of the classroom's modules: one creation operation with a JSON
// configuration and a parent widget, and the signals through which a module
// asks the main window for something.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QPushButton;
class QWidget;

class IPresenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Builds the module's widgets inside `parent`; false when it failed.
    virtual bool create(const QJsonObject &config, QWidget *parent) = 0;
    // Two further operations every module answers with true; nothing calls them.
    virtual bool start() = 0;
    virtual bool stop() = 0;
    // Installs the module's pair of translation catalogues.
    virtual bool installTranslations() = 0;

signals:
    void addButton(QPushButton *btn, int priority);
    void logToUpload(QString logCat, QJsonObject logData);
    void updateIRCNotice(QByteArray array);
    void updateIRCTopic(QString key, QJsonValue obj);
    void addMetaData(QVariantMap data);
    int ircOnlineNum();
};
