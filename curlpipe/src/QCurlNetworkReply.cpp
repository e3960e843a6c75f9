#include "QCurlNetworkReplyData.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QTimerEvent>
#include <QWaitCondition>

#include <algorithm>

#include <curl/curl.h>
#include <sys/stat.h>
#include <vector>

QCurlNetworkReplyData::QCurlNetworkReplyData(const QCurlNetworkRequestData &req)
    : request(req),
      body(std::make_shared<QBuffer>())
{
    body->open(QIODevice::ReadWrite);
}

QCurlNetworkReplyData::QCurlNetworkReplyData(const QCurlNetworkReplyData &other)
    : QSharedData(other),
      request(other.request),
      responseCookies(other.responseCookies),
      handle(other.handle),
      body(other.body),
      cancel(other.cancel.load()),
      timingValid(other.timingValid.load()),
      errorCode(other.errorCode),
      errorMessage(other.errorMessage),
      httpCode(other.httpCode)
{
    std::copy(std::begin(other.timings), std::end(other.timings), std::begin(timings));
}

QCurlNetworkReplyData::~QCurlNetworkReplyData() = default;

namespace curlpipe {

QString applicationFolder()
{
    // QCoreApplication caches the path unguarded: ask it once, under a lock.
    static QMutex mutex;
    static QString folder;
    QMutexLocker lock(&mutex);
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    return folder;
}

}  // namespace curlpipe

namespace {

// Transfers inside libcurl right now, so that the global tear-down can stop
// them first. Never destroyed: reply threads may still end during exit.
struct Transfers {
    QMutex mutex;
    QWaitCondition changed;
    QSet<QCurlNetworkReplyData *> running;
    bool tearingDown = false;
};

Transfers &transfers()
{
    static Transfers *t = new Transfers;
    return *t;
}

// How long the tear-down waits for stopped transfers; libcurl looks at the
// stop flag at least once a second.
constexpr int kStopBoundMs = 5000;

// Registers one transfer for as long as it uses libcurl.
class RunningTransfer {
public:
    explicit RunningTransfer(QCurlNetworkReplyData *data) : m_data(data)
    {
        Transfers &t = transfers();
        QMutexLocker lock(&t.mutex);
        while (t.tearingDown)
            t.changed.wait(&t.mutex);
        t.running.insert(m_data);
    }
    ~RunningTransfer()
    {
        Transfers &t = transfers();
        QMutexLocker lock(&t.mutex);
        t.running.remove(m_data);
        t.changed.wakeAll();
    }
    RunningTransfer(const RunningTransfer &) = delete;
    RunningTransfer &operator=(const RunningTransfer &) = delete;

private:
    QCurlNetworkReplyData *m_data;
};

// What every reply shares: libcurl's connection cache, DNS cache and TLS
// session cache in one share handle, with a lock per kind of data as libcurl
// asks for it. Lives from initialize() to the global tear-down; replies that
// start while no share exists work alone.
struct Sharing {
    QMutex handleMutex;  // guards `share` itself
    CURLSH *share = nullptr;
    int setUps = 0;  // follows libcurl's own count of global set-ups
    QMutex locks[CURL_LOCK_DATA_LAST];
};

Sharing &sharing()
{
    static Sharing *s = new Sharing;
    return *s;
}

void lockShared(CURL *, curl_lock_data data, curl_lock_access, void *)
{
    sharing().locks[data < CURL_LOCK_DATA_LAST ? data : 0].lock();
}

void unlockShared(CURL *, curl_lock_data data, void *)
{
    sharing().locks[data < CURL_LOCK_DATA_LAST ? data : 0].unlock();
}

// One global tear-down, with no transfer running (the tear-down holds them
// back): the last one closes the shared connections with the share handle.
void releaseSharing()
{
    Sharing &s = sharing();
    QMutexLocker lock(&s.handleMutex);
    if (s.setUps > 0)
        --s.setUps;
    if (s.setUps == 0 && s.share && curl_share_cleanup(s.share) == CURLSHE_OK)
        s.share = nullptr;
}

CURLSH *sharedHandle()
{
    Sharing &s = sharing();
    QMutexLocker lock(&s.handleMutex);
    return s.share;
}

// Easy handles of ended transfers, reset to libcurl's defaults and kept for
// later replies on any thread: a new handle costs its own set-up and
// libcurl's internal transfer loop with its wake-up socket pair every time.
// curl_easy_reset drops every option of the earlier request; what it keeps
// (the share, an unused cookie store, the internal loop) carries nothing of
// that request, since the cookie engine is never started.
struct HandlePool {
    QMutex mutex;
    std::vector<CURL *> idle;
};

// More idle handles than this are cleaned up instead of kept.
constexpr size_t kIdleHandles = 8;

HandlePool &handlePool()
{
    static HandlePool *p = new HandlePool;
    return *p;
}

CURL *takeHandle()
{
    HandlePool &p = handlePool();
    {
        QMutexLocker lock(&p.mutex);
        if (!p.idle.empty()) {
            CURL *curl = p.idle.back();
            p.idle.pop_back();
            return curl;
        }
    }
    return curl_easy_init();
}

void giveBackHandle(CURL *curl)
{
    curl_easy_reset(curl);
    HandlePool &p = handlePool();
    {
        QMutexLocker lock(&p.mutex);
        if (p.idle.size() < kIdleHandles) {
            p.idle.push_back(curl);
            return;
        }
    }
    curl_easy_cleanup(curl);
}

// With no transfer running: the kept handles go before the share handle
// they are attached to and before libcurl's global tear-down.
void releaseHandles()
{
    HandlePool &p = handlePool();
    std::vector<CURL *> idle;
    {
        QMutexLocker lock(&p.mutex);
        idle.swap(p.idle);
    }
    for (CURL *curl : idle)
        curl_easy_cleanup(curl);
}

// The reply's thread runs no event loop of its own (run() is one blocking
// transfer): this small event dispatcher spares every reply thread the
// set-up of Qt's default one (a main context, a wake-up descriptor and its
// sources). It still serves what a receiver connected directly to
// finished() may do on that thread: posted events and timers, also in an
// event loop it runs there, and timers that move with their object to
// another thread (QTimer::singleShot to a receiver elsewhere). Socket
// notifiers are not served on a reply thread.
class TransferThreadDispatcher : public QAbstractEventDispatcher {
public:
    bool processEvents(QEventLoop::ProcessEventsFlags flags) override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_woken = false;
            m_interrupted = false;
        }
        emit awake();
        QCoreApplication::sendPostedEvents();
        bool handled = activateTimers(flags);
        if (handled || !(flags & QEventLoop::WaitForMoreEvents))
            return handled;

