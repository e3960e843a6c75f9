// Runs one GET over CurlPipe and prints "<errorCode> <httpCode> <body>".
// The tests copy it into a folder of their own, so that its application
// folder (where the CA bundle is looked up) is theirs alone.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "CurlPipe.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2 || !QCurlNetworkManager::initialize())
        return 2;
    QCurlNetworkRequest request;
    request.setUrl(QUrl(QString::fromLocal8Bit(argv[1])));
    request.setTimeout(10000);
    QCurlNetworkManager manager;
    QCurlNetworkReply *reply = manager.request(request);
    QObject::connect(reply, &QCurlNetworkReply::finished, &app, [&] {
        std::printf("%d %d %s\n", reply->errorCode(), reply->httpCode(), reply->body().constData());
        app.quit();
    });
    QTimer::singleShot(20000, &app, [&] { app.exit(3); });
    reply->start();
    const int rc = app.exec();
    delete reply;
    QCurlNetworkManager::cleanup();
    return rc;
}
