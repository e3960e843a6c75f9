// The classroom's own updater and its playback-record request.
//
// Version answer: "/clientversion/Version/getCurrentVersion". The run
// variable ZOR_DEV_CLASSROOM_UPDATE_VERSION names the offered version (unset:
// the classroom's own, so nothing is offered). The offered build is the
// programs' folder (or ZOR_DEV_CLASSROOM_UPDATE_SOURCE):
//   /clientversion/p/setup.7z(.sig)                           full package, signed
//   /clientversion/p/zor_teacher_live_v<ver>/zor_teacher_live_v<ver>.dat(.sig)
//                                                              signed file list
//   /clientversion/p/zor_teacher_live_v<ver>/<path><name>      its files
// Signed with the build's development key (update-keys/ beside the programs'
// folder) by zor_update_sign.

#include "DevService.h"
#include "RouteRegistry.h"
#include "ServicePaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using zor::dev::DevService;
using zor::http::Request;
using zor::http::Response;

namespace {

constexpr char kVersionPath[] = "/clientversion/Version/getCurrentVersion";
constexpr char kFiles[] = "/clientversion/p/";

QString offered() { return qEnvironmentVariable("ZOR_DEV_CLASSROOM_UPDATE_VERSION", QStringLiteral("1.6.7.0")); }
QString source(const DevService &s) { return qEnvironmentVariable("ZOR_DEV_CLASSROOM_UPDATE_SOURCE", s.options().appDir); }

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes `body` to the work folder and signs it; returns the manifest.
QByteArray sign(const DevService &service, const QString &name, const QByteArray &body)
{
    const QString app = service.options().appDir;
    const QString work = service.options().stateDir + QStringLiteral("/classroom-update");
    QDir().mkpath(work);
    const QString file = work + QLatin1Char('/') + name;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(body) != body.size())
        return {};
    f.close();
    const QString key = QDir(app + QStringLiteral("/../update-keys")).absoluteFilePath(QStringLiteral("update_secret.key"));
    if (QProcess::execute(app + QStringLiteral("/zor_update_sign"), {QStringLiteral("sign"), key, file, offered()}) != 0)
        return {};
    return readFile(file + QStringLiteral(".sig"));
}

QByteArray fileList(const DevService &service)
{
    const QDir root(source(service));
    QJsonArray list;
    QDirIterator it(root.path(), QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        const int slash = rel.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash < 0 ? QStringLiteral("/") : QLatin1Char('/') + rel.left(slash) + QLatin1Char('/');
        const QByteArray body = readFile(path);
        list.append(QJsonObject{{"path", folder},
                                {"name", QString::fromLatin1(rel.mid(slash + 1).toUtf8().toHex())},
                                {"size", body.size()},
                                {"md5", QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex())},
                                {"sha256", QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex())}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QByteArray package(const DevService &service)
{
    const QString app = service.options().appDir;
    const QString pkg = service.options().stateDir + QStringLiteral("/classroom-update/setup.7z");
    QDir().mkpath(QFileInfo(pkg).path());
    QFile::remove(pkg);
    if (QProcess::execute(app + QStringLiteral("/zor_update_sign"), {QStringLiteral("pack"), source(service), offered(), pkg}) != 0)
        return {};
    return readFile(pkg);
}

}  // namespace

ZOR_DEV_ROUTES(classroomUpdateRoutes)
{
    service.route("POST", kVersionPath, [&service](const Request &) {
        const QJsonObject data{{"version_name", offered()},
                               {"download_url", service.serviceUrl(QStringLiteral("/clientversion/p/setup.7z"))},
                               {"note", QStringLiteral("开发服务提供的课堂更新")}};
        return Response::json(QJsonDocument(QJsonObject{{"code", 0}, {"data", data}}).toJson(QJsonDocument::Compact));
    });

    service.routePrefix("GET", kFiles, [&service](const Request &req) {
        const QString rest = req.path.mid(int(qstrlen(kFiles)));
        const QString dir = QStringLiteral("zor_teacher_live_v") + offered() + QLatin1Char('/');
        const QString list = dir + QStringLiteral("zor_teacher_live_v") + offered() + QStringLiteral(".dat");
        QByteArray body;
        if (rest == QLatin1String("setup.7z")) {
            body = package(service);
        } else if (rest == QLatin1String("setup.7z.sig")) {
            const QByteArray pkg = package(service);
            body = pkg.isEmpty() ? QByteArray() : sign(service, QStringLiteral("setup.7z"), pkg);
        } else if (rest == list) {
            body = fileList(service);
        } else if (rest == list + QStringLiteral(".sig")) {
            body = sign(service, QStringLiteral("list.dat"), fileList(service));
        } else if (rest.startsWith(dir) && !rest.contains(QLatin1String(".."))) {
            const QString path = source(service) + QLatin1Char('/') + rest.mid(dir.size());
            if (!QFileInfo(path).isFile())
                return Response::text("not found", "text/plain; charset=utf-8", 404);
            return Response::text(readFile(path), "application/octet-stream");
        } else {
            return Response::text("not found", "text/plain; charset=utf-8", 404);
        }
        if (body.isEmpty())
            return Response::text("not available", "text/plain; charset=utf-8", 503);
        return Response::text(body, "application/octet-stream");
    });

    // The lesson's playback record.
    service.route("POST", zor::dev::paths::kGeneratePlayback, [](const Request &req) {
        const QJsonObject body = QJsonDocument::fromJson(req.body).object();
        if (body.value("planId").toInt() <= 0)
            return DevService::failure(400, 400, "no plan id");
        return Response::json(R"({"code":0,"msg":"ok"})");
    });
}
