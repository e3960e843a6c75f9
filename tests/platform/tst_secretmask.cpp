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
    void keysAreJudgedByNormalisedName_data();
    void keysAreJudgedByNormalisedName();
    void headerAndUrlFormsNeverLeak_data();
    void headerAndUrlFormsNeverLeak();
    void headerListsInParsedJson();
    void worstShapesStayMasked_data();
    void worstShapesStayMasked();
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
    // Qt's reader refuses nesting past 1,024 levels: what lies deeper is not
    // kept (1 MB of brackets costs no more than its length), what lies
    // above still counts.
    QTest::newRow("repeat above deep nesting")
        << QByteArray(R"({"a":{},"a":1,"b":)") + QByteArray(2000, '[') + QByteArray(2000, ']') + "}" << true;
    QTest::newRow("repeat after deep nesting closed")
        << "[" + QByteArray(2000, '[') + QByteArray(2000, ']') + R"(,{"k":[],"k":2}])" << true;
    QTest::newRow("repeat deeper than the reader goes")
        << QByteArray(2000, '[') + R"({"k":{},"k":{}})" + QByteArray(2000, ']') << false;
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

namespace {

// The legal spellings of one key name: as it stands, case changed, written
// with \u escapes (all or some letters, once or as JSON held in a string
// writes them), percent-encoded (some letters, all, or encoded twice).
QString spelt(const QString &key, int how)
{
    QString out;
    for (int i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        const QString u = QStringLiteral("u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        QString pct;
        for (const char b : QString(c).toUtf8())
            pct += QStringLiteral("%%1").arg(uchar(b), 2, 16, QLatin1Char('0')).toUpper();
        switch (how) {
        case 0: out += c; break;
        case 1: out += c.toUpper(); break;
        case 2: out += c.toLower(); break;
        case 3: out += QLatin1Char('\\') + u; break;
        case 4: out += i % 2 ? QString(c) : QLatin1Char('\\') + u.toUpper().replace(0, 1, QLatin1Char('u')); break;
        case 5: out += i == 0 ? pct : QString(c); break;
        case 6: out += pct; break;
        case 7: out += QString(pct).replace(QLatin1String("%"), QLatin1String("%25")); break;
        }
    }
    return out;
}

const char *const kSpellings[] = {"plain", "upper", "lower", "\\u all", "\\u some", "%first", "%all", "%25all"};

}  // namespace

// A key is a credential when, with escapes and percent-encoding undone, case
// folded and only letters and digits kept, a credential word stands in it;
// every spelling of a key is judged alike, in every place a key stands.
void TstSecretMask::keysAreJudgedByNormalisedName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("spelling");
    QTest::addColumn<bool>("secret");
    const char *const secrets[] = {
        "token", "app-key", "X-Api-Key", "token ", "token[]", "user[password]", "token\u4ee4\u724c",
        "Proxy-Authorization", "x_auth_token", "client.secret", "PassPhrase", "private_key", "accessKey",
        "Set-Cookie", "db passwd", "oauth_signature", "credentials", "user pwd",
    };
    const char *const readable[] = {"author", "nickName", "planId", "authorName", "userName", "keyboard",
                                    "tokenCount x"};
    for (int how = 0; how < int(sizeof kSpellings / sizeof kSpellings[0]); ++how) {
        for (const char *k : secrets) {
            const QString key = QString::fromUtf8(k).replace(QLatin1String("\\u4ee4\\u724c"),
                                                             QString::fromUtf8("令牌"));
            QTest::addRow("%s, %s", k, kSpellings[how]) << key << how << true;
        }
        for (const char *k : readable)
            QTest::addRow("%s, %s", k, kSpellings[how]) << QString::fromLatin1(k) << how << false;
    }
}

