#include "SecretMask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace zor::log;

class TstSecretMask : public QObject {
    Q_OBJECT
private slots:
    void secretKeys_data();
    void secretKeys();
    void masksAtEveryDepth();
    void masksJsonInsideStrings();
    void keepsEmptyCredentialsVisible();
    void masksText_data();
    void masksText();
    void maskValueReplacesEveryOccurrence();
};

void TstSecretMask::secretKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("secret");
    for (const char *k : {"token", "oltoken", "psPwd", "appKey", "headToken", "access_token", "password",
                          "Cookie", "Authorization", "appSecret", "TOKEN", "signSecret"})
        QTest::newRow(k) << QString::fromLatin1(k) << true;
    for (const char *k : {"planId", "userName", "psId", "appId", "type", "uid", "name", "enterRoomUrl"})
        QTest::newRow(k) << QString::fromLatin1(k) << false;
}

void TstSecretMask::secretKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, secret);
    QCOMPARE(isSecretKey(key), secret);
}

void TstSecretMask::masksAtEveryDepth()
{
    const QByteArray in = R"({"token":"T1","planId":1001,
        "data":{"psPwd":"P1","appKey":"K1","rooms":[{"oltoken":"T2","name":"r"},[{"headToken":"T3"}]]},
        "list":[1,"x",{"deep":{"deeper":{"password":"P2"}}}]})";
    const QByteArray out = maskSecretsInJson(in);
    for (const char *secret : {"T1", "T2", "T3", "P1", "P2", "K1"})
        QVERIFY2(!out.contains(secret), secret);
    const QJsonObject o = QJsonDocument::fromJson(out).object();
    QCOMPARE(o.value("planId").toInt(), 1001);
    QCOMPARE(o.value("data").toObject().value("rooms").toArray().at(0).toObject().value("name").toString(),
             QStringLiteral("r"));
    QCOMPARE(o.value("token").toString(), QString::fromLatin1(secretMask()));
}

void TstSecretMask::masksJsonInsideStrings()
{
    // A start parameter logged as a string member of another object.
    const QJsonObject inner{{"token", "T9"}, {"planId", "7"}};
    const QJsonObject outer{{"param", QString::fromUtf8(QJsonDocument(inner).toJson(QJsonDocument::Compact))}};
    const QJsonValue masked = maskSecrets(outer);
    const QString param = masked.toObject().value("param").toString();
    QVERIFY(!param.contains("T9"));
    QVERIFY(param.contains("\"planId\":\"7\""));
}

void TstSecretMask::keepsEmptyCredentialsVisible()
{
    const QJsonObject o = maskSecrets(QJsonObject{{"token", ""}, {"oltoken", QJsonValue::Null}}).toObject();
    QCOMPARE(o.value("token").toString(), QString());
    QVERIFY(o.value("oltoken").isNull());
}

void TstSecretMask::masksText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("secret");
    QTest::newRow("json fragment") << R"(reply {"token" : "abc123", "x":1)" << "abc123";
    QTest::newRow("number value") << R"({"appKey":998877,"y":2})" << "998877";
    QTest::newRow("cookie") << "zorstu=1; token=abc123; domain=.x" << "abc123";
    QTest::newRow("query") << "https://h/p?a=1&oltoken=abc123&b=2" << "abc123";
    QTest::newRow("escaped quote") << R"({"psPwd":"a\"bc123"})" << "bc123";
    QTest::newRow("ini line") << "[inkrelay] signSecret=Q7wErTy5UiOpAsD" << "Q7wErTy5UiOpAsD";
}

void TstSecretMask::masksText()
{
    QFETCH(QString, text);
    QFETCH(QString, secret);
    const QString out = maskSecretsInText(text);
    QVERIFY2(!out.contains(secret), qPrintable(out));
    QVERIFY(out.contains(QLatin1String(secretMask())));
}

void TstSecretMask::maskValueReplacesEveryOccurrence()
{
    QCOMPARE(maskValue("zorstu=abc;x=abc", "abc"), QStringLiteral("zorstu=******;x=******"));
    QCOMPARE(maskValue("zorstu=;", QString()), QStringLiteral("zorstu=;"));
}

QTEST_GUILESS_MAIN(TstSecretMask)
#include "tst_secretmask.moc"
