#include "ReplayDataDownLoader.h"

#include "CurlHttpDownLoader.h"
#include "NetworkHelper.h"
#include "ReadRelayData.h"
#include "Utils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QUrl>

namespace replay {

namespace {
int g_retryBaseMs = 3000;
}

int ReplayDataDownLoader::retryDelayMs(int retry)
{
    return g_retryBaseMs * qMax(1, retry);
}

void ReplayDataDownLoader::setRetryBaseMs(int ms)
{
    g_retryBaseMs = ms;
}

QString ReplayDataDownLoader::cacheFolder()
{
    QString home;
    if (!Utils::getHomeDir(home))
        return QString();
    const QString folder = home + QStringLiteral("/ZorCache/1v1playback/");
    if (!QDir().mkpath(folder)) {
        qWarning() << "[ReplayDataDownLoader] cannot make" << folder;
        return QString();
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qInfo() << "[ReplayDataDownLoader] cache folder" << folder;
    return folder;
}

QString ReplayDataDownLoader::localPath(const QString &folder, const QString &stamp, int index, const QString &url)
{
    const QString segment = QUrl(url).path().section(QLatin1Char('/'), -1);
    QString name;
    for (const QChar c : segment) {
        const ushort u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                           || u == '.' || u == '-' || u == '_';
        name += plain ? c : QLatin1Char('_');
    }
    // "." and ".." alone would name a folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("data");
    QString dir = folder;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + stamp + QLatin1Char('_') + QString::number(index) + QLatin1Char('_') + name.left(100);
}

bool ReplayDataDownLoader::acceptableUrl(const QString &url)
{
    return zor::network::NetworkHelper::isSecureServiceUrl(url);
}

ReplayDataDownLoader::ReplayDataDownLoader(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<DataResource>("DataResource");
    m_retryTimer.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the waits are promised in full.
    m_retryTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        const int i = m_retryTask;
        m_retryTask = -1;
        if (i >= 0 && i < m_tasks.size() && m_tasks.at(i).state == Downloading)
            start(i);
        else
            startNextTask();
    });
}

ReplayDataDownLoader::~ReplayDataDownLoader() = default;

void ReplayDataDownLoader::addTasks(const QVector<DataResource> &tasks)
{
    if (!m_curl) {
        m_curl = new CurlHttpDownLoader(this);
        connect(m_curl, &CurlHttpDownLoader::progress, this, &ReplayDataDownLoader::onCurlProgress);
        connect(m_curl, &CurlHttpDownLoader::curlFinished, this, &ReplayDataDownLoader::onCurlFinished);
    }
    m_retryTimer.stop();
    m_retryTask = -1;
    m_tasks = tasks;
    for (DataResource &t : m_tasks)
        if (t.state == Waiting)
            refuse(t);
    // A transfer of the old queue still running reports first; the queue
    // goes on from there.
    if (!m_running)
        startNextTask();
}

bool ReplayDataDownLoader::refuse(DataResource &t)
{
    QString why;
    if (t.md5.trimmed().isEmpty())
        why = QStringLiteral("no md5");
    else if (!acceptableUrl(t.url))
        why = QStringLiteral("address outside the service");
    else if (t.localPath.isEmpty() || QDir::isRelativePath(t.localPath))
        why = QStringLiteral("no data folder to save it in");
    if (why.isEmpty())
        return false;
    qWarning() << "[ReplayDataDownLoader] task" << t.index << "refused:" << why;
    t.state = Failed;
    t.retries = kMaxRetries;
    return true;
}

void ReplayDataDownLoader::start(int i)
{
    DataResource &t = m_tasks[i];
    t.state = Downloading;
    m_running = true;
    // Held while writing to what the reader accepts; a stalled file fails
    // after the stall window and the queue goes on with the next one.
    m_curl->setLimits(DownloadLimits::atMost(ReadRelayData::maxFileBytes()));
    m_curl->download(t.url, t.localPath, false);
}

void ReplayDataDownLoader::startNextTask()
{
    qDebug() << "ReplayDataDownLoader::startNextTask start next";
    if (m_running || m_retryTimer.isActive())
        return;
    for (int i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks.at(i).state == Waiting) {
            start(i);
            return;
        }
    }
    for (int i = 0; i < m_tasks.size(); ++i) {
        DataResource &t = m_tasks[i];
        if (t.state == Failed && t.retries < kMaxRetries) {
            t.state = Downloading;
            ++t.retries;
            m_retryTask = i;
            m_retryTimer.start(retryDelayMs(t.retries));
            return;
        }
    }
    qInfo() << "[ReplayDataDownLoader] task all finish";
}

void ReplayDataDownLoader::onCurlProgress(int) {}

void ReplayDataDownLoader::onCurlFinished(int code, QString dstPath)
{
    qInfo() << "ReplayDataDownLoader::onCurlFinished download finished:" << code << dstPath;
    m_running = false;
    QVector<DataResource> done;
    for (DataResource &t : m_tasks) {
        if (t.localPath != dstPath)
            continue;
        if (code == 0 && Utils::compareFileMd5(dstPath, t.md5)) {
            t.state = Done;
            done.append(t);
        } else {
            if (code == 0) {
                qWarning() << "[ReplayDataDownLoader] Check md5 faild->" << t.md5;
                QFile::remove(dstPath);
            }
            t.state = Failed;
            if (t.retries >= kMaxRetries)
                qWarning() << "[ReplayDataDownLoader] giving up" << t.index << "after" << t.retries << "retries";
        }
    }
    // Receivers may replace the queue: report after the walk over it.
    for (const DataResource &t : qAsConst(done))
        emit downloadDataResourse(t);
    startNextTask();
}

}  // namespace replay
