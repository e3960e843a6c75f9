// Stands in for the log uploader: records its arguments and what arrived on
// its standard input to $UPLOADER_RECORD, then stays up $UPLOADER_HOLD ms.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    const QByteArray input = in.readAll();
    const QJsonObject record{{"args", QJsonArray::fromStringList(app.arguments().mid(1))},
                             {"stdin", QString::fromUtf8(input)}};
    QFile out(QString::fromLocal8Bit(qgetenv("UPLOADER_RECORD")));
    if (out.open(QIODevice::WriteOnly | QIODevice::Append))
        out.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
    out.close();
    QThread::msleep(qgetenv("UPLOADER_HOLD").toULong());
    return 0;
}
