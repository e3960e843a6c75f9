// Filling the configuration record from the configuration reply.
#include "ConfigReply.h"
#include "ContextData.h"
#include "TestSuites.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QJsonObject entry(const QString &name, const QString &url)
{
    return QJsonObject{{"name", name}, {"url", url}};
}

const char *const kRdNames[] = {
    "startCourseUrl", "endCourseUrl", "courseInfoUrl", "startSingleVideoUrl", "endSingleVideoUrl",
    "startMuxVideoUrl", "endMuxVideoUrl", "saveNoteImageUrl", "saveNoteImageNumUrl", "getCoursewareUrl",
    "getCourseStateUrl", "saveMaidianUrl", "pauseOrContinueUrl", "getUploadConfigUrl", "getOlMaidianUrl",
    "getDeviceScore"};

}  // namespace

class TestConfigReply : public QObject {
    Q_OBJECT
private slots:
    void fullReplyFillsEveryField();
    void lastDuplicateWinsAndUnknownNamesAreIgnored();
    void emptyListsClearEarlierValues();
    void lockTimeUrl();
    void failedReplies_data();
    void failedReplies();
};

void TestConfigReply::fullReplyFillsEveryField()
{
    QJsonArray h5{entry("loginUrl", "https://h/login"), entry("coursewareUrl", "https://h/cw"),
                  entry("useragreementUrl", "https://h/ua"), entry("privacyagreementUrl", "https://h/pa"),
                  entry("videoPlayerUrl", "https://h/vp"), entry("audioPlayerUrl", "https://h/ap"),
                  entry("evaluationUrl", "https://h/ev")};
    QJsonArray rd;
    for (const char *n : kRdNames)
        rd.append(entry(n, QString("https://h/rd/") + n));
    const QJsonObject reply{{"errcode", 0},
                            {"data", QJsonObject{{"host", "https://h/"}, {"h5UrlList", h5}, {"rdUrlList", rd},
                                                 {"by_code_jw", "x"}}}};
    ContextData rec;
    QVERIFY(ConfigReply::apply(rec, reply));
    QCOMPARE(rec.host, QString("https://h/"));
    QCOMPARE(rec.loginUrl, QString("https://h/login"));
    QCOMPARE(rec.coursewareUrl, QString("https://h/cw"));
    QCOMPARE(rec.useragreementUrl, QString("https://h/ua"));
    QCOMPARE(rec.privacyagreementUrl, QString("https://h/pa"));
    QCOMPARE(rec.videoPlayerUrl, QString("https://h/vp"));
    QCOMPARE(rec.audioPlayerUrl, QString("https://h/ap"));
    QCOMPARE(rec.evaluationUrl, QString("https://h/ev"));
    const QString rdValues[] = {rec.startCourseUrl, rec.endCourseUrl, rec.courseInfoUrl, rec.startSingleVideoUrl,
                                rec.endSingleVideoUrl, rec.startMuxVideoUrl, rec.endMuxVideoUrl, rec.saveNoteImageUrl,
                                rec.saveNoteImageNumUrl, rec.getCoursewareUrl, rec.getCourseStateUrl,
                                rec.saveMaidianUrl, rec.pauseOrContinueUrl, rec.getUploadConfigUrl,
                                rec.getOlMaidianUrl, rec.getDeviceScore};
    for (int i = 0; i < 16; ++i)
        QCOMPARE(rdValues[i], QString("https://h/rd/") + kRdNames[i]);
    QCOMPARE(rec.urlArray, rd);
    QVERIFY(rec.lockTimeUrl.isEmpty());
}

void TestConfigReply::lastDuplicateWinsAndUnknownNamesAreIgnored()
{
    ContextData rec;
    const QByteArray reply = R"({"data":{"h5UrlList":[
        {"name":"loginUrl","url":"first"},{"name":"LoginUrl","url":"case differs"},
        {"name":"nobody","url":"x"},{"name":"loginUrl","url":"second"}]}})";
    QVERIFY(ConfigReply::apply(rec, parse(reply)));
    QCOMPARE(rec.loginUrl, QString("second"));
}

void TestConfigReply::emptyListsClearEarlierValues()
{
    ContextData rec;
    rec.courseInfoUrl = "old";
    rec.getDeviceScore = "old";
    rec.loginUrl = "old";
    rec.urlArray = QJsonArray{1};
    const QByteArray reply = R"({"data":{"host":"h","h5UrlList":[],"rdUrlList":[]}})";
    QVERIFY(ConfigReply::apply(rec, parse(reply)));
    QVERIFY(rec.courseInfoUrl.isEmpty());
    QVERIFY(rec.getDeviceScore.isEmpty());
    QVERIFY(rec.loginUrl.isEmpty());
    QVERIFY(rec.urlArray.isEmpty());
}

void TestConfigReply::lockTimeUrl()
{
    ContextData rec;
    const QByteArray withLock = R"({"data":{"host":"https://h/","locktime_jw":"api/lock"}})";
    const QByteArray without = R"({"data":{"host":"https://other/"}})";
    QVERIFY(ConfigReply::apply(rec, parse(withLock)));
    QCOMPARE(rec.lockTimeUrl, QString("https://h/api/lock"));
    QVERIFY(ConfigReply::apply(rec, parse(without)));
    QCOMPARE(rec.lockTimeUrl, QString("https://h/api/lock"));
}

void TestConfigReply::failedReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("no data") << QByteArray(R"({"errcode":0})") << false;
    QTest::newRow("data not an object") << QByteArray(R"({"data":"x"})") << false;
    QTest::newRow("service error code") << QByteArray(R"({"errcode":500,"data":{"host":"h"}})") << false;
    QTest::newRow("error code as text") << QByteArray(R"({"errcode":"12","data":{"host":"h"}})") << false;
    QTest::newRow("zero code as text") << QByteArray(R"({"errcode":"0","data":{"host":"h"}})") << true;
    QTest::newRow("not json at all") << QByteArray("<html>") << false;
}

void TestConfigReply::failedReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    ContextData rec;
    rec.host = "kept";
    QCOMPARE(ConfigReply::apply(rec, parse(reply)), ok);
    if (!ok)
        QCOMPARE(rec.host, QString("kept"));
}

QObject *makeConfigReplyTest() { return new TestConfigReply; }
#include "tst_configreply.moc"
