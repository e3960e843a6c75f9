#include "StudentUpdate.h"

#include "DevService.h"
#include "RouteRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

using zor::dev::DevService;
using zor::http::Request;
using zor::http::Response;

namespace {

constexpr char kPackagePath[] = "/vivadazive/update/package.7z";
constexpr char kManifestPath[] = "/vivadazive/update/package.7z.sig";

QString offeredVersion(const QByteArray &appver)
{
    const QString fixed = qEnvironmentVariable("ZOR_DEV_UPDATE_VERSION");
    if (!fixed.isEmpty())
        return fixed;
    QStringList parts = QString::fromLatin1(appver).split('.');
    if (parts.size() != 4)
        return QStringLiteral("9.9.9.9");
    parts[3] = QString::number(parts[3].toInt() + 1);
    return parts.join('.');
}

struct Package {
    QString version;
    QByteArray body;
    QByteArray manifest;
};

// Packs and signs once per version with the build's tool and key.
Package &cache()
{
    static Package p;
    return p;
}

bool buildPackage(const DevService &service, const QString &version, Package *out, QString *error)
{
    Package &cache = ::cache();
    if (cache.version == version) {
        *out = cache;
        return true;
    }
    const QString app = service.options().appDir;
    // ZOR_DEV_UPDATE_SOURCE: another folder to offer as the new version.
    const QString source = qEnvironmentVariable("ZOR_DEV_UPDATE_SOURCE", app);
    const QString tool = app + QStringLiteral("/zor_update_sign");
    const QString key = QDir(app + QStringLiteral("/../update-keys")).absoluteFilePath(QStringLiteral("update_secret.key"));
    const QString work = service.options().stateDir + QStringLiteral("/update");
    QDir().mkpath(work);
    const QString pkg = work + QStringLiteral("/package.7z");
    QFile::remove(pkg);
    if (QProcess::execute(tool, {QStringLiteral("pack"), source, version, pkg}) != 0
        || QProcess::execute(tool, {QStringLiteral("sign"), key, pkg, version}) != 0) {
        *error = QStringLiteral("packing or signing failed (") + tool + QLatin1Char(')');
        return false;
    }
    QFile p(pkg), s(pkg + QStringLiteral(".sig"));
    if (!p.open(QIODevice::ReadOnly) || !s.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("package unreadable");
        return false;
    }
    cache = {version, p.readAll(), s.readAll()};
    *out = cache;
    return true;
}

}  // namespace

namespace zor::dev {

bool isStudentVersionRequest(const Request &req) { return req.header("channel") == "re_zor"; }

Response studentVersionReply(DevService &service, const Request &req)
{
    const QString type = qEnvironmentVariable("ZOR_DEV_UPDATE_TYPE");
    const int updateType = type == QLatin1String("silent") ? 0 : type == QLatin1String("optional") ? 1
                         : type == QLatin1String("forced") ? 2 : -1;
    QJsonObject data;
    if (updateType >= 0) {
        const QString version = offeredVersion(req.header("Appver"));
        Package p;
        QString error;
        if (!buildPackage(service, version, &p, &error))
            return Response::json(QJsonDocument(QJsonObject{{"errorcode", 500}, {"msg", error}}).toJson(QJsonDocument::Compact));
        QByteArray md5 = QCryptographicHash::hash(p.body, QCryptographicHash::Md5).toHex();
        if (qEnvironmentVariable("ZOR_DEV_UPDATE_BROKEN") == QLatin1String("md5"))
            md5 = QByteArray(32, '0');
        data = QJsonObject{{"version", version},
                           {"url", service.httpsBase() + QLatin1String(kPackagePath)},
                           {"packType", 1},
                           {"downloadmd5", QString::fromLatin1(md5)},
                           {"updateType", updateType},
                           {"updateMsg", QStringLiteral("1. 开发服务提供的更新")}};
    }
    return Response::json(QJsonDocument(QJsonObject{{"errorcode", 0}, {"data", data}}).toJson(QJsonDocument::Compact));
}

}  // namespace zor::dev

ZOR_DEV_ROUTES(studentUpdateRoutes)
{
    auto serve = [](bool manifest) {
        return [manifest](const Request &) {
            // The package of the last version answer.
            Package p = cache();
            if (p.version.isEmpty())
                return Response::text("no update offered", "text/plain; charset=utf-8", 404);
            const QString broken = qEnvironmentVariable("ZOR_DEV_UPDATE_BROKEN");
            QByteArray body = manifest ? p.manifest : p.body;
            if (!manifest && broken == QLatin1String("truncated"))
                body.chop(body.size() / 2);
            if (manifest && broken == QLatin1String("signature"))
                body.replace("signature ", "signature AAAA");
            return Response::text(body, "application/octet-stream");
        };
    };
    service.route("GET", QLatin1String(kPackagePath), serve(false));
    service.route("GET", QLatin1String(kManifestPath), serve(true));
}
