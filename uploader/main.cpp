// KXUploader: reads its argument object from standard input (never from the
// command line, which other users can see) and uploads the logs it names.
// Exit code 0 only when every file was accepted.

#include "LogUploader.h"
#include "NetworkHelper.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QJsonDocument>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Trusts the application folder's CA bundle as the other programs do.
    zor::network::NetworkHelper::initialize();
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = in.read(1024 * 1024);
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject()) {
        qWarning("[uploader] the argument object on standard input is not JSON");
        return 2;
    }
    zor::upload::LogUploader uploader(zor::upload::makePlan(doc.object(), QDate::currentDate()));
    QObject::connect(&uploader, &zor::upload::LogUploader::finished, &app, [](bool ok) { QCoreApplication::exit(ok ? 0 : 1); });
    uploader.start();
    return app.exec();
}
