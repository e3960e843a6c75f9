#pragma once
// Keeps the student's courseware page in step with the teacher's: receives
// the teacher's courseware notices (switch, page turn, scroll, transfer and
// media messages) and the page's own reports from the courseware plug-ins,
// holds commands until the page can take them, and tells the board's page
// manager which page is shown, how large it is and where it is scrolled.

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class BaseCourseVM : public QObject
{
    Q_OBJECT
public:
    explicit BaseCourseVM(QObject *parent = nullptr);

    virtual void unusedA() {}
    virtual void unusedB() {}
    virtual void unusedC() {}
    virtual void changePosRequest(int page, double percent, const QString &type);
    virtual void setSwitchCourseware(const QJsonObject &notice) = 0;
    virtual void transferMessageSend(const QJsonObject &notice) = 0;
    virtual void setCoursewareId(const QString &id);
    virtual void mediaTransferMessage(const QJsonObject &notice);
    // A lost scribble link: the teaching page's load report is taken again.
    virtual void resetWindowOnLoaded();

    // The process-wide flags back to their start values (tests).
    static void resetProcessFlags();
    static bool switchReady() { return s_switchReady; }
    static bool loadWareRes() { return m_loadWareRes; }
    static bool pageChanged() { return m_pageChanged; }

    int courseHeight() const { return m_courseHeight; }
    bool freeCanvas() const { return m_freeCanvas; }
    int currentPage() const { return m_currentPage; }
    QString courseId() const { return m_course_id; }

signals:
    void emitPage(QString type, QJsonObject msg);
    void emitLivePage(QString type, QJsonObject msg);
    void emitMovePos(QString type, QJsonObject msg);
    void emitLiveMovePos(QString type, QJsonObject msg);
    void emitSwitchCourseware(QString url);
    void emitTransfermessageSend(QString type, QJsonObject msg);
    void emitTransfermessageSendbyarry(QByteArray data);
    void emitMediaTransferMessage(QJsonObject msg);
    void emitHideAnswer();

public slots:
    virtual void OnShowPage(QJsonObject object) = 0;
    virtual void OnScrollMsg(QJsonObject obj) = 0;
    virtual void OnLoadWebRes(QJsonObject obj) = 0;
    virtual void onSetLiveCourseHeight(int height) = 0;
    virtual void updateLiveCourseWareInfo() = 0;
    virtual void onMainCourseLoad() = 0;
    virtual void onPageChanged(int pageIndex) = 0;
    virtual void onPageTabChanged(QJsonObject obj) = 0;
    void onsedmesgTotea(QJsonObject) {}

protected:
    // The teaching page height of the page at this position (0 when none).
    virtual int pageHeightAt(int page) const;

    int m_courseHeight = 0;
    bool m_freeCanvas = false;
    int m_teachScrollTop = 0;
    int m_currentPage = 0;
    QString m_course_id;

    // Pending scroll.
    int m_posPage = 0;
    double m_posPercent = 0;
    QString m_posType;
    int m_liveScrollTop = 0;

    static bool s_switchReady;
    static bool m_loadWareRes;
    static bool m_pageChanged;
};