void TstSecretMask::keysAreJudgedByNormalisedName()
{
    QFETCH(QString, key);
    QFETCH(int, spelling);
    QFETCH(bool, secret);
    // "tokenCount x" is readable only as a phrase of two words where a
    // space ends a key; it holds "token" as one key.
    const bool phrase = key.contains(QLatin1Char(' ')) && !secret;
    const QString k = spelt(key, spelling);
    if (!phrase)
        QCOMPARE(isSecretKey(k), secret);

    const QString jsonKey = QString(k).replace(QLatin1Char('"'), QLatin1String("\\\""));
    // Each place a key stands, with "S3CR3T" under it and "keepme" beside it.
    QStringList places = {
        QStringLiteral("{\"%1\":\"S3CR3T\",\"a\":\"keepme\"}").arg(jsonKey),
        QStringLiteral("{\"a\":\"keepme\",\"%1\" :\n 998877}").arg(jsonKey),
        QStringLiteral("{\"d\":\"{\\\"%1\\\":\\\"S3CR3T\\\"}\",\"a\":\"keepme\"}")
            .arg(QString(jsonKey).replace(QLatin1Char('\\'), QLatin1String("\\\\"))),
    };
    if (!key.contains(QLatin1Char(' ')))  // a query or header name holds no space
        places << QStringLiteral("https://h/p?a=keepme&%1=S3CR3T&b=2").arg(k)
               << QStringLiteral("X-A: keepme\r\n%1: S3CR3T\r\n").arg(k);
    for (const QString &text : places) {
        const QString value = text.contains(QLatin1String("S3CR3T")) ? QStringLiteral("S3CR3T")
                                                                       : QStringLiteral("998877");
        const QString viaText = maskSecretsInText(text);
        const QString viaJson = QString::fromUtf8(maskSecretsInJson(text.toUtf8()));
        QVERIFY2(viaText.contains(QLatin1String("keepme")), qPrintable(viaText));
        QVERIFY2(viaJson.contains(QLatin1String("keepme")), qPrintable(viaJson));
        if (phrase)
            continue;
        QVERIFY2(viaText.contains(value) != secret, qPrintable(text + QLatin1String(" -> ") + viaText));
        QVERIFY2(viaJson.contains(value) != secret, qPrintable(text + QLatin1String(" -> ") + viaJson));
    }
}

