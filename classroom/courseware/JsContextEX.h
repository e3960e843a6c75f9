#pragma once
// The object the board scene publishes to the courseware page as
// "web_bridge". Page messages go into one queue shared by every instance,
// so the object on the channel and the one the web view control polls (two
// different objects) meet there.

#include <QByteArray>
#include <QObject>
#include <QString>

class JsContextEX : public QObject
{
    Q_OBJECT
public:
    // Past this many waiting messages the oldest is dropped.
    static constexpr int kMaxQueued = 1000;

    explicit JsContextEX(QObject *parent = nullptr);

    // Empties the shared queue (tests, and a scene that starts over).
    static void clearQueue();
    static int queuedCount();

public slots:
    void invoke(QByteArray msg);
    // The oldest message, or an empty array when none waits.
    QByteArray getDueueMsg();

signals:
    void sentmessgToQml(QString strmesg);
    void sigRecWebMsg(QByteArray msg);
};
