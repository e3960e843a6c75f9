#pragma once
// Shared state of a reply: the request copy it runs and the results.

#include "CurlPipe.h"

#include <QBuffer>
#include <QSharedData>
#include <QStringList>
#include <atomic>
#include <memory>

typedef void CURL;

namespace curlpipe {
// The running program's folder (where a CA bundle may lie); empty without a
// QCoreApplication. Safe from any thread.
QString applicationFolder();

// libcurl's global tear-down must not run under a transfer: stops every
// running transfer, waits for them to leave libcurl (bounded), then calls
// curl_global_cleanup. Transfers that start meanwhile wait until it is done.
// False when a transfer did not stop in time; libcurl then stays set up.
bool cleanupWhenIdle();

// Creates the process's libcurl share handle (connections, DNS answers and
// TLS sessions shared by every reply, whatever its thread) once libcurl is
// set up. Called by QCurlNetworkManager::initialize().
void setUpSharing();
}

class QCurlNetworkReplyData : public QSharedData {
public:
    explicit QCurlNetworkReplyData(const QCurlNetworkRequestData &req);
    // Copies every field; the body buffer stays shared between the copies and
    // goes away with the last of them.
    QCurlNetworkReplyData(const QCurlNetworkReplyData &other);
    virtual ~QCurlNetworkReplyData();

    enum Timing { NameLookup, Connect, AppConnect, PreTransfer, StartTransfer, Total, Redirect, TimingCount };

    QCurlNetworkRequestData request;
    QStringList responseCookies;
    CURL *handle = nullptr;               // owned by run(), set only while it works
    std::shared_ptr<QBuffer> body;
    std::atomic<bool> cancel{false};
    std::atomic<bool> timingValid{false};
    int errorCode = 0;
    QString errorMessage;
    int httpCode = 0;
    double timings[TimingCount] = {};
    // Set when the reply object is destroyed mid-transfer (the thread can be
    // joined instead of outliving its object) or libcurl is torn down.
    std::atomic<bool> abort{false};
    bool bodyTooLarge = false;            // the transfer stopped at request.maxBodySize
};
