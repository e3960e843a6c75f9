#include "CurlPipe.h"
#include "QCurlNetworkReplyData.h"

#include <QDebug>
#include <atomic>

#include <curl/curl.h>

class QCurlNetworkManagerData : public QSharedData {
public:
    virtual ~QCurlNetworkManagerData() = default;
};

namespace {
// Set by the first successful initialize() and never cleared.
std::atomic<bool> g_initialized{false};
}

QCurlNetworkManager::QCurlNetworkManager(QObject *parent)
    : QObject(parent), d(new QCurlNetworkManagerData)
{
}

QCurlNetworkManager::~QCurlNetworkManager() = default;

bool QCurlNetworkManager::initialize()
{
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
        qWarning("curl_global_init failed.");
        return false;
    }
    curlpipe::setUpSharing();
    g_initialized = true;
    curlpipe::applicationFolder();  // settle it on the caller's thread
    return true;
}

void QCurlNetworkManager::cleanup()
{
    // Running transfers are stopped and waited for first: tearing libcurl
    // down under them is undefined.
    curlpipe::cleanupWhenIdle();
}

QCurlNetworkReply *QCurlNetworkManager::request(const QCurlNetworkRequest &request)
{
    if (!g_initialized) {
        qDebug("Must call QCurlNetworkManager::initialize first.");
        return nullptr;
    }
    return createRequest(request);
}

QCurlNetworkReply *QCurlNetworkManager::createRequest(const QCurlNetworkRequest &request)
{
    QCurlNetworkRequest copy(request);
    return copy.createReply();
}
