#include "SessionDispatcher.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QJsonDocument>
#include <QMutex>
#include <QTimer>
#include <QVariant>

#include <atomic>

namespace {

std::atomic<quint64> g_nextId{0};

// Request id -> the dispatcher that issued it. The library's callback looks
// its dispatcher up here under the lock; a dispatcher going away removes its
// ids under the same lock, so a late callback never reaches freed memory.
QMutex &registryMutex()
{
    static QMutex m;
    return m;
}
QHash<quint64, SessionDispatcher *> &registry()
{
    static QHash<quint64, SessionDispatcher *> r;
    return r;
}

QMutex g_instanceMutex;
SessionDispatcher *g_instance = nullptr;
bool g_instanceGone = false;

void *toUser(quint64 id) { return reinterpret_cast<void *>(static_cast<quintptr>(id)); }
quint64 fromUser(void *user) { return static_cast<quint64>(reinterpret_cast<quintptr>(user)); }

}  // namespace

SessionDispatcher::Library SessionDispatcher::realLibrary()
{
    return Library{idgate_instance_init, idgate_instance_set_timeout, idgate_login, idgate_login_sms,
                   idgate_sms_send, idgate_change_pass_set, idgate_update_token, idgate_instance_destroy,
                   idgate_sdk_fini};
}

SessionDispatcher::SessionDispatcher(const Library &library, int refreshIntervalMs, QObject *parent)
    : QObject(parent), m_lib(library), m_refresh(new QTimer(this))
{
    m_refresh->setInterval(refreshIntervalMs);
    connect(m_refresh, &QTimer::timeout, this, &SessionDispatcher::onRefreshTimeout);
    connect(this, &SessionDispatcher::process_callback, this, &SessionDispatcher::on_process_callback);
}

SessionDispatcher::~SessionDispatcher()
{
    cancelRequests();
    if (m_lib.sdkFini)
        m_lib.sdkFini();
    m_refresh->stop();
}

SessionDispatcher *SessionDispatcher::instance()
{
    QMutexLocker lock(&g_instanceMutex);
    if (!g_instance && !g_instanceGone) {
        g_instance = new SessionDispatcher;
        if (QCoreApplication::instance())
            qAddPostRoutine(&SessionDispatcher::destroyInstance);
    }
    return g_instance;
}

void SessionDispatcher::destroyInstance()
{
    SessionDispatcher *gone = nullptr;
    {
        QMutexLocker lock(&g_instanceMutex);
        gone = g_instance;
        g_instance = nullptr;
        g_instanceGone = true;
    }
    delete gone;
}

bool SessionDispatcher::refreshRunning() const { return m_refresh->isActive(); }

void SessionDispatcher::libraryCallback(int result, const char *reply, int replyLen, const char *error, void *user)
{
    const QByteArray data(reply ? reply : "", reply ? qMax(0, replyLen) : 0);
    const QByteArray errorText(error ? error : "");
    QMutexLocker lock(&registryMutex());
    SessionDispatcher *d = registry().value(fromUser(user), nullptr);
    if (d)
        emit d->process_callback(result, data, errorText, user);  // queued to d's thread
}

template <typename Call>
bool SessionDispatcher::issue(ushort mark, Call call)
{
    void *handle = m_lib.instanceInit();
    if (!handle) {
        qWarning() << "idgate_instance_init fail!";
        return false;
    }
    m_lib.setTimeout(handle, kRequestTimeoutMs);
    const quint64 id = ++g_nextId;
    m_pending.append(Request{id, handle, mark});
    {
        QMutexLocker lock(&registryMutex());
        registry().insert(id, this);
    }
    if (call(handle, toUser(id)) == -1) {
        if (mark == MarkLogin || mark == MarkLoginSms)
            qWarning() << "Sdk Verification Login Parameter Error!";
        else
            qWarning() << "Sdk Verification Sms Send Parameter Error!";
        for (int i = 0; i < m_pending.size(); ++i)
            if (m_pending.at(i).id == id)
                m_pending.removeAt(i);
        {
            QMutexLocker lock(&registryMutex());
            registry().remove(id);
        }
        m_lib.instanceDestroy(handle);
        return false;
    }
    return true;
}

bool SessionDispatcher::login(const QByteArray &account, const QByteArray &password)
{
    return issue(MarkLogin, [&](void *h, void *user) {
        return m_lib.login(h, account.constData(), password.constData(), &libraryCallback, user);
    });
}

bool SessionDispatcher::loginSms(const QByteArray &areaCode, const QByteArray &phone, const QByteArray &smsCode)
{
    return issue(MarkLoginSms, [&](void *h, void *user) {
        return m_lib.loginSms(h, areaCode.constData(), phone.constData(), smsCode.constData(), &libraryCallback, user);
    });
}

bool SessionDispatcher::smsSend(const QByteArray &areaCode, const QByteArray &phone)
{
    return issue(MarkSmsSend, [&](void *h, void *user) {
        return m_lib.smsSend(h, areaCode.constData(), phone.constData(), &libraryCallback, user);
    });
}

bool SessionDispatcher::changePassSet(const QByteArray &value)
{
    return issue(MarkChangePassSet, [&](void *h, void *user) {
        return m_lib.changePassSet(h, value.constData(), &libraryCallback, user);
    });
}

bool SessionDispatcher::updateToken(const QByteArray &token)
{
    if (!m_refresh->isActive()) {
        m_refresh->start();
        m_token = token;
    }
    return issue(MarkUpdateToken, [&](void *h, void *user) {
        return m_lib.updateToken(h, token.constData(), &libraryCallback, user);
    });
}

void SessionDispatcher::onRefreshTimeout() { updateToken(m_token); }

void SessionDispatcher::cancelRequests()
{
    const QList<Request> pending = m_pending;
    m_pending.clear();
    {
        QMutexLocker lock(&registryMutex());
        for (const Request &r : pending)
            registry().remove(r.id);
    }
    // Destroying a handle waits for a callback in progress; the lock above is
    // not held here, so that callback can finish.
    for (const Request &r : pending)
        if (r.handle)
            m_lib.instanceDestroy(r.handle);
}

void SessionDispatcher::on_process_callback(int ret, QByteArray data, QByteArray error_str, void *user_data)
{
    if (!user_data)
        return;
    const quint64 id = fromUser(user_data);
    int index = -1;
    for (int i = 0; i < m_pending.size(); ++i)
        if (m_pending.at(i).id == id)
            index = i;
    if (index < 0)
        return;  // cancelled
    const Request request = m_pending.at(index);
    qDebug() << "idgate_sdk log: " << ret << error_str << request.mark;

    const QJsonObject object = QJsonDocument::fromJson(data).object();
    const int errcode = object.value(QLatin1String("errcode")).toVariant().toInt();
    const QString errmsg = object.value(QLatin1String("errmsg")).toString();
    if (errcode >= 11100 && errcode <= 11199)
        emit loginError(errcode, errmsg);
    if (request.mark != MarkUpdateToken) {
        emit requestResult(ret, request.mark, object);
    } else if (errcode == 0 && ret == 0) {
        const QByteArray token =
            object.value(QLatin1String("data")).toObject().value(QLatin1String("quo_token")).toString().toUtf8();
        if (!token.isEmpty() && token != m_token) {
            m_token = token;
            emit updateQuoToken(token);
        }
    }

    // A slot above may have cancelled everything: look the record up again.
    for (int i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).id == id) {
            m_pending.removeAt(i);
            {
                QMutexLocker lock(&registryMutex());
                registry().remove(id);
            }
            m_lib.instanceDestroy(request.handle);
            break;
        }
    }
}
