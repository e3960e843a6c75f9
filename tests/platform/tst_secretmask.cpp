#include "SecretMask.h"
#include "JsonGuard.h"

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
    void hostileBodiesNeverLeak_data();
    void hostileBodiesNeverLeak();
    void longBodyIsMaskedWholeThenCut();
    void repeatedContainerKeysAreFound_data();
    void repeatedContainerKeysAreFound();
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

// Bodies from a hostile or broken peer: whatever the shape, the planted secret
// ("S3CR3T") never comes out of either entry point, and the marked text around
// it ("keepme") stays readable.
void TstSecretMask::hostileBodiesNeverLeak_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("first member of nested object") << QByteArray(R"({"data":{"token":"S3CR3T","a":"keepme"}})");
    QTest::newRow("object under secret key") << QByteArray(R"({"token":{"v":"S3CR3T","w":"S3CR3T"},"a":"keepme"})");
    QTest::newRow("array under secret key") << QByteArray(R"({"psPwd":["x","S3CR3T"],"a":"keepme"})");
    QTest::newRow("in array of objects") << QByteArray(R"([{"a":"keepme"},{"appKey":"S3CR3T"}])");
    QTest::newRow("unquoted value") << QByteArray(R"({token:S3CR3T, a:"keepme")");
    QTest::newRow("unquoted key, quoted value") << QByteArray(R"({token:"S3CR3T",a:'keepme')");
    QTest::newRow("single quotes") << QByteArray(R"({'oltoken':'S3CR3T','a':'keepme')");
    QTest::newRow("truncated in value") << QByteArray(R"({"a":"keepme","token":"S3CR3T)");
    QTest::newRow("truncated object value") << QByteArray(R"({"a":"keepme","token":{"x":[1,{"y":"S3CR3T")");
    QTest::newRow("brace right after value") << QByteArray(R"(keepme {"token":S3CR3T{"x":1}})");
    QTest::newRow("bracket right after value") << QByteArray(R"(keepme token=S3CR3T[1] )");
    QTest::newRow("escaped json in text") << QByteArray(R"(keepme {\"token\":\"S3CR3T\"})");
    QTest::newRow("value was a key") << QByteArray(R"(keepme token:"token":"S3CR3T")");
    QTest::newRow("key that holds json") << QByteArray(R"({"{\"token\":\"S3CR3T\"}":1,"a":"keepme"})");
    QTest::newRow("authorization header") << QByteArray("keepme Authorization: Bearer S3CR3T");
    QTest::newRow("cookie pairs") << QByteArray("keepme=1; zortoken=S3CR3T; path=/");
    // A credential key inside the value of another one, its own value
    // reaching past that value.
    QTest::newRow("key as bare value") << QByteArray("keepme token=Cookie: S3CR3T");
    QTest::newRow("key at the end of a quoted value") << QByteArray(R"(keepme "token":"abc Cookie:"S3CR3T")");
    QTest::newRow("control characters, unbalanced quotes")
        << QByteArray("keepme {\"\x19{\"Token\":Cookie: S3CR3T\"A\",\"PAS6}WORD\"/:\"B:=)\"}");
    // Qt's reader takes raw NULs in keys, which its lookup by key then misses.
    static const char nulKeys[] = "{\"k\":\"keepme\",\"\0a\":1,\"\0\0Authorization=S3CR3T\":1}";
    QTest::newRow("keys holding NUL characters") << QByteArray(nulKeys, int(sizeof nulKeys) - 1);

    // Legal JSON and header forms, each with "keepme" under a key that is no
    // credential. Whitespace of every kind JSON allows around the colon:
    QTest::newRow("LF after colon") << QByteArray("{\"a\":\"keepme\",\"token\":\n\"S3CR3T\"}");
    QTest::newRow("CRLF after colon") << QByteArray("{\"a\":\"keepme\",\"token\":\r\n\"S3CR3T\"}");
    QTest::newRow("LF before colon") << QByteArray("{\"a\":\"keepme\",\"token\"\n:\"S3CR3T\"}");
    QTest::newRow("all whitespace kinds")
        << QByteArray("{\"a\":\"keepme\",\"token\" \t\r\n : \t\r\n \"S3CR3T\"}");
    QTest::newRow("LF before object value") << QByteArray("{\"a\":\"keepme\",\"psPwd\":\n{\"x\":\"S3CR3T\"}}");
    QTest::newRow("CRLF before array value") << QByteArray("{\"appKey\":\r\n[1,\"S3CR3T\"],\"a\":\"keepme\"}");
    QTest::newRow("folded header") << QByteArray("X-A: keepme\r\nAuthorization:\r\n\tBearer S3CR3T\r\n");
    // Keys spelt with \u escapes:
    QTest::newRow("key all escaped")
        << QByteArray(R"({"\u0074\u006f\u006b\u0065\u006e":"S3CR3T","a":"keepme"})");
    QTest::newRow("key partly escaped, upper-case hex")
        << QByteArray(R"({"t\u006Fk\u0065N" : "S3CR3T","a":"keepme"})");
    QTest::newRow("escaped key, LF after colon")
        << QByteArray("{\"a\":\"keepme\",\"\\u0070sPwd\":\n\"S3CR3T\"}");
    // JSON held in a string value, its whitespace escaped:
    QTest::newRow("escaped LF in nested json") << QByteArray(R"({"a":"keepme","data":"{\"token\":\n\"S3CR3T\"}"})");
    QTest::newRow("escaped CRLF and tab in nested json")
        << QByteArray(R"({"a":"keepme","data":"{\"token\"\r\n:\t\"S3CR3T\"}"})");
    QTest::newRow("\\u000a in nested json") << QByteArray(R"({"a":"keepme","data":"{\"token\":\u000a\"S3CR3T\"}"})");
    QTest::newRow("escaped key in nested json")
        << QByteArray(R"({"a":"keepme","data":"{\"\\u0074oken\":\"S3CR3T\"}"})");
    QTest::newRow("nested json cut short") << QByteArray(R"({"a":"keepme","data":"{\"token\":\n\"S3CR3T\""})");
    QTest::newRow("json in json in json")
        << QByteArray(R"({"a":"keepme","d":"{\"e\":\"{\\\"token\\\":\\n\\\"S3CR3T\\\"}\"}"})");
    // Repeated keys (refused by the reader, so masked as text):
    QTest::newRow("repeated object key, LF after colon")
        << QByteArray("{\"a\":{},\"a\":{},\"token\":\n\"S3CR3T\",\"k\":\"keepme\"}");
    QTest::newRow("repeated array key, escaped key, CRLF")
        << QByteArray("{\"a\":[],\"a\":[],\"\\u0074oken\"\r\n:\"S3CR3T\",\"k\":\"keepme\"}");
    QTest::newRow("repeated keys in nested json")
        << QByteArray(R"({"a":"keepme","d":"{\"r\":{},\"r\":{},\"token\":\r\n\"S3CR3T\"}"})");
    QTest::newRow("repeated credential key")
        << QByteArray(R"({"token":{"x":"S3CR3T"},"k":"keepme","token":"S3CR3T"})");
    // Cookie headers: every pair is a credential.
    QTest::newRow("cookie header, second pair") << QByteArray("Cookie: a=1; sid=S3CR3T\r\nX-A: keepme");
    QTest::newRow("cookie header, quoted value")
        << QByteArray("cookie:a=1;b=S3CR3T;c=\"S3CR3T\"\nX-A: keepme");
    QTest::newRow("set-cookie headers")
        << QByteArray("Set-Cookie: sid=S3CR3T; Path=/; HttpOnly\r\nSet-Cookie: lang=S3CR3T\r\nX-A: keepme");
    QTest::newRow("headers in a json string") << QByteArray(R"({"h":"Cookie: a=1; sid=S3CR3T\r\nX-A: keepme"})");
    QTest::newRow("headers in a json string, quoted value")
        << QByteArray(R"({"h":"Cookie: a=1; sid=\"S3CR3T\"; b=S3CR3T\r\nX-A: keepme"})");
    // Query strings percent-encoded inside a value:
    QTest::newRow("encoded query") << QByteArray(R"({"u":"https://h/x?a%3D1%26token%3DS3CR3T%26k%3Dkeepme"})");
    QTest::newRow("encoded query, lower-case hex")
        << QByteArray(R"({"u":"https://h/x?a%3d1%26access_token%3dS3CR3T%26k%3dkeepme"})");
    QTest::newRow("query encoded twice")
        << QByteArray(R"({"u":"https://h/x?r=a%253D1%2526token%253DS3CR3T%2526k%253Dkeepme"})");
}

void TstSecretMask::hostileBodiesNeverLeak()
{
    QFETCH(QByteArray, body);
    const QByteArray viaJson = maskSecretsInJson(body);
    const QString viaText = maskSecretsInText(QString::fromUtf8(body));
    QVERIFY2(!viaJson.contains("S3CR3T"), viaJson.constData());
    QVERIFY2(!viaText.contains("S3CR3T"), qPrintable(viaText));
    QVERIFY2(viaJson.contains("keepme"), viaJson.constData());
    QVERIFY2(viaText.contains("keepme"), qPrintable(viaText));
}

void TstSecretMask::longBodyIsMaskedWholeThenCut()
{
    // A reply longer than a log line: cut first, it is no longer JSON and the
    // credential object inside it would be left to the text fallback.
    const QJsonObject o{{"pad", QString(7600, 'p')},
                        {"zz", QJsonObject{{"token", QJsonObject{{"a", "S3CR3T1"}, {"b", "S3CR3T2"}}},
                                           {"tail", QString(500, 't')}, {"zzz", QString(1000, 'z')}}}};
    const QByteArray body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    QVERIFY(body.size() > 8192);
    const QByteArray logged = maskSecretsInJson(body).left(8192);
    QVERIFY2(!logged.contains("S3CR3T"), logged.right(200).constData());
    QVERIFY(logged.contains(R"("token":"******")"));
}

// The shapes on which Qt 5.15's reader loses memory are found; the harmless
// ones (a repeated scalar, the same key in two objects, text in strings) pass.
void TstSecretMask::repeatedContainerKeysAreFound_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("object then scalar") << QByteArray(R"({"a":{"b":1},"a":2})") << true;
    QTest::newRow("array then object") << QByteArray(R"({"a":[1,2],"x":0,"a":{}})") << true;
    QTest::newRow("nested") << QByteArray(R"({"d":{"a":[],"a":1}})") << true;
    QTest::newRow("escaped spelling") << QByteArray("{\"a\":{},\"\\u0061\":1}") << true;
    QTest::newRow("inside an array") << QByteArray(R"([1,{"k":{},"k":{}}])") << true;
    QTest::newRow("scalar then object") << QByteArray(R"({"a":1,"a":{"b":1}})") << false;
    QTest::newRow("repeated scalars") << QByteArray(R"({"a":1,"b":2,"a":3})") << false;
    QTest::newRow("same key, two objects") << QByteArray(R"([{"k":{}},{"k":{}}])") << false;
    QTest::newRow("in a string") << QByteArray(R"({"s":"{\"a\":{},\"a\":1}"})") << false;
    QTest::newRow("not json") << QByteArray("{{{\"a\":") << false;
}

void TstSecretMask::repeatedContainerKeysAreFound()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, found);
    QCOMPARE(zor::json::repeatsContainerKey(text), found);
    // Such a body is still masked, through the text path.
    if (found)
        QVERIFY(!maskSecretsInJson(text).isEmpty());
}

QTEST_GUILESS_MAIN(TstSecretMask)
#include "tst_secretmask.moc"
