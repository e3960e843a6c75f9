// The classroom's updater against a local HTTPS server: the version answer,
// the retry, the fast base address and target folders, the file downloader's
// outcomes (one result each), the update worker over temporary installation
// trees with a signed file list; the device selection dialog over fake
// devices; the small dialogs and the playback-record request. Screenshots of
// the update dialog mid-progress and the device dialog.

#include "Context.h"
#include "DevServiceFixture.h"
#include "DataCenter.h"
#include "DeviceSelectDialog.h"
#include "DownloadGuard.h"
#include "FileDownLoader.h"
#include "HostileCases.h"
#include "HttpServer.h"
#include "LiveListData.h"
#include "NetworkHelper.h"
#include "PackageCheck.h"
#include "SafeUnpack.h"
#include "SelfSignedCert.h"
#include "SmallDialogs.h"
#include "StartSetting.h"
#include "TestEnv.h"
#include "UpdateDialog.h"
#include "UpdateFileList.h"
#include "UpdateManager.h"
#include "UpdatePaths.h"
#include "UpdateThread.h"
#include "UpdateUi.h"
#include "Wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

using zor::http::Request;
using zor::http::Response;

namespace {

QByteArray hex(const QByteArray &data, QCryptographicHash::Algorithm a) { return QCryptographicHash::hash(data, a).toHex(); }

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QJsonObject entry(const QString &path, const QString &name, const QByteArray &content)
{
    return QJsonObject{{"path", path},
                       {"name", QString::fromLatin1(name.toUtf8().toHex())},
                       {"size", content.size()},
                       {"md5", QString::fromLatin1(hex(content, QCryptographicHash::Md5))},
                       {"sha256", QString::fromLatin1(hex(content, QCryptographicHash::Sha256))}};
}

void screenshot(QWidget *w, const QString &name)
{
    const QString dir = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    QVERIFY(w->grab().save(dir + "/" + name + ".png"));
}

}  // namespace

class TestClassUpdate : public QObject {
    Q_OBJECT
private:
    zor::http::Server m_server;
    QHash<QString, QByteArray> m_files;   // path -> body served
    QByteArray m_publicKey, m_secretKey;
    QList<QString> m_boxes;
    int m_boxAnswer = 4;
    int m_dialogs = 0;
    QString m_lastListUrl;
    std::unique_ptr<QTemporaryDir> m_tree;
    std::unique_ptr<zortest::HostileHttpsServer> m_hostile;

    QString url(const QString &path) const { return m_server.baseUrl() + path; }

    // The misbehaving server, started on first use.
    bool startHostile()
    {
        if (!m_hostile)
            m_hostile = zortest::HostileHttpsServer::startTrusted();
        return bool(m_hostile);
    }

    // An installation root with the running build in "1.6.7.0".
    QString makeRoot()
    {
        m_tree = std::make_unique<QTemporaryDir>();
        QDir(m_tree->path()).mkpath("1.6.7.0");
        return QFileInfo(m_tree->path()).canonicalFilePath();
    }

    // A worker for the list (signed unless told otherwise).
    std::unique_ptr<UpdateThread> worker(const QString &root, const QJsonArray &list, bool goodSignature = true)
    {
        const QString listPath = root + "/list.dat";
        writeFile(listPath, QJsonDocument(list).toJson());
        QByteArray manifest = PackageCheck::makeManifest(listPath, "2.0.0.1", m_secretKey);
        if (!goodSignature)
            manifest = PackageCheck::makeManifest(listPath, "2.0.0.2", m_secretKey).replace("2.0.0.2", "2.0.0.1");
        auto t = std::make_unique<UpdateThread>();
        t->setParameters(listPath, "1.6.7.0", "teacher", "zor_live_tmp", url("/p/zor_teacher_live_v2.0.0.1"), "2.0.0.1",
                         "1.6.7.0", url("/p/setup.7z?1"));
        t->setInstallRoot(root);
        t->setSignature(manifest, m_publicKey);
        t->setDownloadFolder(root + "/dl");
        QDir().mkpath(root + "/dl");
        return t;
    }

private slots:
    void initTestCase()
    {
        // The identity the development service keeps beside the programs it
        // serves, trusted through the CA bundle there (as installed).
        const QString app = QCoreApplication::applicationDirPath();
        const zor::http::TlsIdentity id = zor::http::loadOrCreateLoopbackIdentity(app + "/devservice-tls");
        QVERIFY(id.isValid());
        QVERIFY(zor::http::writeDerCertificate(id.certificate, app + "/ca-bundle.crt"));
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setCaCertificates(conf.caCertificates() << id.certificate);
        QSslConfiguration::setDefaultConfiguration(conf);
        m_server.setTls(id.certificate, id.key);
        QVERIFY(m_server.listen());
        m_server.routePrefix("GET", "/p/", [this](const Request &req) {
            if (!m_files.contains(req.path))
                return Response::text("missing", "text/plain", 404);
            return Response::text(m_files.value(req.path), "application/octet-stream");
        });
        m_server.route("GET", "/nolength", [](const Request &) {
            Response r = Response::text("abcdef", "application/octet-stream");
            r.contentLength = false;
            return r;
        });
        m_server.route("GET", "/deflated", [](const Request &) {
            Response r = Response::text(qCompress(QByteArray(5000, 'x')).mid(4), "application/octet-stream");
            r.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
            return r;
        });
        m_server.route("GET", "/stall", [](const Request &) {
            Response r;
            r.delayMs = -1;
            return r;
        });
        m_server.route("POST", UpdateManager::kVersionPath, [](const Request &) {
            return Response::json(R"({"data":{"version_name":"1.6.7.0","download_url":"","note":""}})");
        });
        m_server.route("POST", "/record/generate", [](const Request &) { return Response::json("{}", 500); });
        QVERIFY(PackageCheck::makeKeyPair(&m_publicKey, &m_secretKey));

        UpdateUi::instance().messageBox = [this](const QString &title, const QString &text, int, const QString &, const QString &) {
            m_boxes << title + "|" + text;
            return m_boxAnswer;
        };
        UpdateUi::instance().runDialog = [this](UpdateDialog *d) {
            ++m_dialogs;
            m_lastListUrl = d->listUrl();
        };
        UpdateUi::instance().restartInto = [](const QString &program) { qInfo() << "restart into" << program; };
        UpdateUi::instance().openUrl = [](const QString &) { return true; };
        UpdateManager::setServiceOrigin(m_server.baseUrl());
    }

