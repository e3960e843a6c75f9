// A 200 MB update package: download and proof (transfer program + MD5,
// SHA-256 and signature) against the bare transfer program plus sha256sum,
// and the checked unpacking against a bare libarchive read loop. Ratios are
// printed at the end.
#include "CurlHttpDownLoader.h"
#include "PackageCheck.h"
#include "SafeUnpack.h"

#include "HttpServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// 200 MB; ZOR_BENCH_PACKAGE_MB sets another size (a loaded machine).
const qint64 kSize = qEnvironmentVariableIsSet("ZOR_BENCH_PACKAGE_MB")
                         ? qBound(1, qEnvironmentVariableIntValue("ZOR_BENCH_PACKAGE_MB"), 1000) * (qint64(1) << 20)
                         : 200ll << 20;
QString g_url, g_manifestPath, g_archive;
QTemporaryDir *g_dir = nullptr;
QByteArray g_pk, g_md5;
double g_ours = 0, g_bare = 0, g_unpackOurs = 0, g_unpackBare = 0;

void BM_DownloadAndProve(benchmark::State &state)
{
    const QString dst = g_dir->filePath("dl.bin");
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CurlHttpDownLoader loader;
        QEventLoop loop;
        int code = 1;
        QObject::connect(&loader, &CurlHttpDownLoader::curlFinished, &loop, [&](int c, QString) { code = c; loop.quit(); });
        loader.download(g_url, dst, false);
        loop.exec();
        QFile m(g_manifestPath);
        m.open(QIODevice::ReadOnly);
        QString why;
        if (code != 0 || !PackageCheck::verify(dst, m.readAll(), {"1.0.0.1", g_md5, g_pk}, &why))
            state.SkipWithError("download or proof failed");
        g_ours = clock.elapsed();
    }
}

void BM_CurlPlusSha256sum(benchmark::State &state)
{
    const QString dst = g_dir->filePath("bare.bin");
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (QProcess::execute(CurlHttpDownLoader::programPath(), {"-s", "-f", "-o", dst, g_url}) != 0
            || QProcess::execute("sha256sum", {dst}) != 0)
            state.SkipWithError("bare download failed");
        g_bare = clock.elapsed();
    }
}

void BM_SafeUnpack(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        const QString into = g_dir->filePath(QStringLiteral("install%1").arg(n++));
        QDir().mkpath(into);
        QElapsedTimer clock;
        clock.start();
        QString why;
        if (!SafeUnpack::install(g_archive, into, "1.0.0.1", "f0", &why))
            state.SkipWithError("unpack failed");
        g_unpackOurs = clock.elapsed();
        QDir(into).removeRecursively();
    }
}

void BM_BareLibarchive(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        archive *a = archive_read_new();
        archive_read_support_format_7zip(a);
        archive_read_open_filename(a, QFile::encodeName(g_archive).constData(), 64 * 1024);
        archive_entry *e;
        QByteArray buf(256 * 1024, Qt::Uninitialized);
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
            if (archive_entry_filetype(e) != AE_IFREG)
                continue;
            QFile out(g_dir->filePath("bare-" + QString::fromUtf8(archive_entry_pathname(e)).replace('/', '_')));
            out.open(QIODevice::WriteOnly);
            la_ssize_t r;
            while ((r = archive_read_data(a, buf.data(), size_t(buf.size()))) > 0)
                out.write(buf.constData(), r);
        }
        archive_read_free(a);
        g_unpackBare = clock.elapsed();
    }
}

}  // namespace

BENCHMARK(BM_DownloadAndProve)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CurlPlusSha256sum)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SafeUnpack)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareLibarchive)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;

    // Package body: incompressible bytes, as a real program folder mostly is.
    QByteArray body(int(kSize), Qt::Uninitialized);
    QRandomGenerator rng(7);
    rng.fillRange(reinterpret_cast<quint32 *>(body.data()), int(kSize / 4));
    const QString pkg = dir.filePath("pkg.bin");
    QFile f(pkg);
    f.open(QIODevice::WriteOnly);
    f.write(body);
    f.close();
    QByteArray sk;
    PackageCheck::makeKeyPair(&g_pk, &sk);
    g_md5 = QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex();
    g_manifestPath = dir.filePath("pkg.bin.sig");
    QFile m(g_manifestPath);
    m.open(QIODevice::WriteOnly);
    m.write(PackageCheck::makeManifest(pkg, "1.0.0.1", sk));
    m.close();

    // The package as an archive of 20 files under "1.0.0.1/", the first the program.
    QList<SafeUnpack::Entry> entries{{"1.0.0.1", SafeUnpack::Entry::Dir, {}, {}, 0755}};
    for (int i = 0; i < 20; ++i)
        entries.append({QStringLiteral("1.0.0.1/f%1").arg(i), SafeUnpack::Entry::File,
                        body.mid(i * (kSize / 20), kSize / 20), {}, i == 0 ? 0755 : 0644});
    g_archive = dir.filePath("pkg.7z");
    if (!SafeUnpack::writeArchive(g_archive, entries))
        return 1;
    entries.clear();

    QThread serverThread;
    auto *server = new zor::http::Server;
    server->route("GET", "/pkg", [body](const zor::http::Request &) {
        return zor::http::Response::text(body, "application/octet-stream");
    });
    if (!server->listen())
        return 1;
    g_url = server->baseUrl() + QStringLiteral("/pkg");
    server->moveToThread(&serverThread);
    QObject::connect(&serverThread, &QThread::finished, server, &QObject::deleteLater);
    serverThread.start();

    benchmark::RunSpecifiedBenchmarks();
    if (g_ours > 0 && g_bare > 0)
        std::printf("download+proof %.0f ms, curl+sha256sum %.0f ms, ratio %.2f\n", g_ours, g_bare, g_ours / g_bare);
    if (g_unpackOurs > 0 && g_unpackBare > 0)
        std::printf("checked unpack %.0f ms, bare libarchive %.0f ms, ratio %.2f\n", g_unpackOurs, g_unpackBare,
                    g_unpackOurs / g_unpackBare);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
