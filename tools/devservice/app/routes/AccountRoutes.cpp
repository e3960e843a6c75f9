// Accounts of the native sign-in: the account library's routes (password and
// SMS sign-in, SMS codes, setting a password, token refresh), the service's
// sign-in token request and the class-code entry.
//
// Test accounts:
//   "zor1234567" (typed "1234567"), password "abc123456", phone 13812345678
//   "zor7654321", password "abc123456": frozen (errcode 11034)
//   13900000000: SMS sign-in only, no password yet (is_password 0)
// An SMS code is printed to this service's output (there is no phone here).
// The class code is the lesson value "classCode" ("K7Q2" by default); three
// wrong codes start a lock (30 s, growing by 30 s with each further one).
// Request bodies of these routes never reach the request log.

#include "DevService.h"
#include "RouteRegistry.h"
#include "ServicePaths.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <memory>

using zor::dev::DevService;
using zor::http::Request;
using zor::http::Response;

namespace {

struct Account {
    QString account;
    QString password;   // empty: none set yet
    QString phone;
    int uid = 0;
    QString realname;
    bool frozen = false;
};

struct Accounts {
    QList<Account> list;
    QHash<QString, QString> smsCodes;     // phone -> code
    QHash<QString, int> signInCodes;      // one-time sign-in code -> uid
    QHash<QString, int> sessions;         // library session -> uid
    QHash<QString, int> tokens;           // issued account token -> uid
    int wrongClassCodes = 0;
    qint64 lockedUntilMs = 0;

