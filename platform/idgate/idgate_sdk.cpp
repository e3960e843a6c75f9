#include "idgate_sdk.h"

#include "CurlPipe.h"
#include "IniSettings.h"

#include <QByteArray>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QStandardPaths>
#include <QUrl>

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> g_shutDown{false};

// The session of the last successful sign-in, for the change-password step.
// In memory only.
std::mutex g_sessionMutex;
QByteArray g_session;

struct Instance {
    int timeoutMs = 5000;
    std::mutex mutex;          // guards the fields below and every callback
    QThread *worker = nullptr;   // the transfer (a QCurlNetworkReply) or a plain thread
    bool isTransfer = false;
    bool used = false;
    bool destroyed = false;
    QByteArray route;
    idgate_callback callback = nullptr;
    void *user = nullptr;
};

bool ensureCurl()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = QCurlNetworkManager::initialize(); });
    return ok;
}

// The account service's origin; empty when it is missing or not https.
QString accountServiceBase()
{
    const QString file = QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
        + QStringLiteral("/zor_kx_student/setting.ini");
    const QString base =
        zor::settings::readIni(file, QStringLiteral("idgate"), QStringLiteral("baseUrl")).toString().trimmed();
    const QUrl url(base);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        return QString();
    return base.endsWith(QLatin1Char('/')) ? base.left(base.size() - 1) : base;
}

// The reply as the caller sees it: the sign-in session is kept here and
// taken out of the text.
QByteArray takeSession(const QByteArray &route, const QByteArray &body)
{
    if (route != "login" && route != "login_sms")
        return body;
    QJsonDocument doc = QJsonDocument::fromJson(body);
    QJsonObject reply = doc.object();
    QJsonObject data = reply.value(QLatin1String("data")).toObject();
    if (!data.contains(QLatin1String("session")))
        return body;
    {
        std::lock_guard<std::mutex> lock(g_sessionMutex);
        g_session = data.value(QLatin1String("session")).toString().toUtf8();
    }
    data.remove(QLatin1String("session"));
    reply.insert(QLatin1String("data"), data);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

void deliver(Instance *inst, int result, const QByteArray &reply, const QByteArray &error)
{
    std::lock_guard<std::mutex> lock(inst->mutex);
    if (inst->destroyed || !inst->callback)
        return;
    inst->callback(result, reply.constData(), reply.size(), error.constData(), inst->user);
}

int issue(void *handle, const char *route, const QJsonObject &body, bool argsOk, idgate_callback cb, void *user)
{
    auto *inst = static_cast<Instance *>(handle);
    if (!inst || !argsOk || !cb || g_shutDown)
        return -1;
    {
        std::lock_guard<std::mutex> lock(inst->mutex);
        if (inst->used || inst->destroyed)
            return -1;
        inst->used = true;
        inst->route = route;
        inst->callback = cb;
        inst->user = user;
    }

    const QString base = accountServiceBase();
    if (base.isEmpty() || !ensureCurl()) {
        // Still exactly one callback, from a worker thread of its own.
        QThread *worker = QThread::create([inst] {
            deliver(inst, IDGATE_ERR_CONFIG, QByteArray(),
                    QByteArrayLiteral("no https account service is configured ([idgate] baseUrl)"));
        });
        {
            std::lock_guard<std::mutex> lock(inst->mutex);
            inst->worker = worker;
        }
        worker->start();
        return 0;
    }

    QCurlNetworkRequest request;
    request.setUrl(QUrl(base + QStringLiteral("/idgate/api/") + QLatin1String(route)));
    request.setMethod(QStringLiteral("POST"));
    request.addHeader(QStringLiteral("Content-Type: application/json"));
    request.setData(QJsonDocument(body).toJson(QJsonDocument::Compact));
    request.setTimeout(inst->timeoutMs);
    request.setMaxBodySize(1024 * 1024);
    QCurlNetworkReply *reply = request.createReply();
    if (!reply)
        return -1;
    // Runs on the transfer's own thread, exactly once per run.
    QObject::connect(reply, &QCurlNetworkReply::finished, [inst, reply] {
        const int code = reply->errorCode();
        if (code != 0) {
            deliver(inst, IDGATE_ERR_TRANSPORT, QByteArray(), reply->errorMessage().toUtf8());
            return;
        }
        const QByteArray text = takeSession(inst->route, reply->body());
        deliver(inst, IDGATE_OK, text, QByteArray());
    });
    {
        std::lock_guard<std::mutex> lock(inst->mutex);
        inst->worker = reply;
        inst->isTransfer = true;
    }
    reply->start();
    return 0;
}

bool ok(const char *s) { return s != nullptr; }
QString str(const char *s) { return QString::fromUtf8(s); }

}  // namespace

extern "C" {

void *idgate_instance_init(void)
{
    if (g_shutDown)
        return nullptr;
    return new Instance;
}

int idgate_instance_set_timeout(void *handle, int timeout_ms)
{
    auto *inst = static_cast<Instance *>(handle);
    if (!inst)
        return -1;
    std::lock_guard<std::mutex> lock(inst->mutex);
    inst->timeoutMs = timeout_ms;
    return 0;
}

int idgate_login(void *handle, const char *account, const char *password, idgate_callback cb, void *user)
{
    return issue(handle, "login", {{"account", str(account)}, {"password", str(password)}},
                 ok(account) && ok(password), cb, user);
}

int idgate_login_sms(void *handle, const char *area_code, const char *phone, const char *sms_code,
                     idgate_callback cb, void *user)
{
    return issue(handle, "login_sms",
                 {{"area_code", str(area_code)}, {"phone", str(phone)}, {"sms_code", str(sms_code)}},
                 ok(area_code) && ok(phone) && ok(sms_code), cb, user);
}

int idgate_sms_send(void *handle, const char *area_code, const char *phone, idgate_callback cb, void *user)
{
    return issue(handle, "sms_send", {{"area_code", str(area_code)}, {"phone", str(phone)}},
                 ok(area_code) && ok(phone), cb, user);
}

int idgate_change_pass_set(void *handle, const char *password, idgate_callback cb, void *user)
{
    QByteArray session;
    {
        std::lock_guard<std::mutex> lock(g_sessionMutex);
        session = g_session;
    }
    return issue(handle, "change_pass_set",
                 {{"session", QString::fromUtf8(session)}, {"password", str(password)}}, ok(password), cb, user);
}

int idgate_update_token(void *handle, const char *token, idgate_callback cb, void *user)
{
    return issue(handle, "update_token", {{"token", str(token)}}, ok(token), cb, user);
}

int idgate_instance_destroy(void *handle)
{
    auto *inst = static_cast<Instance *>(handle);
    if (!inst)
        return -1;
    QThread *worker = nullptr;
    bool isTransfer = false;
    {
        // Waits for a callback in progress; none starts afterwards.
        std::lock_guard<std::mutex> lock(inst->mutex);
        inst->destroyed = true;
        worker = inst->worker;
        isTransfer = inst->isTransfer;
        inst->worker = nullptr;
    }
    if (worker) {
        // A transfer's destructor stops it and waits for its thread; a plain
        // worker only delivers and ends.
        if (!isTransfer)
            worker->wait();
        delete worker;
    }
    delete inst;
    return 0;
}

void idgate_sdk_fini(void)
{
    g_shutDown = true;
    std::lock_guard<std::mutex> lock(g_sessionMutex);
    g_session.clear();
}

}  // extern "C"