        emit aboutToBlock();
        {
            QMutexLocker lock(&m_mutex);
            const qint64 wait = nextTimerWait();
            if (!m_woken && !m_interrupted) {
                if (wait < 0)
                    m_wake.wait(&m_mutex);
                else
                    m_wake.wait(&m_mutex, QDeadlineTimer(wait));
            }
        }
        emit awake();
        QCoreApplication::sendPostedEvents();
        handled = activateTimers(flags);
        return handled;
    }
    bool hasPendingEvents() override { return false; }
    void registerSocketNotifier(QSocketNotifier *) override
    {
        qWarning("CurlPipe: socket notifiers are not served on a reply's thread.");
    }
    void unregisterSocketNotifier(QSocketNotifier *) override {}
    void registerTimer(int timerId, int interval, Qt::TimerType type, QObject *object) override
    {
        m_timers.append({TimerInfo(timerId, interval, type), object, QDeadlineTimer(interval, type)});
    }
    bool unregisterTimer(int timerId) override
    {
        for (int i = 0; i < m_timers.size(); ++i) {
            if (m_timers[i].info.timerId == timerId) {
                m_timers.removeAt(i);
                return true;
            }
        }
        return false;
    }
    bool unregisterTimers(QObject *object) override
    {
        const int before = m_timers.size();
        m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                      [object](const Timer &t) { return t.object == object; }),
                       m_timers.end());
        return m_timers.size() != before;
    }
    QList<TimerInfo> registeredTimers(QObject *object) const override
    {
        QList<TimerInfo> list;
        for (const Timer &t : m_timers)
            if (t.object == object)
                list.append(t.info);
        return list;
    }
    int remainingTime(int timerId) override
    {
        for (const Timer &t : qAsConst(m_timers))
            if (t.info.timerId == timerId)
                return int(qMax<qint64>(0, t.due.remainingTime()));
        return -1;
    }
    void wakeUp() override
    {
        QMutexLocker lock(&m_mutex);
        m_woken = true;
        m_wake.wakeAll();
    }
    void interrupt() override
    {
        QMutexLocker lock(&m_mutex);
        m_interrupted = true;
        m_wake.wakeAll();
    }
    void flush() override {}