    Account *byAccount(const QString &a)
    {
        for (Account &x : list)
            if (!a.isEmpty() && x.account == a)
                return &x;
        return nullptr;
    }
    Account *byPhone(const QString &p)
    {
        for (Account &x : list)
            if (!p.isEmpty() && x.phone == p)
                return &x;
        return nullptr;
    }
    Account *byUid(int uid)
    {
        for (Account &x : list)
            if (x.uid == uid)
                return &x;
        return nullptr;
    }
};

QString randomText(int hexDigits)
{
    QString out;
    while (out.size() < hexDigits)
        out += QString::number(QRandomGenerator::system()->generate64(), 16);
    return out.left(hexDigits);
}

Response reply(int errcode, const QString &errmsg, const QJsonObject &data = {})
{
    QJsonObject o{{"errcode", errcode}, {"errmsg", errmsg}};
    if (!data.isEmpty())
        o.insert("data", data);
    return Response::json(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QJsonObject body(const Request &req) { return QJsonDocument::fromJson(req.body).object(); }

// A successful sign-in: a one-time code for the token request and the
// library's session for the change-password step.
QJsonObject signedIn(Accounts &a, const Account &who)
{
    const QString code = randomText(24);
    const QString session = randomText(32);
    a.signInCodes.insert(code, who.uid);
    a.sessions.insert(session, who.uid);
    return QJsonObject{{"code", code}, {"session", session}, {"is_password", who.password.isEmpty() ? 0 : 1}};
}

}  // namespace

ZOR_DEV_ROUTES(accountRoutes)
{
    namespace p = zor::dev::paths;
    auto a = std::make_shared<Accounts>();
    a->list = {
        {"zor1234567", "abc123456", "13812345678", 10001, QStringLiteral("测试学生"), false},
        {"zor7654321", "abc123456", "13712345678", 10003, QStringLiteral("冻结学生"), false},
        {"", "", "13900000000", 10002, QStringLiteral("新学生"), false},
    };
    a->list[1].frozen = true;

    service.hideBodiesUnder(p::kAccountBase);
    service.hideBodiesUnder(p::kLoginToken);
    service.hideBodiesUnder(p::kClassCode);
    DevService::writeClientSettings("idgate", {{"baseUrl", service.httpsBase()}});

    service.route("POST", QString(p::kAccountBase) + "/login", [a](const Request &req) {
        const QJsonObject b = body(req);
        Account *who = a->byAccount(b.value("account").toString());
        if (who && who->frozen)
            return reply(11034, QStringLiteral("账号已冻结，请联系客服"));
        if (!who || who->password.isEmpty() || who->password != b.value("password").toString())
            return reply(11033, QStringLiteral("手机号或密码错误"));
        return reply(0, "ok", signedIn(*a, *who));
    });

    service.route("POST", QString(p::kAccountBase) + "/sms_send", [a](const Request &req) {
        const QJsonObject b = body(req);
        const QString phone = b.value("phone").toString();
        if (b.value("area_code").toString() != QLatin1String("86") || phone.size() != 11)
            return reply(11010, QStringLiteral("手机号格式错误"));
        const QString code = QString::number(100000 + QRandomGenerator::system()->bounded(900000));
        a->smsCodes.insert(phone, code);
        qInfo().noquote() << "[devservice] SMS code for" << phone << ":" << code;
        return reply(0, "ok");
    });

    service.route("POST", QString(p::kAccountBase) + "/login_sms", [a](const Request &req) {
        const QJsonObject b = body(req);
        const QString phone = b.value("phone").toString();
        const QString code = b.value("sms_code").toString();
        if (code.isEmpty() || a->smsCodes.value(phone) != code)
            return reply(11020, QStringLiteral("验证码错误"));
        a->smsCodes.remove(phone);
        Account *who = a->byPhone(phone);
        if (!who) {
            a->list.append(Account{"", "", phone, 20000 + a->list.size(), QStringLiteral("新学生"), false});
            who = &a->list.last();
        }
        if (who->frozen)
            return reply(11034, QStringLiteral("账号已冻结，请联系客服"));
        return reply(0, "ok", signedIn(*a, *who));
    });

    service.route("POST", QString(p::kAccountBase) + "/change_pass_set", [a](const Request &req) {
        const QJsonObject b = body(req);
        Account *who = a->byUid(a->sessions.value(b.value("session").toString(), -1));
        const QString password = b.value("password").toString();
        if (!who)
            return reply(11040, QStringLiteral("请先登录"));
        if (password.size() < 6 || password.size() > 20)
            return reply(11041, QStringLiteral("密码为6-20位"));
        who->password = password;
        return reply(0, "ok");
    });

    service.route("POST", QString(p::kAccountBase) + "/update_token", [a](const Request &req) {
        const QString token = body(req).value("token").toString();
        const int uid = a->tokens.value(token, -1);
        if (uid < 0)
            return reply(11101, QStringLiteral("登录已过期，请重新登录"));
        a->tokens.remove(token);
        const QString fresh = randomText(40);
        a->tokens.insert(fresh, uid);
        return reply(0, "ok", QJsonObject{{"quo_token", fresh}});
    });

    // The service's sign-in token for a one-time code of the account library.
    service.route("POST", p::kLoginToken, [a](const Request &req) {
        const QString code = body(req).value("code").toString();
        Account *who = a->byUid(a->signInCodes.take(code));
        if (code.isEmpty() || !who)
            return reply(11050, QStringLiteral("登录码无效"));
        const QString token = randomText(40);
        a->tokens.insert(token, who->uid);
        return reply(0, "ok",
                     QJsonObject{{"quo_token", token},
                                 {"uid", who->uid},
                                 {"realname", who->realname},
                                 {"nickname", ""},
                                 {"name", who->account.isEmpty() ? who->phone : who->account},
                                 {"sex", "1"},
                                 {"grade_id", 3},
                                 {"avatar_path", ""},
                                 {"psim", QJsonObject{{"ps_id", QString("ps%1").arg(who->uid)}, {"ps_pwd", randomText(12)}}}});
    });

    service.route("POST", p::kClassCode, [a, &service](const Request &req) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (a->lockedUntilMs > now)
            return reply(0, "locked", QJsonObject{{"lock_time", int((a->lockedUntilMs - now + 999) / 1000)}});
        const QJsonObject b = body(req);
        QString expected = service.lesson().values().value("classCode").toString();
        if (expected.isEmpty())
            expected = QStringLiteral("K7Q2");
        if (b.value("code").toString().compare(expected, Qt::CaseInsensitive) == 0
            && b.value("role").toString() == QLatin1String("student")) {
            a->wrongClassCodes = 0;
            return reply(0, "ok",
                         QJsonObject{{"access_token", service.lesson().token()},
                                     {"course_id", service.lesson().planId()},
                                     {"course_type", 1}});
        }
        if (++a->wrongClassCodes >= 3) {
            const int seconds = 30 * (a->wrongClassCodes - 2);
            a->lockedUntilMs = now + seconds * 1000;
            return reply(0, "locked", QJsonObject{{"lock_time", seconds}});
        }
        return DevService::failure(400, 400, "invalid class code");
    });
}
