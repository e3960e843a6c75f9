#pragma once
// The learning centre's class list: the service's student pages in a web
// view. The pages ask for native actions over the page bridge
// ("web_bridge"), with these plug-in names and "data" objects:
//   "learn.joinLiveRoom"   {"classId", "course_type", "grade_type", "replay": bool}
//   "learn.setEvaluate"    {"classId", "course_type", "grade_type"}
//   "learn.lookEvaluation" {"classId", "course_type", "grade_type"}
//   "learn.checkCourseware" {"path": text after "#/"}
//   "learn.lookPapers"     {}
//   "learn.linkActivated"  {"link": path on the back office}
// Only pages of the service's origin reach them (the view's allow list).

#include <QJsonObject>
#include <QUrl>
#include <QWidget>

class QVBoxLayout;
class WebUI;

namespace replay {

class ClassListWidget : public QWidget {
    Q_OBJECT
public:
    explicit ClassListWidget(QWidget *parent = nullptr);

    void loadLoginPage();
    void goBack();
    void reload();
    void resetLastClassId() { m_lastClassId = 0; }
    int lastClassId() const { return m_lastClassId; }
    WebUI *view() const { return m_view; }

    // base + "student.html#/login?isagree=" + agreed (a "/" put between).
    static QString loginPageUrl(const QString &base, const QString &agreed);
    // base + "#/" + str, with "/" put between when base lacks it.
    static QString coursewareUrl(const QString &base, const QString &str);
    // The back office address, "/", the link.
    static QString linkUrl(const QString &base, const QString &link);
    // Only http(s) addresses on the service's own hosts are opened or loaded.
    static bool isServiceAddress(const QUrl &url);

signals:
    void signalBack();
    void closeLoading();
    void hideBackBtn();

public slots:
    void onJoinLiveRoom(QString str, bool replay);
    void onSetEvaluate(QString str);
    void onLoadWebPage(bool ok);
    void onCheckCourseware(QString str);
    void onLinkActivated(QString link);
    void onLookEvaluation(QString str);
    void onLookPapers(QString str);
    void onCloseLoading();
    void testsig(QString s);

private slots:
    void onPageMessage(QString msg);

private:
    void evaluation(const QString &str, bool look);

    QVBoxLayout *m_layout;
    WebUI *m_view = nullptr;
    int m_lastClassId = 0;
};

}  // namespace replay
