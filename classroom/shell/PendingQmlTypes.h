#pragma once
// Stand-ins registered under the QML names of the board, video and web view
// items while those subsystems are not part of the build, so that the
// classroom's QML scenes still load. They draw nothing and do nothing.

#include <QObject>
#include <QQuickItem>

class PendingQuickItem : public QQuickItem {
    Q_OBJECT
public:
    explicit PendingQuickItem(QQuickItem *parent = nullptr) : QQuickItem(parent) {}
};

class PendingQmlObject : public QObject {
    Q_OBJECT
public:
    explicit PendingQmlObject(QObject *parent = nullptr) : QObject(parent) {}
};
