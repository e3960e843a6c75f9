// Runs a GET over CurlPipe for each URL argument and prints one line
// "<errorCode> <httpCode> <body>" per request; before every request after
// the first it waits for a line on its standard input, so that a test can
// change the application folder in between. The tests copy it into a folder
// of their own, so that its application folder (where the CA bundle is
// looked up) is theirs alone.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "CurlPipe.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2 || !QCurlNetworkManager::initialize())
        return 2;
    QCurlNetworkManager manager;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            char line[64];
            if (!std::fgets(line, sizeof line, stdin))
                return 4;
        }
        QCurlNetworkRequest request;
        request.setUrl(QUrl(QString::fromLocal8Bit(argv[i])));
        request.setTimeout(10000);
        QCurlNetworkReply *reply = manager.request(request);
        QEventLoop loop;
        QObject::connect(reply, &QCurlNetworkReply::finished, &loop, [&] {
            std::printf("%d %d %s\n", reply->errorCode(), reply->httpCode(), reply->body().constData());
            std::fflush(stdout);
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, [&] { loop.exit(3); });
        reply->start();
        const int rc = loop.exec();
        reply->wait();
        delete reply;
        if (rc != 0)
            return rc;
    }
    QCurlNetworkManager::cleanup();
    return 0;
}
