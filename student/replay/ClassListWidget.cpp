#include "ClassListWidget.h"

#include "Context.h"
#include "LearnCenterHooks.h"
#include "LearnCenterWidget.h"
#include "Utils.h"
#include "VkOriginAllowList.h"
#include "WebUI.h"

#include <QDebug>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QVBoxLayout>
#include <QWebEngineHistory>

namespace replay {

namespace {
int intOf(const QJsonValue &v)
{
    return v.toVariant().toInt();
}
QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
}  // namespace

ClassListWidget::ClassListWidget(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_view = new WebUI(nullptr);
    if (m_view) {
        VkOriginAllowList allow;
        allow.addOrigin(Context::instance()->data()->loginUrl);
        allow.addOrigin(Utils::startPage());
        m_view->setAllowList(allow);
        m_view->initWebChannel();
        connect(m_view, &QWebEngineView::loadFinished, this, &ClassListWidget::onCloseLoading);
        connect(m_view, &WebUI::notifyJsMessage, this, &ClassListWidget::onPageMessage);
        m_layout->addWidget(m_view);
    }
}

QString ClassListWidget::loginPageUrl(const QString &base, const QString &agreed)
{
    return base + (base.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"))
           + QStringLiteral("student.html#/login?isagree=") + agreed;
}

QString ClassListWidget::coursewareUrl(const QString &base, const QString &str)
{
    return base + (base.endsWith(QLatin1Char('/')) ? QStringLiteral("#/") : QStringLiteral("/#/")) + str;
}

QString ClassListWidget::linkUrl(const QString &base, const QString &link)
{
    return base + (base.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + link;
}

bool ClassListWidget::isServiceAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    const QString origin = VkOriginAllowList::originOf(url);
    for (const QString &known : {Context::instance()->data()->loginUrl, Utils::startPage(), Utils::bossLink(),
                                 Context::instance()->data()->host})
        if (!known.isEmpty() && VkOriginAllowList::originOf(QUrl(known)) == origin)
            return true;
    return false;
}

void ClassListWidget::loadLoginPage()
{
    const QString agreed = Utils::getSettingValue(QStringLiteral("privacy"), QStringLiteral("privacy")).toString();
    const QString url = loginPageUrl(Context::instance()->data()->loginUrl, agreed);
    qInfo() << "login url:" << url;
    if (m_view)
        m_view->loadUrl(QUrl(url));
}

void ClassListWidget::onPageMessage(QString msg)
{
    const QJsonObject m = QJsonDocument::fromJson(msg.toUtf8()).object();
    const QString plugin = m.value(QLatin1String("plugin")).toString();
    QJsonObject data = m.value(QLatin1String("data")).toObject();
    if (plugin == QLatin1String("learn.joinLiveRoom")) {
        const bool replay = data.take(QStringLiteral("replay")).toBool();
        onJoinLiveRoom(compact(data), replay);
    } else if (plugin == QLatin1String("learn.setEvaluate")) {
        onSetEvaluate(compact(data));
    } else if (plugin == QLatin1String("learn.lookEvaluation")) {
        onLookEvaluation(compact(data));
    } else if (plugin == QLatin1String("learn.checkCourseware")) {
        onCheckCourseware(data.value(QLatin1String("path")).toString());
    } else if (plugin == QLatin1String("learn.lookPapers")) {
        onLookPapers(compact(data));
    } else if (plugin == QLatin1String("learn.linkActivated")) {
        onLinkActivated(data.value(QLatin1String("link")).toString());
    }
}

void ClassListWidget::onJoinLiveRoom(QString str, bool replay)
{
    const QJsonDocument doc = QJsonDocument::fromJson(str.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const int classId = intOf(o.value(QLatin1String("classId")));
    if (classId == m_lastClassId) {
        qInfo() << "ClassListWidget::onJoinLiveRoom repeated" << classId;
        return;
    }
    m_lastClassId = classId;
    const int courseType = intOf(o.value(QLatin1String("course_type")));
    const int gradeType = intOf(o.value(QLatin1String("grade_type")));
    qInfo() << "planId:" << classId << " courseType:" << courseType << " gradeType:" << gradeType;
    if (!LearnCenterHooks::instance().internetConnected()) {
        qInfo() << " LocalNet Not connected!";
        LearnCenterProxy::instance()->changeToRetryPage();
        return;
    }
    LearnCenterProxy::instance()->enterRoom(QJsonObject{
        {"planId", classId}, {"isReplay", replay}, {"course_type", courseType}, {"grade_type", gradeType}});
}

void ClassListWidget::evaluation(const QString &str, bool look)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(str.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError) {
        if (!look)
            return;
        qInfo() << "ClassListWidget::onLookEvaluation" << err.errorString();
    }
    const QJsonObject o = doc.object();
    const QJsonObject e{{"class_id", intOf(o.value(QLatin1String("classId")))},
                        {"course_type", intOf(o.value(QLatin1String("course_type")))},
                        {"grade_type", intOf(o.value(QLatin1String("grade_type")))},
                        {"evaluateurl_type", look}};
    if (look)
        qInfo() << "JsonObject:" << e;
    LearnCenterProxy::instance()->displayLessonEvaluate(e);
}

void ClassListWidget::onSetEvaluate(QString str)
{
    evaluation(str, false);
}

void ClassListWidget::onLookEvaluation(QString str)
{
    evaluation(str, true);
}

void ClassListWidget::onLoadWebPage(bool ok)
{
    if (ok)
        LearnCenterProxy::instance()->showLessonCardsAndReload();
    else
        LearnCenterProxy::instance()->changeToRetryPage();
}

void ClassListWidget::onCheckCourseware(QString str)
{
    emit signalBack();
    qInfo() << "param:" << str;
    const QUrl url(coursewareUrl(Utils::startPage(), str));
    if (!isServiceAddress(url)) {
        qWarning() << "[ClassListWidget] courseware address outside the service refused:" << url.host();
        return;
    }
    if (m_view)
        m_view->loadUrl(url);
}

void ClassListWidget::onLinkActivated(QString link)
{
    qInfo() << "link:" << link;
    const QUrl url(linkUrl(Utils::bossLink(), link));
    if (!isServiceAddress(url)) {
        qWarning() << "[ClassListWidget] link outside the service refused:" << url.host();
        return;
    }
    QDesktopServices::openUrl(url);
}

void ClassListWidget::onLookPapers(QString)
{
    emit signalBack();
}

void ClassListWidget::onCloseLoading()
{
    emit closeLoading();
}

void ClassListWidget::testsig(QString s)
{
    qInfo() << "testsig.......:" << s;
}

void ClassListWidget::goBack()
{
    if (!m_view)
        return;
    m_view->triggerPageAction(QWebEnginePage::Back);
    const QString current = m_view->url().toString();
    qInfo() << "currenturl....... go bakck" << current;
    for (const char *name : {"teacherStageReportList", "teacherFuturePaper", "teacherPaperListNew", "studentFuturePaper"})
        if (current.contains(QLatin1String(name))) {
            emit hideBackBtn();
            break;
        }
}

void ClassListWidget::reload()
{
    if (m_view)
        m_view->reload();
}

}  // namespace replay