    void init()
    {
        m_boxes.clear();
        m_dialogs = 0;
        m_boxAnswer = 4;
        m_server.clearRequests();
        // A case that stopped half-way leaves no short time rules behind.
        DownloadLimits::resetTiming();
    }

    void onlyANewerVersionUpdates_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("same") << "1.6.7.0" << false;
        QTest::newRow("older (text inequality would update)") << "1.6.6.9" << false;
        QTest::newRow("malformed") << "1.6.8.0-beta" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("newer") << "1.6.8.0" << true;
        QTest::newRow("newer with a trailing newline") << "9.0.0.0\n" << false;
        QTest::newRow("newer with text after it") << "9.0.0.0/../x" << false;
        QTest::newRow("non-ascii digits") << QString::fromUtf8("\xd9\xa9.0.0.0") << false;
    }
    void onlyANewerVersionUpdates()
    {
        QFETCH(QString, offered);
        QFETCH(bool, dialog);
        UpdateManager m;
        m.onSoftwareUpdateResult(true,
                                 QJsonObject{{"data", QJsonObject{{"version_name", offered},
                                                                  {"download_url", "https://u.example/p/setup.7z"},
                                                                  {"note", "n"}}}},
                                 QString());
        QCOMPARE(m_dialogs, dialog ? 1 : 0);
        if (!dialog)
            QCOMPARE(m.status, 2);
        else
            QCOMPARE(m_lastListUrl, QStringLiteral("https://u.example/p/zor_teacher_live_v1.6.8.0/zor_teacher_live_v1.6.8.0.dat"));
    }

    void failedVersionRequestOffersRetry()
    {
        UpdateManager m;
        m_boxAnswer = 2;
        m.onSoftwareUpdateResult(false, QJsonValue(), "no reply");
        QCOMPARE(m_boxes.value(0), QStringLiteral("Get update info failed.|Error:no reply"));
        QVERIFY(!m.fastUpdate);
        QVERIFY(zortest::waitUntil([&] { return m_server.requestsTo(UpdateManager::kVersionPath).size() == 1; }));
        QCOMPARE(m_server.requestsTo(UpdateManager::kVersionPath).first().body, QByteArray("client_type=1"));
        QVERIFY(zortest::waitUntil([&] { return m.status == 2; }));   // the answer: the same version
        m_boxAnswer = 4;
        m.onSoftwareUpdateResult(false, QJsonValue(), "no reply");
        QCOMPARE(m.status, 1);
    }

    void fastBaseAddressAndTargets()
    {
        UpdateDialog d;
        d.setVersionInfo("2.0.0.1", "notes", "https://h.example/p/setup.exe", "https://h.example/p/setup.exe?2026121705");
        QCOMPARE(d.fastBaseUrl(), QStringLiteral("https://h.example/p/zor_teacher_live_v2.0.0.1"));
        QCOMPARE(d.listUrl(), QStringLiteral("https://h.example/p/zor_teacher_live_v2.0.0.1/zor_teacher_live_v2.0.0.1.dat"));
        UpdatePaths::setAppDirForTest("/opt/zor/teacher");
        QCOMPARE(d.targetFolderName(), QStringLiteral("newteacher"));
        UpdatePaths::setAppDirForTest("/opt/zor/newteacher");
        QCOMPARE(d.targetFolderName(), QStringLiteral("teacher"));
        UpdatePaths::setAppDirForTest("/opt/zor/1.6.7.0");
        QCOMPARE(d.targetFolderName(), QStringLiteral("teacher"));
        UpdatePaths::setAppDirForTest(QString());
    }

    void startRedirectAcceptsTheUpdaterFolders()
    {
        QTemporaryDir root;
        for (const char *folder : {"teacher", "newteacher"}) {
            const QString program = root.path() + "/" + folder + "/ZorLiveRoomStu";
            QVERIFY(writeFile(program, "#!/bin/sh\n"));
            QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QString why;
            QVERIFY2(!StartSetting::redirectTarget(root.path(), "ZorLiveRoomStu", QByteArray(folder) + "/ZorLiveRoomStu", &why).isEmpty(),
                     qPrintable(why));
        }
        QVERIFY(StartSetting::redirectTarget(root.path(), "ZorLiveRoomStu", "../teacher/ZorLiveRoomStu").isEmpty());
    }

    void fileDownloaderOutcomes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        QTest::newRow("complete") << "/p/one.bin" << true << "";
        QTest::newRow("no Content-Length") << "/nolength" << false << "Network error! code 400";
        QTest::newRow("size differs from Content-Length") << "/deflated" << false << "Network error! code 400";
        QTest::newRow("404") << "/p/missing.bin" << false << "Network timeout! code 402";
    }
    void fileDownloaderOutcomes()
    {
        QFETCH(QString, path);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        m_files["/p/one.bin"] = QByteArray(70000, 'a');
        QTemporaryDir dir;
        FileDownLoader loader;
        QSignalSpy results(&loader, &FileDownLoader::result);
        loader.setLocalPath(dir.filePath("out.bin"));
        loader.setUrl(url(path));
        loader.start();
        QVERIFY(results.wait(10000));
        QTest::qWait(200);
        QCOMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).toBool(), ok);
        QCOMPARE(results.at(0).at(1).toString(), error);
        if (ok)
            QCOMPARE(QFileInfo(dir.filePath("out.bin")).size(), 70000);
    }

    void stallEndsTheDownloadOnce()
    {
        qint64 now = 0;
        FileDownLoader::setClock([&now] { return now; });
        QTemporaryDir dir;
        FileDownLoader loader;
        QSignalSpy results(&loader, &FileDownLoader::result);
        loader.setLocalPath(dir.filePath("s.bin"));
        loader.setUrl(url("/stall"));
        loader.start();
        QTest::qWait(300);
        now = 9000;
        loader.onTimeout();
        QCOMPARE(results.count(), 0);
        now = 12000;
        loader.onTimeout();
        QCOMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(1).toString(), QStringLiteral("Network error!code 401"));
        now = 30000;
        loader.onTimeout();
        QTest::qWait(300);
        QCOMPARE(results.count(), 1);
        FileDownLoader::setClock(nullptr);

        // Plain http is never fetched.
        FileDownLoader plain;
        QSignalSpy refused(&plain, &FileDownLoader::result);
        plain.setLocalPath(dir.filePath("p.bin"));
        plain.setUrl("http://127.0.0.1:1/x");
        plain.start();
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).toBool(), false);
    }

    void filesDownloaderIsAllOrNothing()
    {
        m_files["/p/a.bin"] = "aaa";
        m_files["/p/b.bin"] = "bbb";
        QTemporaryDir dir;
        FilesDownLoader all;
        QSignalSpy ok(&all, &FilesDownLoader::result);
        all.setFiles({dir.filePath("a"), dir.filePath("b")});
        all.setUrls({url("/p/a.bin"), url("/p/b.bin")});
        all.start();
        QVERIFY(ok.wait(10000));
        QCOMPARE(ok.count(), 1);
        QCOMPARE(ok.at(0).at(0).toBool(), true);

        FilesDownLoader some;
        QSignalSpy failed(&some, &FilesDownLoader::result);
        some.setFiles({dir.filePath("c"), dir.filePath("d")});
        some.setUrls({url("/p/a.bin"), url("/p/none.bin")});
        some.start();
        QVERIFY(failed.wait(10000));
        QTest::qWait(300);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toBool(), false);
    }

    // The full package's and the list's loader and the fast pass's file
    // downloads against a hostile server: bounded on disk and in memory, a
    // stall or drip ends them, a failure leaves no file.
    void downloadsAgainstAHostileServer_data()
    {
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("name");
        for (const char *loader : {"file loader", "fast pass"})
            for (const QString &name : zortest::hostile::caseNames())
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(loader, name))) << QString(loader) << name;
    }
    void downloadsAgainstAHostileServer()
    {
        using namespace zortest::hostile;
        QFETCH(QString, loader);
        QFETCH(QString, name);
        QVERIFY(startHostile());
        const Served served = serve(*m_hostile, name);
        const Case &c = served.c;
        DownloadLimits::setTiming(kWindowMs, kMinPerWindow, c.totalMs);
        DownloadLimits::setSizeRuleForTest(kFloorBytesPerSecond, kSizedMinimumMs);
        const QString path = served.path;
        const qint64 sentBefore = served.sentBefore;
        Outcome o;
        QString judged;
        if (loader == "file loader") {
            QTemporaryDir dir;
            const QString file = dir.filePath("f.bin");
            FileDownLoader l;
            l.setLimits(DownloadLimits::atMost(c.bound));
            QSignalSpy result(&l, &FileDownLoader::result);
            l.setLocalPath(file);
            l.setUrl(m_hostile->url(path));
            o = run(file, [&] { l.start(); }, [&] {
                return result.isEmpty() ? -1 : result.at(0).at(0).toBool() ? 1 : 0;
            });
            o.sent = m_hostile->bytesSent() - sentBefore;
            // Without a signed size only a lie that shortens the body gets
            // through here; the package's signature refuses it later. A reply
            // without a length is never taken whole.
            const bool shortened = name == "length short of the body";
            const bool chunked = c.behaviour.declared == -1;
            judged = judge(loader, name, o, (c.completes && !chunked) || shortened, c.bound);
            if (judged.isEmpty() && o.ok)
                QCOMPARE(zortest::readFile(file), shortened ? honestBody().left(honestBody().size() / 2) : c.content);
        } else {
            // One file listed (signed) with the honest size and digests.
            const QString root = makeRoot();
            const QString base = m_hostile->url(path.section('/', 0, -2));
            const QJsonArray list{entry("/", "f.bin", c.content)};
            const QString listPath = root + "/list.dat";
            writeFile(listPath, QJsonDocument(list).toJson());
            UpdateThread t;
            t.setParameters(listPath, "1.6.7.0", "teacher", "zor_live_tmp", base, "2.0.0.1", "1.6.7.0", base + "/s?1");
            t.setInstallRoot(root);
            t.setSignature(PackageCheck::makeManifest(listPath, "2.0.0.1", m_secretKey), m_publicKey);
            t.setDownloadFolder(root + "/dl");
            QDir().mkpath(root + "/dl");
            // The pass blocks this thread: another one samples meanwhile.
            std::atomic<qint64> peakFile{0}, peakRss{0};
            std::atomic<bool> done{false};
            const qint64 rss0 = zortest::ResourceSampler::rssBytes();
            std::unique_ptr<QThread> sampler(QThread::create([&] {
                while (!done) {
                    for (const QString &dir : {root + "/dl", root + "/teacher"}) {
                        QDirIterator it(dir, QDir::Files | QDir::Hidden);
                        while (it.hasNext())
                            peakFile = qMax(peakFile.load(), QFileInfo(it.next()).size());
                    }
                    peakRss = qMax(peakRss.load(), zortest::ResourceSampler::rssBytes());
                    QThread::msleep(5);
                }
            }));
            sampler->start();
            QElapsedTimer clock;
            clock.start();
            const int code = t.updateFiles();
            o.ms = clock.elapsed();
            done = true;
            sampler->wait();
            o.ok = code == UpdateThread::Ok;
            o.fileLeft = !QDir(root + "/dl").entryList(QDir::Files | QDir::Hidden).isEmpty()
                         || (!o.ok && QFileInfo::exists(root + "/teacher/f.bin"));
            o.peakFile = peakFile;
            o.rssGrowth = peakRss - rss0;
            o.sent = m_hostile->bytesSent() - sentBefore;
            judged = judge(loader, name, o, c.completes, c.content.size());
            if (judged.isEmpty() && o.ok)
                QCOMPARE(zortest::readFile(root + "/teacher/f.bin"), c.content);
        }
        DownloadLimits::resetTiming();
        QVERIFY2(judged.isEmpty(), qPrintable(judged));
    }

    // Unless told otherwise, a manifest beside its file is held to 4 KB.
    void manifestLoaderIsHeldTo4K()
    {
        using namespace zortest::hostile;
        QVERIFY(startHostile());
        zortest::HostileHttpsServer::Behaviour b;
        b.body = QByteArray(5000, 'm');
        m_hostile->serve("/m/p.pkg.sig", b);
        m_hostile->serve("/m/p.pkg", b);
        QTemporaryDir dir;
        for (const QString &name : {QStringLiteral("p.pkg.sig"), QStringLiteral("p.pkg")}) {
            FileDownLoader l;
            QSignalSpy result(&l, &FileDownLoader::result);
            l.setLocalPath(dir.filePath(name));
            l.setUrl(m_hostile->url("/m/" + name));
            l.start();
            QVERIFY(zortest::waitUntil([&] { return result.count() > 0; }, 10000));
            QCOMPARE(result.at(0).at(0).toBool(), !name.endsWith(".sig"));
            QCOMPARE(QFileInfo::exists(dir.filePath(name)), !name.endsWith(".sig"));
        }
    }

    // A loader refused at once gives the result; none after it is started.
    void filesDownloaderStopsAfterItsResult()
    {
        m_files["/p/a.bin"] = "aaa";
        QTemporaryDir dir;
        FilesDownLoader loader;
        QSignalSpy result(&loader, &FilesDownLoader::result);
        loader.setFiles({dir.filePath("first"), dir.filePath("second")});
        loader.setUrls({"http://127.0.0.1:1/plain", url("/p/a.bin")});
        loader.start();
        QCOMPARE(result.count(), 1);
        QCOMPARE(result.at(0).at(0).toBool(), false);
        QTest::qWait(300);
        QCOMPARE(result.count(), 1);
        QVERIFY(!QFileInfo::exists(dir.filePath("second")));
        QCOMPARE(m_server.requestsTo("/p/a.bin").size(), 0);
    }

    // Without its private folder the update stops with a message; no path
    // is built at the file system's root.
    void updateWithoutItsFolderFailsWithAMessage_data()
    {
        QTest::addColumn<bool>("fast");
        QTest::newRow("full package") << false;
        QTest::newRow("fast pass") << true;
    }
    void updateWithoutItsFolderFailsWithAMessage()
    {
        QFETCH(bool, fast);
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir(base + "/update").removeRecursively();
        QVERIFY(writeFile(base + "/update", "a file where the folder belongs"));
        const QString version = "2.0.0.7";
        UpdateDialog d;
        d.setVersionInfo(version, "", url("/p/setup.7z"), url("/p/setup.7z") + "?1");
        QSignalSpy done(&d, &QDialog::accepted);
        if (fast)
            d.startFastDownLoad();
        else
            d.startDownLoad();
        QTest::qWait(300);
        const QStringList strays = QDir("/").entryList({QLatin1String(UpdatePaths::kPackagePrefix) + version + "*"},
                                                       QDir::Files);
        for (const QString &f : strays)
            QFile::remove("/" + f);
        QFile::remove(base + "/update");
        QVERIFY2(strays.isEmpty(), qPrintable(strays.join(' ')));
        QCOMPARE(done.count(), 1);
        QCOMPARE(d.resultCode(), 1);
        QCOMPARE(m_boxes, QStringList{"Error|The update folder cannot be created.\n"});
        QCOMPARE(m_server.requests().size(), 0);
    }

    void fastPassKeepsCopiesAndDownloads()
    {
        const QString root = makeRoot();
        const QByteArray kept = "kept", copied = "copied", fetched = "fetched";
        QVERIFY(writeFile(root + "/teacher/bin/kept.txt", kept));
        QVERIFY(writeFile(root + "/1.6.7.0/bin/copied.txt", copied));
        QVERIFY(writeFile(root + "/1.6.7.0/lib/stale.txt", "old"));
        m_files["/p/zor_teacher_live_v2.0.0.1/lib/stale.txt"] = fetched;
        m_files["/p/zor_teacher_live_v2.0.0.1/empty file"] = QByteArray();
        const QJsonArray list{entry("/bin/", "kept.txt", kept), entry("/bin/", "copied.txt", copied),
                              entry("/lib/", "stale.txt", fetched), entry("/", "empty file", QByteArray())};
        auto t = worker(root, list);
        QSignalSpy info(t.get(), &UpdateThread::updateInfo);
        QCOMPARE(t->updateFiles(), 0);
        QCOMPARE(info.count(), 4);
        QCOMPARE(zortest::readFile(root + "/teacher/bin/copied.txt"), copied);
        QCOMPARE(zortest::readFile(root + "/teacher/lib/stale.txt"), fetched);
        QVERIFY(QFileInfo::exists(root + "/teacher/empty file"));
        const QStringList asked = [&] {
            QStringList out;
            for (const Request &r : m_server.requests())
                out << r.path;
            return out;
        }();
        QVERIFY(!asked.contains("/p/zor_teacher_live_v2.0.0.1/bin/kept.txt"));
        QVERIFY(!asked.contains("/p/zor_teacher_live_v2.0.0.1/bin/copied.txt"));
        QVERIFY(asked.contains("/p/zor_teacher_live_v2.0.0.1/lib/stale.txt"));

        // A size of 0 is downloaded on every pass.
        m_server.clearRequests();
        auto again = worker(root, list);
        QCOMPARE(again->updateFiles(), 0);
        QCOMPARE(m_server.requestsTo("/p/zor_teacher_live_v2.0.0.1/empty file").size(), 1);
    }

    void fastPassFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::newRow("hash mismatch") << "mismatch" << 104;
        QTest::newRow("empty list") << "empty" << 106;
        QTest::newRow("folder not creatable") << "blocked" << 101;
        QTest::newRow("bad signature") << "signature" << 107;
        QTest::newRow("a .. entry") << "dotdot" << 107;
        QTest::newRow("a name with a slash") << "slashname" << 107;
        QTest::newRow("a link out of the target") << "link" << 101;
        // Refused with the list, before a byte of it is fetched.
        QTest::newRow("a size above the package maximum") << "huge" << 107;
    }
    void fastPassFailures()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        const QString root = makeRoot();
        QTemporaryDir outside;
        QVERIFY(writeFile(root + "/teacher/keep.txt", "untouched"));
        const QByteArray good = "good";
        m_files["/p/zor_teacher_live_v2.0.0.1/x/f.txt"] = "evil";
        QJsonArray list{entry("/x/", "f.txt", good)};
        bool signature = true;
        if (kind == "empty")
            list = QJsonArray();
        if (kind == "blocked")
            QVERIFY(writeFile(root + "/teacher/x", "a file where a folder should be"));
        if (kind == "signature")
            signature = false;
        if (kind == "dotdot")
            list = QJsonArray{entry("/../", "f.txt", good)};
        if (kind == "slashname") {
            QJsonObject e = entry("/", "f.txt", good);
            e["name"] = QString::fromLatin1(QByteArray("../f.txt").toHex());
            list = QJsonArray{e};
        }
        if (kind == "link")
            QVERIFY(QFile::link(outside.path(), root + "/teacher/x"));
        if (kind == "huge") {
            QJsonObject e = entry("/x/", "f.txt", good);
            e["size"] = double(8LL << 30);
            list = QJsonArray{entry("/", "a.txt", "a"), e};
        }
        auto t = worker(root, list, signature);
        QCOMPARE(t->updateFiles(), code);
        if (kind == "huge")
            QCOMPARE(m_server.requests().size(), 0);
        QCOMPARE(zortest::readFile(root + "/teacher/keep.txt"), QByteArray("untouched"));
        QVERIFY(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        if (kind != "mismatch" && kind != "blocked")
            QVERIFY(!QFileInfo::exists(root + "/teacher/x/f.txt") || kind == "link");
        if (kind == "mismatch")
            QVERIFY(!QFileInfo::exists(root + "/teacher/x/f.txt"));
    }

    // After a fast pass, the new build's program must be able to start: an
    // empty file is a failed pass and the full package is fetched instead.
    void fastPassHandsOverOnlyToAProgram_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("a program") << QByteArray("#!/bin/sh\n") << true;
        QTest::newRow("an empty file") << QByteArray() << false;
    }
    void fastPassHandsOverOnlyToAProgram()
    {
        QFETCH(QByteArray, program);
        QFETCH(bool, handedOver);
        const QString root = makeRoot();
        const QString target = root + "/teacher/" + UpdatePaths::appName();
        QVERIFY(writeFile(target, program));
        UpdatePaths::setAppDirForTest(root + "/1.6.7.0");
        QStringList restarts;
        UpdateUi::instance().restartInto = [&](const QString &p) { restarts << p; };
        {
            UpdateDialog d;
            d.setVersionInfo("2.0.0.1", "", url("/p/missing.7z"), url("/p/missing.7z") + "?1");
            QSignalSpy done(&d, &QDialog::accepted);
            d.onFastUpdateRes(true, 0);
            QVERIFY(done.count() > 0 || done.wait(20000));
        }
        UpdatePaths::setAppDirForTest(QString());
        UpdateUi::instance().restartInto = [](const QString &) {};
        QCOMPARE(restarts, handedOver ? QStringList{target} : QStringList());
        // The fall-back: the full package is asked for (and fails here).
        QCOMPARE(m_server.requests().size(), handedOver ? 0 : 1);
    }

    void oldPackageFoldersGoByNameOnly()
    {
        const QString root = makeRoot();
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.path() + "/precious", "x"));
        for (const char *name : {"zor_teacher_live_v1.0.0.1", "zor_teacher_live_vx", "my_zor_teacher_live_v2", "teacher"})
            QVERIFY(writeFile(root + "/" + name + "/f", "x"));
        QVERIFY(QFile::link(outside.path(), root + "/zor_teacher_live_v3"));
        auto t = worker(root, QJsonArray{});
        t->setParameters(root + "/list.dat", "zor_teacher_live_v1.6.7.0", "teacher", "zor_live_tmp", "", "2.0.0.1", "1.6.7.0", "");
        QVERIFY(writeFile(root + "/zor_teacher_live_v1.6.7.0/f", "running"));
        t->removeOldPackages();
        QVERIFY(!QFileInfo::exists(root + "/zor_teacher_live_v1.0.0.1"));
        for (const char *kept : {"zor_teacher_live_vx", "my_zor_teacher_live_v2", "teacher", "zor_teacher_live_v1.6.7.0"})
            QVERIFY2(QFileInfo::exists(root + "/" + kept + "/f"), kept);
        QVERIFY(QFileInfo(root + "/zor_teacher_live_v3").isSymLink());
        QVERIFY(QFileInfo::exists(outside.path() + "/precious"));
    }

    void workerRunReportsOnce()
    {
        const QString root = makeRoot();
        QVERIFY(writeFile(root + "/1.6.7.0/a.txt", "a"));
        auto t = worker(root, QJsonArray{entry("/", "a.txt", "a")});
        QSignalSpy res(t.get(), &UpdateThread::updateRes);
        t->start();
        QVERIFY(res.wait(10000));
        QCOMPARE(res.at(0), (QList<QVariant>{true, 0}));
        t->wait();
    }

    void fastPassFromTheDevelopmentService()
    {
        // The service offers a small build, signed with the build's key.
        QTemporaryDir source;
        QVERIFY(writeFile(source.path() + "/ZorLiveRoomStu", "#!/bin/sh\necho new\n"));
        QVERIFY(writeFile(source.path() + "/lib/data file.txt", "payload"));
        qputenv("ZOR_DEV_CLASSROOM_UPDATE_VERSION", "2.0.0.1");
        qputenv("ZOR_DEV_CLASSROOM_UPDATE_SOURCE", source.path().toUtf8());
        zortest::DevServiceProcess service;
        QVERIFY2(service.start(), qPrintable(service.output()));
        qunsetenv("ZOR_DEV_CLASSROOM_UPDATE_VERSION");
        qunsetenv("ZOR_DEV_CLASSROOM_UPDATE_SOURCE");
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setCaCertificates(conf.caCertificates() + QSslCertificate::fromPath(service.caBundle(), QSsl::Der));
        QSslConfiguration::setDefaultConfiguration(conf);

        // The version answer offers 2.0.0.1; its list and manifest download.
        UpdateManager::setServiceOrigin(service.httpsBase());
        UpdateManager m;
        QString listUrl;
        UpdateUi::instance().runDialog = [&](UpdateDialog *d) { listUrl = d->listUrl(); };
        m.requestVersion();
        QVERIFY(zortest::waitUntil([&] { return !listUrl.isEmpty(); }, 15000));
        UpdateUi::instance().runDialog = [this](UpdateDialog *d) {
            ++m_dialogs;
            m_lastListUrl = d->listUrl();
        };
        UpdateManager::setServiceOrigin(m_server.baseUrl());
        const QString root = makeRoot();
        QDir().mkpath(root + "/dl");
        // (Fetched here directly: the loaders trust only the CA bundle beside
        // this program, which holds another test server's certificate.)
        QNetworkAccessManager nam;
        for (const QString &suffix : {QString(), QStringLiteral(".sig")}) {
            QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(listUrl + suffix)));
            QVERIFY(zortest::waitUntil([&] { return reply->isFinished(); }, 30000));
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QVERIFY(writeFile(root + "/list.dat" + suffix, reply->readAll()));
            delete reply;
        }
        UpdateThread t;
        t.setParameters(root + "/list.dat", "1.6.7.0", "teacher", "zor_live_tmp",
                        listUrl.left(listUrl.lastIndexOf('/')), "2.0.0.1", "1.6.7.0", QString());
        t.setInstallRoot(root);
        t.setDownloadFolder(root + "/dl");
        t.setSignature(zortest::readFile(root + "/list.dat.sig"),
                       PackageCheck::readPublicKey(zortest::appDir() + QStringLiteral("/update_pubkey.txt")));
        QCOMPARE(t.updateFiles(), 0);
        QCOMPARE(zortest::readFile(root + "/teacher/lib/data file.txt"), QByteArray("payload"));
        QVERIFY(zortest::readFile(root + "/teacher/ZorLiveRoomStu").contains("echo new"));
        service.stop();
    }

    void fullPackageIsVerifiedAndInstalledOrFails()
    {
        // A signed package of a build named like this program, served with its manifest.
        QTemporaryDir build;
        const QString program = QCoreApplication::applicationName();
        QVERIFY(writeFile(build.path() + "/" + program, "#!/bin/sh\n"));
        QFile::setPermissions(build.path() + "/" + program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QTemporaryDir work;
        const QString pkg = work.filePath("setup.7z");
        QVERIFY(SafeUnpack::packFolder(build.path(), "2.0.0.1", pkg));
        m_files["/p/setup.7z"] = zortest::readFile(pkg);
        m_files["/p/setup.7z.sig"] = PackageCheck::makeManifest(pkg, "2.0.0.1", m_secretKey);

        const QString root = makeRoot();
        QVERIFY(writeFile(root + "/1.6.7.0/update_pubkey.txt", m_publicKey.toHex()));
        UpdatePaths::setAppDirForTest(root + "/1.6.7.0");
        QStringList restarts;
        UpdateUi::instance().restartInto = [&](const QString &p) { restarts << p; };
        auto run = [&] {
            auto *d = new UpdateDialog;
            d->setVersionInfo("2.0.0.1", "", url("/p/setup.7z"), url("/p/setup.7z") + "?1");
            QSignalSpy done(d, &QDialog::accepted);
            d->startDownLoad();
            const bool finished = done.wait(20000);
            const int code = d->resultCode();
            delete d;
            return finished ? code : -1;
        };

        // The version folder exists already: not installable, a failed update.
        QVERIFY(writeFile(root + "/2.0.0.1/other", "x"));
        QCOMPARE(run(), 1);
        QCOMPARE(m_boxes.last(), QStringLiteral("Error|Exec program failed\n"));
        QVERIFY(restarts.isEmpty());
        QVERIFY(!QFileInfo::exists(root + "/1.6.7.0/startsetting.ini"));

        // Installable: unpacked as a new version folder, handed over.
        QDir(root + "/2.0.0.1").removeRecursively();
        QCOMPARE(run(), 1);
        QCOMPARE(restarts, QStringList{root + "/2.0.0.1/" + program});
        QCOMPARE(zortest::readFile(root + "/1.6.7.0/startsetting.ini"), ("2.0.0.1/" + program).toUtf8());
        QVERIFY(QFileInfo(root + "/2.0.0.1/" + program).isExecutable());

        // A manifest that does not verify: nothing installed.
        QDir(root + "/2.0.0.1").removeRecursively();
        m_files["/p/setup.7z.sig"] = PackageCheck::makeManifest(pkg, "2.0.0.9", m_secretKey);
        restarts.clear();
        QCOMPARE(run(), 1);
        QVERIFY(restarts.isEmpty());
        QVERIFY(!QFileInfo::exists(root + "/2.0.0.1"));
        UpdatePaths::setAppDirForTest(QString());
        UpdateUi::instance().restartInto = [](const QString &) {};
    }

    void updateDialogMidProgress()
    {
        UpdateDialog d;
        d.setVersionInfo("1.6.8.0", "修复若干问题\n提升上课稳定性", "https://u.example/p/setup.7z", "https://u.example/p/setup.7z?1");
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.updateDataReadProgress(42, 100);
        QCOMPARE(d.updateLabel()->text(), QStringLiteral("Updating 42.00%"));
        QCOMPARE(d.progressBar()->value(), 42);
        screenshot(&d, "classupdate_dialog_progress");
        d.onClose();
        QCOMPARE(d.resultCode(), 1);
    }

    void deviceDialogChoices_data()
    {
        QTest::addColumn<QList<int>>("caps");   // width, height, fps triples
        QTest::addColumn<QList<int>>("chosen");
        QTest::newRow("first at least 320 wide, lowest rate") << QList<int>{160, 120, 30, 320, 240, 15, 320, 240, 30, 640, 480, 30}
                                                              << QList<int>{320, 240, 15};
        QTest::newRow("widest 176: the smallest") << QList<int>{176, 144, 30, 160, 120, 15, 176, 144, 15}
                                                  << QList<int>{160, 120, 15};
        QTest::newRow("none listed: 320x240@30") << QList<int>{} << QList<int>{320, 240, 30};
    }
    void deviceDialogChoices()
    {
        QFETCH(QList<int>, caps);
        QFETCH(QList<int>, chosen);
        QList<devsel::Capability> list;
        for (int i = 0; i + 2 < caps.size(); i += 3)
            list << devsel::Capability{caps[i], caps[i + 1], double(caps[i + 2]), 0};
        const devsel::Capability c = DeviceSelectDialog::chooseCapability(list, 4);
        QCOMPARE((QList<int>{c.width, c.height, int(c.frameRate)}), chosen);
    }

    void deviceDialogWithFakeDevices()
    {
        DeviceSelectHooks &h = DeviceSelectHooks::instance();
        QStringList calls;
        h.cameras = [] {
            devsel::CameraInfo cam;
            cam.index = 0;
            cam.name = "Test camera";
            cam.id = "cam0";
            cam.capabilities = {{160, 120, 30, 0}, {320, 240, 15, 0}, {320, 240, 30, 0}, {640, 480, 30, 0}};
            return QList<devsel::CameraInfo>{cam};
        };
        h.mics = [] { return QList<devsel::AudioDeviceInfo>{{"Test microphone", 0}}; };
        h.hasAudioPlayer = [] { return true; };
        h.defaultSpeaker = [] { return QStringLiteral("Test speaker"); };
        h.setVolume = [&](const QString &d, int v) { calls << QStringLiteral("volume %1 %2").arg(d).arg(v); };
        h.playSound = [&](const QString &d, const QString &f) { calls << "play " + d + " " + f; };
        h.startCamera = [&](const devsel::CameraInfo &c, const devsel::Capability &cap) {
            calls << QStringLiteral("camera %1 %2x%3@%4").arg(c.name).arg(cap.width).arg(cap.height).arg(cap.frameRate);
        };
        h.horRotate = [&](bool on) { calls << QStringLiteral("hor %1").arg(on); };
        h.verRotate = [&](bool on) { calls << QStringLiteral("ver %1").arg(on); };
        h.startMic = [&](const devsel::AudioDeviceInfo &m) { calls << "mic " + m.name; };
        h.setRtmpServe = [&](const devsel::RtmpServerPair &p) { calls << "line " + p.lineName(); };
        h.sendRtmpLog = [&](const QString &c, const QJsonObject &o) { calls << "log " + c + " " + o.keys().join(","); };
        h.releaseAudioPlayer = [&] { calls << "release player"; };
        for (auto *f : {&h.releaseCameraCapture, &h.releaseMicCapture})
            *f = [] {};
        h.setFrameRate = [&](int fps) { calls << QStringLiteral("fps %1").arg(fps); };
        h.setCurServerIndex = [](int) {};

        DeviceSelectDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.on_pushButtonRefresh_clicked();
        QVERIFY(calls.contains("volume Test speaker 35"));
        QVERIFY(calls.contains("play Test speaker :/media/test.pcm"));
        QVERIFY(calls.contains("camera Test camera 320x240@15"));
        QVERIFY(calls.contains("fps 15"));
        QVERIFY(calls.contains("mic Test microphone"));
        QCOMPARE(d.volumeSlider()->value(), 35);

        calls.clear();
        d.hImageBox()->setCheckState(Qt::PartiallyChecked);
        d.vImageBox()->setCheckState(Qt::PartiallyChecked);
        QVERIFY(calls.isEmpty());
        d.hImageBox()->setCheckState(Qt::Checked);
        QCOMPARE(calls, QStringList{"hor 1"});

        d.setAudioProgress(50, 100);
        QCOMPARE(d.levelBar()->value(), 50);
        d.setAudioProgress(150, 100);
        QCOMPARE(d.levelBar()->value(), 0);

        devsel::RtmpServerPair cn, us;
        cn.texts = QStringList{"", "", "", "", "", "Beijing", "1"};
        us.texts = QStringList{"", "", "", "", "", "Virginia", "2"};
        QHash<QString, QList<devsel::RtmpServerPair>> lines{{"America", {us}}, {"China", {cn}}, {"Japan", {}}};
        calls.clear();
        d.onUploadLines(lines);
        QCOMPARE(d.countryBox()->currentText(), QStringLiteral("China"));
        QCOMPARE(d.serverBox()->currentText(), QStringLiteral("Beijing 1"));
        QVERIFY(calls.contains("line Beijing 1"));
        QVERIFY(calls.contains("log syslog uploadlinesuccess"));
        screenshot(&d, "classupdate_device_dialog");

        QSignalSpy selected(&d, &DeviceSelectDialog::deviceHasSelected);
        d.on_pushButton_confirm_clicked();
        QCOMPARE(selected.count(), 1);
        QVERIFY(calls.contains("release player"));
        QVERIFY(calls.contains("log syslog currentLine"));
        DeviceSelectHooks::reset();
    }

    void uploadLinePollGivesUp()
    {
        DeviceSelectHooks::instance().uploadLines = [] { return -1; };
        DeviceSelectDialog d;
        for (int i = 0; i < DeviceSelectDialog::kMaxUploadLineTries + 5; ++i)
            d.retryGetUploadline();
        QCOMPARE(d.uploadLineTries(), DeviceSelectDialog::kMaxUploadLineTries);
        DeviceSelectHooks::reset();
    }

    void generateRecordRepeatsTwice()
    {
        ContextRecord &room = Context::instance()->data();
        room.planId = "4711";
        room.stime = 1700000000;
        LiveListData::fillLiveInfo(QJsonObject{{"urls", QJsonObject{{"generatePlaybackUrl", url("/record/generate")}}}});
        QCOMPARE(DataCenter::instance()->m_liveInfo.text8, QStringLiteral("1700000000"));
        GenerateRecord::resetRetryCountForTest();
        GenerateRecord rec;
        QSignalSpy result(&rec, &GenerateRecord::generateRecordResult);
        rec.request();
        QVERIFY(result.wait(15000));
        QCOMPARE(result.at(0).at(0).toBool(), false);
        QCOMPARE(m_server.requestsTo("/record/generate").size(), 3);
        QCOMPARE(GenerateRecord::retryCount(), 2);
        const QJsonObject body = QJsonDocument::fromJson(m_server.requestsTo("/record/generate").first().body).object();
        QCOMPARE(body.value("bizId").toInt(), 2);
        QCOMPARE(body.value("planId").toInt(), DataCenter::instance()->planId() ? DataCenter::instance()->planId() : 4711);

        // A success after one failure: true, and the counter stays at 1.
        GenerateRecord::resetRetryCountForTest();
        GenerateRecord second;
        QSignalSpy ok(&second, &GenerateRecord::generateRecordResult);
        second.onGenerateRecord(false, QJsonValue(), "first failure");
        second.onGenerateRecord(true, QJsonValue(), QString());
        QCOMPARE(ok.count(), 1);
        QCOMPARE(ok.at(0).at(0).toBool(), true);
        QCOMPARE(GenerateRecord::retryCount(), 1);

        // Only https on a service host.
        room.generatePlaybackUrl = "http://record.example/generate";
        GenerateRecord::resetRetryCountForTest();
        GenerateRecord refused;
        QSignalSpy no(&refused, &GenerateRecord::generateRecordResult);
        m_server.clearRequests();
        refused.request();
        QVERIFY(no.wait(5000));
        QCOMPARE(no.at(0).at(0).toBool(), false);
    }

    void interactionIdAndDialogs()
    {
        auto *gen = new GenerateInterateId;
        QSignalSpy id(gen, &GenerateInterateId::interateId);
        QSignalSpy gone(gen, &QObject::destroyed);
        gen->onGetInterateId(true, QJsonObject{{"msg", "x"}}, "reply error");
        QCOMPARE(id.at(0), (QList<QVariant>{QString(), QStringLiteral("reply error")}));
        QVERIFY(gone.wait(1000));
        auto *gen2 = new GenerateInterateId;
        QSignalSpy id2(gen2, &GenerateInterateId::interateId);
        gen2->onGetInterateId(true, QJsonObject{{"data", QJsonObject{{"interactionId", "i-9"}}}}, QString());
        QCOMPARE(id2.at(0).at(0).toString(), QStringLiteral("i-9"));

        ConfirmDialog c("sure?");
        QSignalSpy accepted(&c, &QDialog::accepted), rejected(&c, &QDialog::rejected);
        c.onConfirmed();
        c.onCancle();
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(rejected.count(), 1);

        DownloadDialog dl;
        QSignalSpy cancel(&dl, &DownloadDialog::cancelDownload), retry(&dl, &DownloadDialog::retryDownload),
            moved(&dl, &DownloadDialog::moved);
        dl.move(100, 100);
        dl.show();
        dl.onMoved(5, 7);
        QCOMPARE(dl.pos(), QPoint(100, 100));
        dl.setFollowMoves(true);
        dl.onMoved(5, 7);
        QCOMPARE(dl.pos(), QPoint(105, 107));
        QCOMPARE(moved.count(), 2);
        dl.onRetry();
        dl.onClose();
        QCOMPARE(retry.count(), 1);
        QCOMPARE(cancel.count(), 1);
        QVERIFY(dl.isHidden());
    }
};

int main(int argc, char **argv)
{
    zortest::TempHome home;
    QApplication app(argc, argv);
    TestClassUpdate test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_classupdate.moc"