private:
    struct Timer {
        TimerInfo info;
        QObject *object;
        QDeadlineTimer due;
    };

    // Milliseconds until the next timer is due; -1 without timers.
    qint64 nextTimerWait() const
    {
        qint64 wait = -1;
        for (const Timer &t : m_timers) {
            const qint64 left = qMax<qint64>(0, t.due.remainingTime());
            if (wait < 0 || left < wait)
                wait = left;
        }
        return wait;
    }

    // Sends a timer event for every timer that is due, each once a call.
    bool activateTimers(QEventLoop::ProcessEventsFlags flags)
    {
        if (flags & QEventLoop::X11ExcludeTimers)
            return false;
        QList<int> due;
        for (const Timer &t : qAsConst(m_timers))
            if (t.due.hasExpired())
                due.append(t.info.timerId);
        for (int id : qAsConst(due)) {
            // A receiver may have stopped or started timers meanwhile.
            auto it = std::find_if(m_timers.begin(), m_timers.end(),
                                   [id](const Timer &t) { return t.info.timerId == id; });
            if (it == m_timers.end())
                continue;
            it->due = QDeadlineTimer(it->info.interval, it->info.timerType);
            QObject *object = it->object;
            QTimerEvent event(id);
            QCoreApplication::sendEvent(object, &event);
        }
        return !due.isEmpty();
    }

    // Timers belong to this thread alone, like any event dispatcher's;
    // the mutex guards the wake-up state, which other threads set.
    QList<Timer> m_timers;
    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_woken = false;
    bool m_interrupted = false;
};

}  // namespace

void curlpipe::setUpSharing()
{
    Sharing &s = sharing();
    QMutexLocker lock(&s.handleMutex);
    ++s.setUps;
    if (s.share)
        return;
    CURLSH *share = curl_share_init();
    if (!share) {
        qWarning("curl_share_init failed; every transfer opens its own connection.");
        return;
    }
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lockShared);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlockShared);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    s.share = share;
}

bool curlpipe::cleanupWhenIdle()
{
    Transfers &t = transfers();
    QMutexLocker lock(&t.mutex);
    t.tearingDown = true;
    for (QCurlNetworkReplyData *data : qAsConst(t.running))
        data->abort = true;
    const QDeadlineTimer deadline(kStopBoundMs);
    while (!t.running.isEmpty() && t.changed.wait(&t.mutex, deadline)) {
    }
    const bool idle = t.running.isEmpty();
    if (idle) {
        releaseHandles();
        releaseSharing();
        curl_global_cleanup();
    }
    else
        qWarning("QCurlNetworkManager::cleanup: %d transfer(s) still running; libcurl left set up.",
                 int(t.running.size()));
    t.tearingDown = false;
    t.changed.wakeAll();
    return idle;
}