// Headers, addresses and header lists in the forms logs and clients write.
void TstSecretMask::headerAndUrlFormsNeverLeak_data()
{
    QTest::addColumn<QByteArray>("body");
    // Whatever follows Authorization: is the credential, whatever its scheme.
    for (const char *scheme : {"Bearer S3CR3T", "Token S3CR3T", "Negotiate S3CR3T", "Basic S3CR3T==",
                               "OAuth oauth_consumer_key=\"k\", oauth_signature=\"S3CR3T\"",
                               "Digest username=\"u\", response=\"S3CR3T\"", "S3CR3T", "Custom a b S3CR3T"}) {
        QTest::addRow("Authorization: %s", scheme)
            << "X-A: keepme\r\nAuthorization: " + QByteArray(scheme) + "\r\nX-B: keepme";
        QTest::addRow("proxy-authorization: %s", scheme)
            << "proxy-authorization:" + QByteArray(scheme) + "\nX-B: keepme";
        QTest::addRow("in a json string: %s", scheme)
            << R"({"h":"Authorization: )" + QByteArray(scheme).replace("\"", "\\\"") + R"(\r\nX-B: keepme"})";
    }
    // Folded continuation lines belong to their header.
    QTest::newRow("folded, space") << QByteArray("Authorization: Negotiate\r\n S3CR3T\r\nX-B: keepme");
    QTest::newRow("folded twice, tab") << QByteArray("Cookie: a=1;\n\tb=S3CR3T;\n\tc=S3CR3T\nX-B: keepme");
    QTest::newRow("folded api key") << QByteArray("X-Api-Key: part1\r\n S3CR3T\r\nX-B: keepme");
    QTest::newRow("folded in a json string")
        << QByteArray(R"({"h":"Authorization: Token\r\n\tS3CR3T\r\nX-B: keepme"})");
    QTest::newRow("empty header, value folded") << QByteArray("Authorization:\r\n  S3CR3T\r\nX-B: keepme");
    // JSON held in a string, at any depth, the value holding an escaped quote.
    QTest::newRow("escaped quote, depth 1") << QByteArray(R"({"d":"{\"token\":\"a\\\"S3CR3T\"}","k":"keepme"})");
    QTest::newRow("escaped quote, depth 2")
        << QByteArray(R"({"d":"{\"e\":\"{\\\"token\\\":\\\"a\\\\\\\"S3CR3T\\\"}\"}","k":"keepme"})");
    QTest::newRow("backslash then quote ends it, depth 1")
        << QByteArray(R"({"d":"{\"token\":\"S3CR3T\\\\\",\"k\":\"keepme\"}"})");
    QTest::newRow("single-quoted json in a string") << QByteArray(R"({"d":"{'token':'S3CR3T','k':'keepme'}"})");
    // Percent-encoded JSON in a query value.
    QTest::newRow("percent json") << QByteArray("https://h/p?d=%7B%22token%22%3A%22S3CR3T%22%7D&k=keepme");
    QTest::newRow("percent json, lower hex, spaces")
        << QByteArray("https://h/p?d=%7b%22psPwd%22%20%3a%20%22S3CR3T%22%7d&k=keepme");
    QTest::newRow("percent json, escaped quote")
        << QByteArray("https://h/p?d=%7B%22token%22%3A%22a%5C%22S3CR3T%22%7D&k=keepme");
    QTest::newRow("percent json, object value")
        << QByteArray("https://h/p?d=%7B%22token%22%3A%7B%22a%22%3A%22S3CR3T%22%7D%7D&k=keepme");
    QTest::newRow("percent json encoded twice")
        << QByteArray("https://h/p?r=x%3Fd%253D%257B%2522token%2522%253A%2522S3CR3T%2522%257D&k=keepme");
    QTest::newRow("percent json in a json string")
        << QByteArray(R"({"u":"https://h/p?d=%7B%22appKey%22%3A%22S3CR3T%22%7D","k":"keepme"})");
    // A password in an address's user information.
    QTest::newRow("userinfo") << QByteArray("GET http://keepme:S3CR3T@host/x");
    QTest::newRow("userinfo, https, port") << QByteArray("url=https://keepme:S3CR3T@host:8443/x?a=1");
    QTest::newRow("userinfo, upper-case scheme") << QByteArray("FTP://keepme:S3CR3T@host");
    QTest::newRow("userinfo in a json string") << QByteArray(R"({"u":"https://keepme:S3CR3T@host/"})");
    QTest::newRow("userinfo, encoded") << QByteArray("r=https%3A%2F%2Fkeepme%3AS3CR3T%40host%2F");
    QTest::newRow("userinfo, escaped slashes") << QByteArray(R"({"u":"https:\/\/keepme:S3CR3T@host"})");
    // Header lists.
    QTest::newRow("pair") << QByteArray(R"(["Authorization", "Bearer S3CR3T"], ["Accept", "keepme"])");
    QTest::newRow("flat list") << QByteArray(R"(["Accept","keepme","cookie","a=S3CR3T"])");
    QTest::newRow("pair in a json string") << QByteArray(R"({"h":"[[\"X-Api-Key\",\"S3CR3T\"]]","k":"keepme"})");
    QTest::newRow("name and value") << QByteArray(R"([{"name": "Cookie", "value": "a=S3CR3T"},{"name":"A","value":"keepme"}])");
    QTest::newRow("value before name") << QByteArray(R"([{"value":"S3CR3T","name":"Authorization"},{"name":"A","value":"keepme"}])");
    QTest::newRow("key and value, upper case") << QByteArray(R"({"Key":"X-API-KEY","Value":"S3CR3T","k":"keepme"})");
    // Text before the credential left a string, an escape or a header open.
    QTest::newRow("string left open before a key")
        << QByteArray(R"(keepme "ssie""user[password]":{"a":"S3CR3T","b":{"c":"S3CR3T"}})");
    QTest::newRow("deeper string left open before json in a string")
        << QByteArray(R"(keepme \"a\\\" "d":"{\"token\":\"a\\\"S3CR3T\"}")");
    QTest::newRow("percent signs before a header") << QByteArray("keepme %%44Cookie: S3CR3T");
    QTest::newRow("quoted cookie value, then a key and a line end")
        << QByteArray("keepme \"Cookie:\"sid=\"Authorization\":\n\"S3CR3T\"1");
    QTest::newRow("bare key, then a quote the text before opened")
        << QByteArray("keepme \"x\" y\"token\":\"S3CR3T\"");
    // Many passwords of addresses found inside one masked value: none is
    // written out before the value's own mask.
    QTest::newRow("addresses inside a masked value")
        << "keepme token:'S3CR3T " + QByteArray("http://u:p@h ").repeated(200) + "S3CR3T' k";
    QTest::newRow("name and value, number") << QByteArray("{\"name\":\"token\",\n\"value\":\n12345678,\"k\":\"keepme\",\"S3CR3T\":0}");
}

void TstSecretMask::headerAndUrlFormsNeverLeak()
{
    QFETCH(QByteArray, body);
    const QByteArray viaJson = maskSecretsInJson(body);
    const QString viaText = maskSecretsInText(QString::fromUtf8(body));
    for (const char *secret : {"S3CR3T", "12345678"}) {
        const bool planted = body.contains(secret) && !(qstrcmp(secret, "S3CR3T") == 0 && body.contains("\"S3CR3T\":0"));
        if (!planted)
            continue;
        QVERIFY2(!viaJson.contains(secret), viaJson.constData());
        QVERIFY2(!viaText.contains(QLatin1String(secret)), qPrintable(viaText));
    }
    QVERIFY2(viaJson.contains("keepme"), viaJson.constData());
    QVERIFY2(viaText.contains(QLatin1String("keepme")), qPrintable(viaText));
}

void TstSecretMask::headerListsInParsedJson()
{
    const QJsonValue v = QJsonDocument::fromJson(R"({"headers":[{"name":"Cookie","value":"a=S1"},
        {"name":"Accept","value":"keepme"},{"Value":"S2","Name":"X-Api-Key"}],
        "pairs":[["Authorization","Bearer S3"],["Accept","keepme"]],"author":"keepme"})")
                             .object();
    const QByteArray out = QJsonDocument(maskSecrets(v).toObject()).toJson(QJsonDocument::Compact);
    for (const char *secret : {"S1", "S2", "S3"})
        QVERIFY2(!out.contains(secret), out.constData());
    QCOMPARE(out.count("keepme"), 3);
}

// Inputs of the shapes that cost most, large: every credential in them
// stays masked and the text around stays (time is measured in the
// benchmarks; a quadratic pass shows here as a test that does not end).
void TstSecretMask::worstShapesStayMasked_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QByteArray>("tail");
    const QByteArray tail = R"("token":"S3CR3T","k":"keepme"})";
    QTest::newRow("key chain") << QByteArray(R"("token":)") << QByteArray(R"("S3CR3T"} {"k":"keepme"})");
    QTest::newRow("escaped key chain") << QByteArray(R"(\"token\":)") << QByteArray(R"(\"S3CR3T\"} "k":"keepme")");
    QTest::newRow("percent key chain") << QByteArray("%22token%22%3A") << QByteArray("%22S3CR3T%22 k=keepme");
    QTest::newRow("deep objects") << QByteArray(R"({"a":)") << tail;
    // Never closed: masked to the end.
    QTest::newRow("deep credential objects") << QByteArray(R"({"token":)") << QByteArray(R"("S3CR3T"}})");
    QTest::newRow("backslash run") << QByteArray("\\") << QByteArray(R"( {"token":"S3CR3T","k":"keepme"})");
    QTest::newRow("quote levels") << QByteArray(R"("\"\\\")") << QByteArray("\n{\"token\":\"S3CR3T\",\"k\":\"keepme\"}");
    QTest::newRow("short pairs") << QByteArray("a=1&token=x&") << QByteArray("token=S3CR3T&k=keepme");
    QTest::newRow("long cookie line") << QByteArray("b=2; ") << QByteArray("sid=S3CR3T\r\nX-A: keepme");
}

void TstSecretMask::worstShapesStayMasked()
{
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, tail);
    QByteArray body = QTest::currentDataTag() == QByteArray("long cookie line") ? "Cookie: " : "";
    body += unit.repeated(512 * 1024 / unit.size());
    body += tail;
    const QByteArray viaJson = maskSecretsInJson(body);
    const QString viaText = maskSecretsInText(QString::fromUtf8(body));
    QVERIFY(!viaJson.contains("S3CR3T"));
    QVERIFY(!viaText.contains(QLatin1String("S3CR3T")));
    if (tail.contains("keepme")) {
        QVERIFY2(viaJson.endsWith(tail.mid(tail.indexOf("keepme"))), viaJson.right(100).constData());
        QVERIFY(viaText.endsWith(QString::fromUtf8(tail.mid(tail.indexOf("keepme")))));
    }
}

QTEST_GUILESS_MAIN(TstSecretMask)
#include "tst_secretmask.moc"
