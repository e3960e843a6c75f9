#pragma once
// The page-side object of the older web view: each slot a page calls asks
// the native side for a lesson action and becomes a signal.

#include <QJsonArray>
#include <QObject>
#include <QString>

class WebBridge : public QObject {
    Q_OBJECT
public:
    explicit WebBridge(QObject *parent = nullptr);

signals:
    void requestClose();
    void invokeQtFunction(QString method, QString args);
    void notifyJoinRoom(QString str, bool replay);
    void notifySetEvaluate(QString str);
    void notifyCheckCourseware(QString str);
    void notifyPreparesLesson(QString param);
    void notifyLookEvaluate(QString str);
    void notifyLookPapers(QString str);
    void notifyMarkPaper(QString str);
    void notifyFutureList(QString url);

public slots:
    void invokeMethod(const QString &method, const QString &arguments);
    void joinLiveRoom(const QString &param);
    void joinBackRoom(const QString &param);
    void setEvaluateInfo(const QString &param);
    void lookEvaluateInfo(const QString &param);
    void CheckCourseware(const QString &param);
    void preparesLesson(const QString &param);
    void CheckPapers(const QString &listpapers);
    void testToH5(const QJsonArray &arry);
    void checkResportWeb();
    void courseWarePage(const QString &weburl);
};