namespace {

size_t writeBodyCallback(char *ptr, size_t size, size_t count, void *userdata)
{
    const size_t bytes = size * count;
    auto *data = static_cast<QCurlNetworkReplyData *>(userdata);
    QBuffer *buffer = data->body.get();
    const qint64 limit = data->request.maxBodySize;
    if (limit > 0 && buffer->size() + qint64(bytes) > limit) {
        data->bodyTooLarge = true;
        return 0;
    }
    if (buffer->write(ptr, qint64(bytes)) != qint64(bytes))
        return 0;  // libcurl turns a short count into CURLE_WRITE_ERROR
    return bytes;
}

int abortCallback(void *userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool> *>(userdata)->load() ? 1 : 0;
}

// The CA bundle shipped in the application folder, as PEM text for libcurl;
// a DER file holding one certificate is wrapped into PEM. Empty when absent,
// in which case libcurl's own trust store applies.
QByteArray readCaBundle(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    if (content.isEmpty() || content.contains("-----BEGIN"))
        return content;
    QByteArray pem = "-----BEGIN CERTIFICATE-----\n";
    const QByteArray b64 = content.toBase64();
    for (int i = 0; i < b64.size(); i += 64)
        pem += b64.mid(i, 64) + '\n';
    pem += "-----END CERTIFICATE-----\n";
    return pem;
}

// The bundle is read once per process and again only when the file changes
// (another time stamp, size or file, or it appears or goes away). One stat
// call a request tells.
QByteArray applicationCaBundle()
{
    struct Cache {
        QMutex mutex;
        QString folder;
        QByteArray path;          // folder + "/ca-bundle.crt", local 8-bit
        bool valid = false;
        bool exists = false;
        struct timespec modified = {};
        off_t size = -1;
        ino_t inode = 0;
        QByteArray pem;
    };
    static Cache *cache = new Cache;

    const QString folder = curlpipe::applicationFolder();
    if (folder.isEmpty())
        return {};
    QMutexLocker lock(&cache->mutex);
    if (folder != cache->folder) {
        cache->folder = folder;
        cache->path = QFile::encodeName(folder + QStringLiteral("/ca-bundle.crt"));
        cache->valid = false;
    }
    struct stat st;
    const bool exists = ::stat(cache->path.constData(), &st) == 0;
    if (!exists)
        st = {};
    const bool same = cache->valid && cache->exists == exists && cache->size == st.st_size
        && cache->inode == st.st_ino && cache->modified.tv_sec == st.st_mtim.tv_sec
        && cache->modified.tv_nsec == st.st_mtim.tv_nsec;
    if (!same) {
        cache->pem = exists ? readCaBundle(QFile::decodeName(cache->path)) : QByteArray();
        cache->exists = exists;
        cache->modified = st.st_mtim;
        cache->size = exists ? st.st_size : -1;
        cache->inode = st.st_ino;
        cache->valid = true;
    }
    return cache->pem;
}

struct SlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

bool appendLine(Slist &list, const QByteArray &line)
{
    curl_slist *grown = curl_slist_append(list.get(), line.constData());
    if (!grown)
        return false;
    list.release();
    list.reset(grown);
    return true;
}

}  // namespace

QCurlNetworkReply::QCurlNetworkReply(QCurlNetworkRequestData &data)
    : QThread(nullptr), d(new QCurlNetworkReplyData(data))
{
    setEventDispatcher(new TransferThreadDispatcher);
}

QCurlNetworkReply::QCurlNetworkReply(const QCurlNetworkReply &other)
    : QThread(nullptr), d(other.d)
{
    setEventDispatcher(new TransferThreadDispatcher);
}

QCurlNetworkReply::~QCurlNetworkReply()
{
    if (isRunning())
        d->abort = true;
    // Also a thread past run() but still ending (after finished(), which
    // may have brought its owner here) is waited for: it deletes its event
    // dispatcher on the way out. One never started still holds it.
    if (wait())
        delete eventDispatcher();
}

void QCurlNetworkReply::detachData()
{
    // A running transfer writes into the data it started with: never swap it
    // under the transfer's feet.
    if (d->ref.loadRelaxed() > 1 && !isRunning())
        d.detach();
}

QByteArray QCurlNetworkReply::body()
{
    detachData();
    return d->body->readAll();
}

int QCurlNetworkReply::errorCode()
{
    detachData();
    return d->errorCode;
}

QString QCurlNetworkReply::errorMessage()
{
    detachData();
    return d->errorMessage;
}

int QCurlNetworkReply::httpCode()
{
    detachData();
    return d->httpCode;
}

bool QCurlNetworkReply::getTimeAnalysis(QJsonValue &value)
{
    detachData();
    if (!d->timingValid)
        return false;
    const double *t = d->timings;
    using D = QCurlNetworkReplyData;
    value = QJsonObject{
        {QStringLiteral("dnsLookUpTime"), t[D::NameLookup]},
        {QStringLiteral("tcpConnectTime"), t[D::Connect]},
        {QStringLiteral("sslConnectTime"), t[D::AppConnect]},
        {QStringLiteral("preTransferTime"), t[D::PreTransfer]},
        {QStringLiteral("startTransferTime"), t[D::StartTransfer]},
        {QStringLiteral("totalTime"), t[D::Total]},
        {QStringLiteral("redirectTime"), t[D::Redirect]},
    };
    return true;
}

void QCurlNetworkReply::cancelRequest()
{
    detachData();
    d->cancel = true;
}

