#pragma once
// The main window's module table: module records (DataCenter's module data,
// array "plugins") are looked up by module name and created. The classroom
// registers no factory, so every lookup fails and is logged.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>

class QObject;
class QWidget;

namespace modules {

using Factory = QObject *(*)(int);

// Module name -> factory.
QHash<QByteArray, Factory> &table();

// Who a created module is wired to. The window must have the slots
// onLogToUpload(QString,QJsonObject), onUpdateIRCNotice(QByteArray) and
// onUpdateIRCTopic(QString,QJsonValue); the other two may be null.
struct Wiring {
    QWidget *window = nullptr;
    QObject *interactButtons = nullptr;   // slot addButton(QPushButton*,int)
    QObject *noteScribble = nullptr;      // its updateIRCNotice goes to the window too
};

// Walks the records of `moduleData` ("plugins") and calls matchModules.
void initModules(const QJsonObject &moduleData, const Wiring &wiring);
// Creates one module and wires it; false when there is none or it failed.
bool matchModules(int id, QByteArray &name, QJsonObject &config, const Wiring &wiring);

}  // namespace modules
