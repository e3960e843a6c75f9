#pragma once
// Small dialogs and record requests the classroom carries but does not start
// in a lesson: a yes/no dialog, a download window's frame, the interaction id
// answer and the request that generates a lesson's playback record.

#include <QDialog>
#include <QJsonValue>
#include <QObject>
#include <QString>

class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConfirmDialog(const QString &text = QString(), QWidget *parent = nullptr);

public slots:
    void onCancle();
    void onConfirmed();
};

class DownloadDialog : public QDialog {
    Q_OBJECT
public:
    explicit DownloadDialog(QWidget *parent = nullptr);
    void setFollowMoves(bool follow) { m_follow = follow; }

signals:
    void cancelDownload();
    void retryDownload();
    void moved(int xOffset, int yOffset);

public slots:
    void onMoved(int xOffset, int yOffset);
    void onClose();
    void onRetry();

private:
    bool m_follow = false;
};

class GenerateInterateId : public QObject {
    Q_OBJECT
public:
    explicit GenerateInterateId(QObject *parent = nullptr);

signals:
    void interateId(QString id, QString err);

public slots:
    void onGetInterateId(bool stat, const QJsonValue &jsonValue, const QString &errMsg);
};

class GenerateRecord : public QObject {
    Q_OBJECT
public:
    explicit GenerateRecord(QObject *parent = nullptr);
    // Posts {"bizId", "planId"} to the room's playback address (https on a
    // service host only).
    void request();
    // The process-wide repeat counter (two repeats over the process's life).
    static int retryCount();
    static void resetRetryCountForTest();

signals:
    void generateRecordResult(bool index);

public slots:
    void onGenerateRecord(bool stat, const QJsonValue &jsonValue, const QString &errMsg);
};