bool QCurlNetworkReply::isCancel()
{
    detachData();
    return d->cancel;
}

void QCurlNetworkReply::run()
{
    QCurlNetworkReplyData *data = d.data();
    const QCurlNetworkRequestData &req = data->request;

    if (!req.url.isValid()) {
        qDebug() << "Invalid URL:" << req.url.toString();
        // Callers learn that a transfer has ended only from finished(), so an
        // unusable URL ends like any other failed transfer.
        data->errorCode = CURLE_URL_MALFORMAT;
        data->errorMessage = QString::fromLocal8Bit(curl_easy_strerror(CURLE_URL_MALFORMAT));
        emit finished();
        return;
    }

    std::unique_ptr<RunningTransfer> running(new RunningTransfer(data));
    CURL *curl = takeHandle();
    if (!curl) {
        data->errorCode = CURLE_FAILED_INIT;
        data->errorMessage = QString::fromLocal8Bit(curl_easy_strerror(CURLE_FAILED_INIT));
        running.reset();
        emit finished();
        return;
    }
    data->handle = curl;

    // Peer and host name verification keep libcurl's defaults (on).
    const QByteArray url = req.url.toString().toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Transfers run on many threads at once; signals must stay untouched.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBodyCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, data);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &data->abort);
    // Connections left open by earlier replies (on any thread) are reused.
    if (CURLSH *share = sharedHandle())
        curl_easy_setopt(curl, CURLOPT_SHARE, share);

    // Shared with the cache; libcurl reads it in place during the transfer.
    QByteArray caBundle = applicationCaBundle();
    if (!caBundle.isEmpty()) {
        curl_blob blob{const_cast<char *>(caBundle.constData()), size_t(caBundle.size()), CURL_BLOB_NOCOPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    }

    if (req.timeout > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(req.timeout));

    Slist headers;
    bool listsOk = true;
    if (req.headersEnabled) {
        for (const QString &line : req.headers)
            listsOk = listsOk && appendLine(headers, line.toLocal8Bit());
        if (headers)
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    }

    QByteArray cookie;
    if (req.needCookie && !req.cookies.isEmpty()) {
        cookie = req.cookies.join(QLatin1Char(';')).toLatin1();
        curl_easy_setopt(curl, CURLOPT_COOKIE, cookie.constData());
    }

    if (req.method != QLatin1String("GET") && !req.body.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.constData());
    }

    const CURLcode result = listsOk ? curl_easy_perform(curl) : CURLE_OUT_OF_MEMORY;
    if (result == CURLE_WRITE_ERROR && data->bodyTooLarge) {
        data->errorMessage = QStringLiteral("reply larger than %1 bytes").arg(req.maxBodySize);
    } else if (result != CURLE_OK) {
        data->errorMessage = QString::fromLocal8Bit(curl_easy_strerror(result));
    } else {
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        data->httpCode = int(code);
    }
    data->errorCode = int(result);

    data->body->seek(0);

    curl_slist *cookies = nullptr;
    const CURLcode cookieResult = curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &cookies);
    if (cookieResult != CURLE_OK) {
        qDebug() << "Curl curl_easy_getinfo failed:" << curl_easy_strerror(cookieResult);
    } else {
        data->responseCookies.clear();
        for (curl_slist *c = cookies; c; c = c->next)
            data->responseCookies.append(QString::fromLatin1(c->data));
        curl_slist_free_all(cookies);
    }

    static const CURLINFO timingInfo[QCurlNetworkReplyData::TimingCount] = {
        CURLINFO_NAMELOOKUP_TIME, CURLINFO_CONNECT_TIME, CURLINFO_APPCONNECT_TIME,
        CURLINFO_PRETRANSFER_TIME, CURLINFO_STARTTRANSFER_TIME, CURLINFO_TOTAL_TIME,
        CURLINFO_REDIRECT_TIME};
    for (int i = 0; i < QCurlNetworkReplyData::TimingCount; ++i) {
        double seconds = 0;
        curl_easy_getinfo(curl, timingInfo[i], &seconds);
        data->timings[i] = seconds;
    }
    data->timingValid = true;

    // The handle goes back reset before the lists it points to are freed.
    data->handle = nullptr;
    giveBackHandle(curl);
    headers.reset();
    running.reset();

    emit finished();
}
