// The student program's updater: version rules, answers and decisions, the
// transfer program, package proof and installation, dialogs.
#include "CurlHttpDownLoader.h"
#include "DeploySettings.h"
#include "DevServiceFixture.h"
#include "DownloadGuard.h"
#include "HostileCases.h"
#include "StartupChain.h"
#include "PackageCheck.h"
#include "PaintedButton.h"
#include "PixmapButton.h"
#include "SafeUnpack.h"
#include "StyledMessageBox.h"
#include "TestEnv.h"
#include "UpdateBase.h"
#include "UpdateDialogs.h"
#include "UpdateManager.h"
#include "UserRegistry.h"
#include "Utils.h"
#include "VersionRules.h"
#include "Wait.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QScreen>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QPointer>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <limits>

namespace {

// A tiny HTTP/1.0 server on 127.0.0.1: serves the files it is given, 404 for
// anything else, and records the paths asked for.
class FileServer : public QObject {
public:
    FileServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray req = s->peek(8192);
                    if (!req.contains("\r\n\r\n"))
                        return;
                    s->readAll();
                    const QByteArray path = req.split(' ').value(1);
                    paths << QString::fromLatin1(path);
                    if (silent) {
                        held << s;
                        return;
                    }
                    if (files.contains(path)) {
                        const QByteArray body = files.value(path);
                        s->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    } else {
                        s->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                    }
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // Answers the `index`-th of the requests still held.
    void answerHeld(int index, const QByteArray &body)
    {
        QPointer<QTcpSocket> s = held.takeAt(index);
        if (!s)
            return;
        s->write("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QMap<QByteArray, QByteArray> files;
    QStringList paths;
    // Requests are recorded and held unanswered (a slow or mute service).
    bool silent = false;
    QList<QPointer<QTcpSocket>> held;
private:
    QTcpServer m_server;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

quint32 crc32Of(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A zip holding one executable file whose headers declare `declared` bytes,
// stored (method 0) or deflated (8), with the data's true CRC.
QByteArray zipOfOne(const QString &name, const QByteArray &data, int method, qint64 declared)
{
    QByteArray packed = data;
    if (method == 8) {
        // qCompress: 4 bytes of length, the zlib header (2), the raw stream, Adler-32 (4).
        packed = qCompress(data, 9);
        packed = packed.mid(6, packed.size() - 10);
    }
    const QByteArray n = name.toUtf8();
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    auto common = [&] {
        s << quint16(20) << quint16(0) << quint16(method) << quint16(0) << quint16(0x21) << crc32Of(data)
          << quint32(packed.size()) << quint32(declared) << quint16(n.size()) << quint16(0);
    };
    s << quint32(0x04034b50);
    common();
    s.writeRawData(n.constData(), n.size());
    s.writeRawData(packed.constData(), packed.size());
    const quint32 central = quint32(out.size());
    s << quint32(0x02014b50) << quint16(0x0314);
    common();
    s << quint16(0) << quint16(0) << quint16(0) << quint32(0100755u << 16) << quint32(0);
    s.writeRawData(n.constData(), n.size());
    const quint32 centralSize = quint32(out.size()) - central;
    s << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(1) << quint16(1) << centralSize << central
      << quint16(0);
    return out;
}

QStringList listing(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// An install folder holding config.ini and the running version's folder.
struct Install {
    QTemporaryDir dir;
    Install(const QString &version = QStringLiteral("1.6.9.9"))
    {
        QDir(dir.path()).mkpath(version);
        QSettings ini(dir.filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        // As the installer writes it: bootrun starts <ver>/<name>.
        ini.setValue(QStringLiteral("version/name"), QStringLiteral("zorjw1v1_Student"));
        ini.setValue(QStringLiteral("version/ver"), version);
        ini.setValue(QStringLiteral("version/number"), VersionRules::lastNumber(version));
    }
    QString path() const { return dir.path(); }
    QByteArray config() const { return readAll(dir.filePath(QStringLiteral("config.ini"))); }
};

QByteArray answer(const QString &version, int updateType, int packType = 1,
                  const QString &url = QStringLiteral("https://pkg.test/pkg.7z"), const QString &md5 = QStringLiteral("00"))
{
    const QJsonObject data{{"version", version}, {"url", url}, {"packType", packType}, {"downloadmd5", md5},
                           {"updateType", updateType}, {"updateMsg", "fixes"}};
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

QString registryVersion()
{
    const QString file = zor::win::userRegistryFile(UpdateManager::registryKey());
    return QFile::exists(file) ? QSettings(file, QSettings::IniFormat).value("DisplayVersion").toString() : QString();
}

// The whole display as the X server shows it (the test runs under Xvfb),
// with only `shown` of this test's windows on it.
void saveDisplayShot(const QString &name, QWidget *shown)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != shown && w->isVisible())
            w->hide();
    QDir().mkpath(QStringLiteral(ZOR_BINARY_DIR "/screenshots"));
    QTest::qWait(300);
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(ZOR_BINARY_DIR "/screenshots/") + name
                                                                 + QStringLiteral(".png")));
}

void saveShot(QWidget *w, const QString &name)
{
    QDir().mkpath(QStringLiteral(ZOR_BINARY_DIR "/screenshots"));
    w->show();
    QTest::qWait(50);
    QVERIFY(w->grab().save(QStringLiteral(ZOR_BINARY_DIR "/screenshots/") + name + QStringLiteral(".png")));
}

}  // namespace

class TestUpdater : public QObject {
    Q_OBJECT
    std::unique_ptr<zortest::HostileHttpsServer> m_hostile;
    int m_hostileSerial = 0;

    // The misbehaving server (its certificate in the CA bundle beside the
    // test programs), started on first use.
    bool startHostile()
    {
        if (!m_hostile)
            m_hostile = zortest::HostileHttpsServer::startTrusted();
        return bool(m_hostile);
    }

private slots:
    // Relative pictures ("res/student.png") are read from the programs' folder.
    void initTestCase() { QDir::setCurrent(zortest::appDir()); }

    void init()
    {
        m_home.reset(new zortest::TempHome);
        UpdateManager::setEndpoint(QStringLiteral("http://127.0.0.1:1/vivadazive/api/version"), {QStringLiteral("pkg.test")});
        m_shown.clear();
        UpdateManager::setDialogRunner([this](QDialog *d) {
            m_shown << QString::fromLatin1(d->metaObject()->className());
            m_lastDialog = d;
            if (m_onDialog)
                m_onDialog(d);
            return 0;
        });
        m_onDialog = nullptr;
        UpdateBase::setServerIndex(0);
        // A case that stopped half-way leaves no short time rules behind.
        DownloadLimits::resetTiming();
    }
    void cleanup() { m_home.reset(); }

    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("result");
        QTest::newRow("two-digit part is newer") << "1.6.10.0" << "1.6.9.9" << 1;
        QTest::newRow("missing part counts 0") << "1.6.7" << "1.6.7.0" << 0;
        QTest::newRow("fifth part ignored") << "1.6.7.0.5" << "1.6.7.0" << 0;
        QTest::newRow("non-numeric part counts 0") << "1.6.x.1" << "1.6.0.1" << 0;
        QTest::newRow("older") << "1.6.9.9" << "1.6.10.0" << -1;
        QTest::newRow("blanks trimmed") << " 1.6.9.9 " << "1.6.9.9" << 0;
    }
    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, result);
        QCOMPARE(UpdateManager::checkVersionKX(a, b), result);
    }

    void strictVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("ok");
        QTest::newRow("four parts") << "1.6.9.213" << true;
        QTest::newRow("three parts") << "1.6.9" << false;
        QTest::newRow("five parts") << "1.6.9.2.1" << false;
        QTest::newRow("six digits") << "1.6.9.123456" << false;
        QTest::newRow("path") << "../1.6.9.2" << false;
        QTest::newRow("trailing newline") << "1.6.9.2\n" << false;
        QTest::newRow("non-ascii digit") << QString::fromUtf8("1.6.9.\xd9\xa3") << false;
    }
    void strictVersion()
    {
        QFETCH(QString, version);
        QFETCH(bool, ok);
        QCOMPARE(VersionRules::isStrictVersion(version), ok);
    }

    // Answers of the version service under the three triggers.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("trigger");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("no errorcode is success") << answer("1.6.10.0", 1) << 0 << 3 << 1 << "";
        QTest::newRow("errorcode 1 is no update") << QByteArray("{\"errorcode\":1,\"data\":{\"version\":\"1.6.10.0\",\"url\":\"https://pkg.test/p\",\"updateType\":1}}") << 0 << 2 << -1 << "";
        QTest::newRow("not JSON") << QByteArray("<html>") << 0 << 2 << -1 << "";
        QTest::newRow("empty data") << QByteArray("{\"errorcode\":0,\"data\":{}}") << 0 << 2 << -1 << "";
        QTest::newRow("same version") << answer("1.6.9.9", 1) << 0 << 2 << -1 << "";
        QTest::newRow("loose version refused") << answer("1.6.10", 1) << 0 << 1 << -1 << "";
        QTest::newRow("http package refused") << answer("1.6.10.0", 1, 1, "http://pkg.test/p.7z") << 0 << 1 << -1 << "";
        QTest::newRow("other host refused") << answer("1.6.10.0", 1, 1, "https://evil.test/p.7z") << 0 << 1 << -1 << "";
        QTest::newRow("forced at start-up") << answer("1.6.10.0", 2) << 0 << 3 << 2 << "";
        QTest::newRow("user check, silent version offered") << answer("1.6.10.0", 0) << 1 << 0 << 0 << "UpdateOpDialog";
        QTest::newRow("user check, latest") << answer("1.6.9.9", 1) << 1 << 0 << -1 << "";
        QTest::newRow("timer finds one: download") << answer("1.6.10.0", 0) << 2 << 0 << 0 << "";
    }
    void answers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, trigger);
        QFETCH(int, state);
        QFETCH(int, pending);
        QFETCH(QString, dialog);
        Install inst;
        UpdateManager m(inst.path());
        m.checkout(trigger);
        m.onResponseResult(body);
        QCOMPARE(m.state(), state);
        QCOMPARE(m.pendingUpdateType(), pending);
        QCOMPARE(m_shown.join(','), dialog);
        if (QByteArray(QTest::currentDataTag()).startsWith("timer"))
            QVERIFY(zortest::waitUntil([&] { return m.downloading(); }, 3000));
    }

    void numberIsLastPart()
    {
        Install inst;
        UpdateManager m(inst.path());
        m.checkout(0);
        m.onResponseResult(answer("1.6.9.213", 1));
        QCOMPARE(m.versionInfo().newNumber, 213);
        m.onResponseResult(answer("1.6.9.213", 1));
        QCOMPARE(m.versionInfo().urls.size(), 2);  // every answer appends its URL
    }

    void noRollbackBelowInstalledFolder()
    {
        Install inst;
        QDir(inst.path()).mkpath(QStringLiteral("1.7.0.0"));
        UpdateManager m(inst.path());
        m.checkout(0);
        m.onResponseResult(answer("1.6.10.0", 1));
        QCOMPARE(m.state(), 2);
    }

    void startupDecisions()
    {
        Install inst;
        {   // forced: the offer without close button nor optional buttons
            UpdateManager m(inst.path());
            m.checkout(0);
            m.onResponseResult(answer("1.6.10.0", 2));
            bool checked = false;
            m_onDialog = [&](QDialog *d) {
                auto *op = qobject_cast<UpdateOpDialog *>(d);
                QVERIFY(op);
                QVERIFY(!op->closeButton()->isVisibleTo(op));
                QVERIFY(!op->options()->skipButton()->isVisibleTo(op));
                QVERIFY(!op->options()->laterButton()->isVisibleTo(op));
                QCOMPARE(op->options()->updateButton()->size(), QSize(130, 30));
                saveShot(op, QStringLiteral("update_offer_forced"));
                emit op->btnClose();  // a forced offer closed ends the program
                checked = true;
            };
            m.checkOnStartup();
            QVERIFY(checked);
            QCOMPARE(m.state(), 4);
        }
        m_shown.clear();
        m_onDialog = nullptr;
        {   // optional: once per day
            UpdateManager m(inst.path());
            m.checkout(0);
            m.onResponseResult(answer("1.6.10.0", 1));
            m.checkOnStartup();
            QCOMPARE(m_shown, QStringList{"UpdateOpDialog"});
            QCOMPARE(m.state(), 3);
            UpdateManager again(inst.path());
            again.checkout(0);
            again.onResponseResult(answer("1.6.10.0", 1));
            again.checkOnStartup();
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(again.state(), 2);
        }
        {   // skipped version: never at start-up, still for a user check
            Utils::setSettingValue("update", "StartupTs", "19990101");
            Utils::setSettingValue("update", "IgnoreVersion", "1.6.10.0");
            m_shown.clear();
            UpdateManager m(inst.path());
            m.checkout(0);
            m.onResponseResult(answer("1.6.10.0", 1));
            m.checkOnStartup();
            QVERIFY(m_shown.isEmpty());
            QCOMPARE(m.state(), 2);
            m.checkout(1);
            m.onResponseResult(answer("1.6.10.0", 1));
            QCOMPARE(m_shown, QStringList{"UpdateOpDialog"});
        }
        {   // silent: a 30000 ms timer
            UpdateManager m(inst.path());
            m.checkout(0);
            m.onResponseResult(answer("1.6.10.0", 0));
            m.checkOnStartup();
            QCOMPARE(m.state(), 2);
            QVERIFY(m.silentTimerActive());
            QCOMPARE(m.silentTimerInterval(), 30000);
        }
    }

    // A difference package is never reported as installed.
    void differencePackageFails_data()
    {
        QTest::addColumn<int>("updateType");
        QTest::addColumn<int>("state");
        QTest::newRow("silent") << 0 << 1;
        QTest::newRow("forced") << 2 << 4;
    }
    void differencePackageFails()
    {
        QFETCH(int, updateType);
        QFETCH(int, state);
        Install inst;
        const QByteArray before = inst.config();
        UpdateManager m(inst.path());
        m.checkout(2);
        m.onResponseResult(answer("1.6.10.0", updateType, 0));
        m.onDownloadFinished(0, QStringLiteral("Check md5 Sucess"));
        QCOMPARE(m.state(), state);
        QCOMPARE(m.silentUpdateState(), 2);
        QVERIFY(m.finishedPath().isEmpty());
        QCOMPARE(m.versionInfo().localVersion, QStringLiteral("1.6.9.9"));
        QCOMPARE(inst.config(), before);
    }

    // No check starts while one is under way (the service here never answers).
    void oneCheckAtATime()
    {
        QTcpServer mute;
        QVERIFY(mute.listen(QHostAddress::LocalHost, 0));
        int connections = 0;
        connect(&mute, &QTcpServer::newConnection, this, [&] { ++connections; mute.nextPendingConnection(); });
        UpdateManager::setEndpoint(QStringLiteral("http://127.0.0.1:%1/vivadazive/api/version").arg(mute.serverPort()), {});
        Install inst;
        UpdateManager m(inst.path());
        m.checkout(0);
        QVERIFY(zortest::waitUntil([&] { return connections == 1; }));
        m.onCheckTimeout();
        m.onCheckTimeout();
        QTest::qWait(200);
        QCOMPARE(connections, 1);
        QCOMPARE(m.state(), 0);
    }

    void meterLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("value");
        QTest::newRow("header") << "  % Total    % Received % Xferd  Average Speed   Time    Time     Time  Current" << 12 << 0;
        QTest::newRow("meter") << " 45  200M   45 90.0M    0     0   180M      0  0:00:01  0:00:01 --:--:--  180M" << 12 << 45;
        QTest::newRow("two lines at once") << " 45  200M   45 90.0M    0     0   180M      0  0:00:01  0:00:01 --:--:--  180M\r"
                                              "100  200M  100  200M    0     0   180M      0  0:00:01  0:00:01 --:--:--  180M" << 0 << 0;
    }
    void meterLines()
    {
        QFETCH(QString, text);
        QFETCH(int, fields);
        QFETCH(int, value);
        const QStringList f = CurlHttpDownLoader::meterFields(text);
        QCOMPARE(f.size(), fields);
        if (fields)
            QCOMPARE(f.first().toInt(), value);
    }

    void downloaderArguments()
    {
        const QStringList remote = CurlHttpDownLoader::arguments("https://pkg.test/p.7z", "/tmp/x", false);
        QCOMPARE(remote.mid(0, 4), (QStringList{"--proto", "=https", "--proto-redir", "=https"}));
        QVERIFY(remote.contains("-f"));
        const QStringList local = CurlHttpDownLoader::arguments("http://127.0.0.1:9/p.7z", "/tmp/x", false);
        QCOMPARE(local.at(1), QStringLiteral("=http,https"));
        QVERIFY(QFileInfo(CurlHttpDownLoader::programPath()).isAbsolute());
    }

    // The response headers come on standard error beside the meter.
    void announcedLengths_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<qint64>("length");
        QTest::newRow("plain") << QByteArray("Content-Length: 300000") << qint64(300000);
        QTest::newRow("lower case, no space") << QByteArray("content-length:12") << qint64(12);
        QTest::newRow("upper case, tabs") << QByteArray("CONTENT-LENGTH:\t 7\t") << qint64(7);
        QTest::newRow("zero") << QByteArray("Content-Length: 0") << qint64(0);
        QTest::newRow("after a meter line")
            << QByteArray("  0     0    0     0    0     0      0      0 --:--:-- --:--:-- --:--:--     0Content-Length: 5")
            << qint64(5);
        QTest::newRow("another header") << QByteArray("Content-Type: text/plain") << qint64(-1);
        QTest::newRow("negative") << QByteArray("Content-Length: -3") << qint64(-1);
        QTest::newRow("not a number") << QByteArray("Content-Length: 12abc") << qint64(-1);
        QTest::newRow("empty") << QByteArray("Content-Length:") << qint64(-1);
    }
    void announcedLengths()
    {
        QFETCH(QByteArray, line);
        QFETCH(qint64, length);
        QCOMPARE(CurlHttpDownLoader::announcedLength(line), length);
    }

    // A transfer of known size gets the time that size takes at 16 KB/s,
    // never under a minute, never over the hour; an announced length sets it
    // too (the last one counts), without passing the limit it started with.
    void sizedTimeLimits_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("totalMs");
        QTest::newRow("empty file: a minute") << qint64(0) << 60000;
        QTest::newRow("1 KB: a minute") << qint64(1024) << 60000;
        QTest::newRow("16 KB a second for 100 s") << qint64(100 * 16 * 1024) << 100000;
        QTest::newRow("one byte more: a millisecond more") << qint64(100 * 16 * 1024 + 17) << 100001;
        QTest::newRow("1 GiB: the hour") << DownloadLimits::kPackageMaxBytes << 3600 * 1000;
        QTest::newRow("far beyond: the hour") << (qint64(1) << 62) << 3600 * 1000;
    }
    void sizedTimeLimits()
    {
        QFETCH(qint64, size);
        QFETCH(int, totalMs);
        QCOMPARE(DownloadLimits::exactly(size).totalMs, totalMs);
        // Announced over a transfer held to a bound: the same limit, set by
        // the last length announced (a redirect's comes first).
        DownloadGuard bounded(DownloadLimits::atMost(std::numeric_limits<qint64>::max()));
        QCOMPARE(bounded.announced(0), DownloadGuard::Going);
        QCOMPARE(bounded.announced(size), DownloadGuard::Going);
        QCOMPARE(bounded.limits().totalMs, totalMs);
        // Never past the limit it started with.
        DownloadGuard manifest(DownloadLimits::manifest());
        manifest.announced(size);
        QCOMPARE(manifest.limits().totalMs, 60000);
    }

    void downloadAndFailingUrls()
    {
        FileServer server;
        server.files["/ok.bin"] = QByteArray(300000, 'z');
        QTemporaryDir tmp;
        {
            CurlHttpDownLoader loader;
            int code = 1;
            connect(&loader, &CurlHttpDownLoader::curlFinished, this, [&](int c, QString) { code = c; });
            loader.download(server.url("/ok.bin"), tmp.filePath("ok.bin"), false);
            QVERIFY(zortest::waitUntil([&] { return code != 1; }, 10000));
            QCOMPARE(code, 0);
            QCOMPARE(readAll(tmp.filePath("ok.bin")).size(), 300000);
            code = 1;
            loader.download(server.url("/missing"), tmp.filePath("missing"), false);
            QVERIFY(zortest::waitUntil([&] { return code != 1; }, 10000));
            QCOMPARE(code, -1);
        }
        // Two failing URLs: attempts go 0, 1, 0, 1.
        UpdateBase::setDownloadFolderOverride(tmp.filePath("dl"));
        VersionInfo info;
        info.newVersion = "1.6.10.0";
        info.packageType = "1";
        info.urls = QStringList{server.url("/a"), server.url("/b")};
        server.paths.clear();
        for (int i = 0; i < 4; ++i) {
            UpdateBase base;
            int code = 1;
            connect(&base, &UpdateBase::finished, this, [&](int c, QString) { code = c; });
            base.start(info);
            QVERIFY(zortest::waitUntil([&] { return code != 1; }, 10000));
            QCOMPARE(code, -1);
        }
        // The manifest comes first; a missing one ends the attempt.
        QCOMPARE(server.paths, (QStringList{"/a.sig", "/b.sig", "/a.sig", "/b.sig"}));
        QCOMPARE(QFileInfo(tmp.filePath("dl")).permissions() & 0x0077, QFileDevice::Permissions());
        UpdateBase::setDownloadFolderOverride(QString());
    }

    // The stall rule and the floor rate on a stand-in clock with the real
    // timing: bytes over a window, not the time since the last byte; after a
    // minute the average since the start, whatever length was announced.
    void downloadGuardRules_data()
    {
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<qint64>("bytesPerStep");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("byMs");
        const qint64 gib = DownloadLimits::kPackageMaxBytes;
        QTest::newRow("a byte every 4 s stalls") << qint64(1 << 20) << qint64(-1) << 4000 << qint64(1) << int(DownloadGuard::Stalled) << 15000;
        QTest::newRow("100 bytes a second stalls") << qint64(1 << 20) << qint64(-1) << 1000 << qint64(100) << int(DownloadGuard::Stalled) << 11000;
        QTest::newRow("1 KB a second: under the floor rate after a minute")
            << qint64(1LL << 32) << qint64(-1) << 1000 << qint64(1024) << int(DownloadGuard::TooSlow) << 60000;
        QTest::newRow("17 KB a second runs to the hour's limit")
            << qint64(1LL << 32) << qint64(-1) << 1000 << qint64(17 * 1024) << int(DownloadGuard::TimedOut) << 3600 * 1000;
        QTest::newRow("one byte over the bound") << qint64(4096) << qint64(-1) << 100 << qint64(4097) << int(DownloadGuard::TooLarge) << 100;
        // Each window far above the stall rule, the average a thirty-fifth
        // of the floor rate.
        QTest::newRow("chunked drip: 4200 bytes every 9 s")
            << gib << qint64(-1) << 9000 << qint64(4200) << int(DownloadGuard::TooSlow) << 63000;
        QTest::newRow("drip announcing 900 MB: 4200 bytes every 9 s")
            << gib << qint64(900) * 1000 * 1000 << 9000 << qint64(4200) << int(DownloadGuard::TooSlow) << 63000;
    }
    void downloadGuardRules()
    {
        QFETCH(qint64, maxBytes);
        QFETCH(qint64, announced);
        QFETCH(int, stepMs);
        QFETCH(qint64, bytesPerStep);
        QFETCH(int, verdict);
        QFETCH(int, byMs);
        DownloadGuard guard(DownloadLimits::atMost(maxBytes));
        guard.start(0);
        QCOMPARE(guard.announced(announced), DownloadGuard::Going);
        qint64 bytes = 0;
        int at = 0;
        DownloadGuard::Verdict v = DownloadGuard::Going;
        while (v == DownloadGuard::Going && at <= byMs) {
            at += stepMs;
            bytes += bytesPerStep;
            v = guard.check(bytes, at);
        }
        QCOMPARE(int(v), verdict);
        QVERIFY2(at <= byMs, qPrintable(QString::number(at)));
        // A length announced beyond the bound is refused before any byte.
        QCOMPARE(guard.announced(maxBytes + 1), DownloadGuard::TooLarge);
        QCOMPARE(guard.announced(maxBytes), DownloadGuard::Going);
        QCOMPARE(guard.announced(-1), DownloadGuard::Going);
    }

    // The transfer program's loader against a hostile server: bounded on
    // disk and in memory, a stall or drip ends it, a failure leaves no file.
    void transferAgainstAHostileServer_data() { zortest::hostile::addCaseRows(); }
    void transferAgainstAHostileServer()
    {
        using namespace zortest::hostile;
        QFETCH(QString, name);
        QVERIFY(startHostile());
        const Served served = serve(*m_hostile, name);
        const Case &c = served.c;
        DownloadLimits::setTiming(kWindowMs, kMinPerWindow, c.totalMs);
        DownloadLimits::setSizeRuleForTest(kFloorBytesPerSecond, kSizedMinimumMs);
        const QString path = served.path;
        const qint64 sentBefore = served.sentBefore;
        QTemporaryDir dir;
        const QString file = dir.filePath("f.bin");
        Outcome o;
        {
            CurlHttpDownLoader loader;
            loader.setLimits(DownloadLimits::atMost(c.bound));
            int code = 1;
            connect(&loader, &CurlHttpDownLoader::curlFinished, this, [&](int result, QString) { code = result; });
            o = run(file, [&] { loader.download(m_hostile->url(path), file, false); },
                    [&] { return code == 1 ? -1 : code == 0 ? 1 : 0; });
        }
        o.sent = m_hostile->bytesSent() - sentBefore;
        DownloadLimits::resetTiming();
        // Without a known size only a lie that shortens the body gets through
        // here; the package's signature or the data file's MD5 refuses it.
        const bool shortened = name == "length short of the body";
        const QString judged = judge("transfer program", name, o, c.completes || shortened, c.bound);
        QVERIFY2(judged.isEmpty(), qPrintable(judged));
        if (o.ok)
            QCOMPARE(readAll(file), shortened ? honestBody().left(honestBody().size() / 2) : c.content);
    }

    // The manifest (at most 4 KB) comes first, then the package held to the
    // manifest's signed size; a failed attempt leaves neither file.
    void packageIsHeldToItsSignedSize_data()
    {
        QTest::addColumn<QString>("manifest");
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("proven");
        QTest::newRow("honest") << "honest" << "honest" << true;
        QTest::newRow("endless manifest") << "endless" << "honest" << false;
        QTest::newRow("endless package") << "honest" << "endless" << false;
        QTest::newRow("package longer than signed") << "honest" << "longer" << false;
        QTest::newRow("package announcing more than signed") << "honest" << "liar" << false;
        QTest::newRow("stalled package") << "honest" << "stall" << false;
        QTest::newRow("package dripping under the floor rate") << "honest" << "drip" << false;
        QTest::newRow("package above the floor rate") << "honest" << "slow" << true;
        // Refused before a byte of the package is asked for.
        QTest::newRow("signed size above the package maximum") << "huge" << "endless" << false;
    }
    void packageIsHeldToItsSignedSize()
    {
        using namespace zortest::hostile;
        QFETCH(QString, manifest);
        QFETCH(QString, package);
        QFETCH(bool, proven);
        QVERIFY(startHostile());
        DownloadLimits::setTiming(kWindowMs, kMinPerWindow, kTotalMs);
        DownloadLimits::setSizeRuleForTest(kFloorBytesPerSecond, kSizedMinimumMs);
        QTemporaryDir work;
        // The slow server drips the letter d.
        const QByteArray body = package == "drip" || package == "slow" ? QByteArray(10000, 'd') : honestBody();
        writeAll(work.filePath("pkg"), body);
        QByteArray pk, sk;
        QVERIFY(PackageCheck::makeKeyPair(&pk, &sk));
        writeAll(work.filePath("pubkey.txt"), pk.toHex());
        zortest::HostileHttpsServer::Behaviour m;
        m.body = PackageCheck::makeManifest(work.filePath("pkg"), "1.6.10.0", sk);
        if (manifest == "endless") {
            m.declared = -1;
            m.filler = kEndless;
        } else if (manifest == "huge") {
            m.body = PackageCheck::signManifest("1.6.10.0", 8LL << 30,
                                                QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex(), sk);
        }
        zortest::HostileHttpsServer::Behaviour p;
        p.body = body;
        if (package == "endless") {
            p.declared = -1;
            p.filler = kEndless;
        } else if (package == "longer") {
            p.body = body + "tail";
        } else if (package == "liar") {
            p.declared = 1LL << 40;
            p.filler = kEndless;
        } else if (package == "stall") {
            p.declared = body.size();
            p.body = body.left(100);
            p.holdOpen = true;
        } else if (package == "drip" || package == "slow") {
            // 10000 bytes in 7.5 s where the floor rate allows 5 s, or in 2 s.
            p.body.clear();
            p.declared = body.size();
            p.dripMs = package == "drip" ? 300 : 100;
            p.dripBytes = package == "drip" ? 400 : 500;
            p.drips = body.size() / p.dripBytes;
        }
        const QString path = QStringLiteral("/p%1/pkg.7z").arg(++m_hostileSerial);
        m_hostile->serve(path, p);
        m_hostile->serve(path + ".sig", m);
        const int requestsBefore = m_hostile->requests();
        UpdateBase::setPublicKeyPath(work.filePath("pubkey.txt"));
        UpdateBase::setDownloadFolderOverride(work.filePath("dl"));
        VersionInfo info;
        info.newVersion = "1.6.10.0";
        info.packageType = "1";
        info.fullMd5 = QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex());
        info.urls = QStringList{m_hostile->url(path)};
        int code = 1;
        qint64 peak = 0;
        {
            UpdateBase base;
            connect(&base, &UpdateBase::finished, this, [&](int c, QString) { code = c; });
            base.start(info);
            QVERIFY(zortest::waitUntil([&] {
                for (const QString &f : listing(work.filePath("dl")))
                    peak = qMax(peak, QFileInfo(work.filePath("dl/" + f)).size());
                return code != 1;
            }, 30000));
            if (proven)
                QCOMPARE(readAll(base.packageFilePath()), body);
        }
        UpdateBase::setPublicKeyPath(QString());
        UpdateBase::setDownloadFolderOverride(QString());
        DownloadLimits::resetTiming();
        qInfo().noquote() << QStringLiteral("figures | student package | manifest %1, package %2 | peak file %3 bytes")
                                 .arg(manifest, package).arg(peak);
        QCOMPARE(code == 0, proven);
        if (manifest == "huge")
            QCOMPARE(m_hostile->requests() - requestsBefore, 1);  // the manifest alone
        QVERIFY2(peak <= qMax<qint64>(body.size(), DownloadLimits::kManifestBytes), qPrintable(QString::number(peak)));
        if (!proven)
            QCOMPARE(listing(work.filePath("dl")), QStringList());
    }

    // Packages: proven, unpacked, installed; or refused with nothing changed.
    void packages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("installs");
        for (const char *k : {"good"})
            QTest::newRow(k) << k << true;
        for (const char *k : {"bad signature", "other key", "manifest version differs", "older version", "truncated",
                              "md5 mismatch", "dot-dot entry", "absolute entry", "backslash entry", "symlink", "hardlink",
                              "two top folders", "top folder not the version", "fifo",
                              // Signed, but the launcher could start nothing from it.
                              "version is a plain file", "no program", "program not executable", "program is a folder",
                              "program is empty",
                              "config.ini names another program"})
            QTest::newRow(k) << k << false;
    }
    void packages()
    {
        QFETCH(QString, kind);
        QFETCH(bool, installs);
        QByteArray pk, sk, otherPk, otherSk;
        QVERIFY(PackageCheck::makeKeyPair(&pk, &sk));
        QVERIFY(PackageCheck::makeKeyPair(&otherPk, &otherSk));
        QTemporaryDir work;
        writeAll(work.filePath("pubkey.txt"), pk.toHex());
        UpdateBase::setPublicKeyPath(work.filePath("pubkey.txt"));
        UpdateBase::setDownloadFolderOverride(work.filePath("dl"));

        QString version = kind == "older version" ? "1.6.9.0" : "1.6.10.0";
        const QString program = version + "/zorjw1v1_Student";
        QList<SafeUnpack::Entry> entries{{version, SafeUnpack::Entry::Dir, {}, {}, 0755},
                                         {program, SafeUnpack::Entry::File, "#!/bin/sh\nexit 0\n", {}, 0755},
                                         {version + "/res/a.txt", SafeUnpack::Entry::File, "a", {}, 0644}};
        SafeUnpack::Format format = SafeUnpack::Format::SevenZip;
        auto hostile = [&](SafeUnpack::Entry e) { entries.append(e); format = SafeUnpack::Format::Tar; };
        if (kind == "dot-dot entry") hostile({version + "/../x", SafeUnpack::Entry::File, "x"});
        if (kind == "absolute entry") hostile({"/tmp/zor-abs-x", SafeUnpack::Entry::File, "x"});
        if (kind == "backslash entry") hostile({version + "/a\\..\\x", SafeUnpack::Entry::File, "x"});
        if (kind == "symlink") hostile({version + "/link", SafeUnpack::Entry::Symlink, {}, "/etc/passwd"});
        if (kind == "hardlink") hostile({version + "/hard", SafeUnpack::Entry::Hardlink, {}, "/etc/passwd"});
        if (kind == "fifo") hostile({version + "/pipe", SafeUnpack::Entry::Fifo});
        if (kind == "two top folders") entries.append({"other/x", SafeUnpack::Entry::File, "x"});
        if (kind == "top folder not the version")
            for (auto &e : entries) e.name.replace(0, version.size(), "1.6.10.1");
        if (kind == "version is a plain file")
            entries = {{version, SafeUnpack::Entry::File, "#!/bin/sh\nexit 0\n", {}, 0755}};
        if (kind == "no program")
            entries.removeAt(1);
        if (kind == "program not executable")
            entries[1].mode = 0644;
        if (kind == "program is empty")
            entries[1].data.clear();
        if (kind == "program is a folder")
            entries[1] = {program + "/x", SafeUnpack::Entry::File, "#!/bin/sh\nexit 0\n", {}, 0755};
        const QString pkg = work.filePath("pkg.7z");
        QVERIFY(SafeUnpack::writeArchive(pkg, entries, format));
        QByteArray manifest = PackageCheck::makeManifest(pkg, kind == "manifest version differs" ? "1.6.10.1" : version,
                                                         kind == "other key" ? otherSk : sk);
        QVERIFY(!manifest.isEmpty());
        if (kind == "bad signature") {
            const int at = manifest.indexOf("signature ") + 12;
            manifest[at] = manifest[at] == 'A' ? 'B' : 'A';
        }
        QByteArray body = readAll(pkg);
        const QByteArray md5 = QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex();
        if (kind == "truncated")
            body.chop(10);

        FileServer server;
        server.files["/pkg.7z"] = body;
        server.files["/pkg.7z.sig"] = manifest;
        Install inst;
        if (kind == "config.ini names another program")
            QSettings(inst.path() + "/config.ini", QSettings::IniFormat).setValue("version/name", "zor_other");
        const QByteArray configBefore = inst.config();
        const QStringList before = listing(inst.path());

        UpdateManager m(inst.path());
        m.checkout(0);
        m.onResponseResult(answer(version, 1, 1, "https://pkg.test/pkg.7z",
                                  kind == "md5 mismatch" ? QString(32, '0') : QString::fromLatin1(md5)));
        VersionInfo info = m.versionInfo();
        info.newVersion = version;  // what the service offered, also when the check refused it
        info.fullMd5 = kind == "md5 mismatch" ? QString(32, '0') : QString::fromLatin1(md5);
        info.urls = QStringList{server.url("/pkg.7z")};
        UpdateBase base;
        int code = 1;
        connect(&base, &UpdateBase::finished, this, [&](int c, QString) { code = c; });
        base.start(info);
        QVERIFY(zortest::waitUntil([&] { return code != 1; }, 10000));
        const bool installed = code == 0 && m.installPackage(base.packageFilePath());
        QCOMPARE(installed, installs);
        if (installs) {
            QVERIFY(QFileInfo(inst.path() + "/1.6.10.0/zorjw1v1_Student").isExecutable());
            QSettings ini(inst.path() + "/config.ini", QSettings::IniFormat);
            QCOMPARE(ini.value("version/ver").toString(), QStringLiteral("1.6.10.0"));
            QCOMPARE(ini.value("version/number").toInt(), 0);
            QCOMPARE(m.finishedPath(), inst.path() + "/1.6.10.0/zorjw1v1_Student");
            QCOMPARE(registryVersion(), QStringLiteral("1.6.10.0"));
        } else {
            QCOMPARE(registryVersion(), QString());
            QCOMPARE(listing(inst.path()), before);
            QCOMPARE(inst.config(), configBefore);
            QVERIFY(!QFile::exists("/tmp/zor-abs-x"));
            QVERIFY(!QFile::exists(inst.path() + "/x"));
        }
        UpdateBase::setPublicKeyPath(QString());
        UpdateBase::setDownloadFolderOverride(QString());
    }

    // A background update from download to install: the proven package and
    // its manifest leave the download folder once installed or refused.
    void downloadFolderIsEmptiedOnceUsed_data()
    {
        QTest::addColumn<bool>("installable");
        QTest::newRow("installed") << true;
        QTest::newRow("refused") << false;
    }
    void downloadFolderIsEmptiedOnceUsed()
    {
        QFETCH(bool, installable);
        QVERIFY(startHostile());
        QByteArray pk, sk;
        QVERIFY(PackageCheck::makeKeyPair(&pk, &sk));
        QTemporaryDir work;
        writeAll(work.filePath("pubkey.txt"), pk.toHex());
        const QString version = "1.6.10.0";
        QList<SafeUnpack::Entry> entries{{version, SafeUnpack::Entry::Dir, {}, {}, 0755}};
        entries.append({version + (installable ? "/zorjw1v1_Student" : "/other"), SafeUnpack::Entry::File,
                        "#!/bin/sh\nexit 0\n", {}, 0755});
        QVERIFY(SafeUnpack::writeArchive(work.filePath("pkg.7z"), entries));
        const QByteArray body = readAll(work.filePath("pkg.7z"));
        zortest::HostileHttpsServer::Behaviour p, m;
        p.body = body;
        m.body = PackageCheck::makeManifest(work.filePath("pkg.7z"), version, sk);
        const QString path = QStringLiteral("/p%1/pkg.7z").arg(++m_hostileSerial);
        m_hostile->serve(path, p);
        m_hostile->serve(path + ".sig", m);
        const QUrl url(m_hostile->url(path));
        UpdateManager::setEndpoint(QStringLiteral("http://127.0.0.1:1/vivadazive/api/version"),
                                   {url.host() + ":" + QString::number(url.port())});
        UpdateBase::setPublicKeyPath(work.filePath("pubkey.txt"));
        UpdateBase::setDownloadFolderOverride(work.filePath("dl"));

        Install inst;
        UpdateManager mgr(inst.path());
        mgr.checkout(2);
        mgr.onResponseResult(answer(version, 0, 1, url.toString(),
                                    QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex())));
        const bool ended = zortest::waitUntil([&] { return mgr.silentUpdateState() != 0; }, 20000);
        UpdateBase::setPublicKeyPath(QString());
        UpdateBase::setDownloadFolderOverride(QString());
        QVERIFY(ended);
        QCOMPARE(mgr.silentUpdateState(), installable ? 1 : 2);
        QCOMPARE(QFileInfo(inst.path() + "/" + version + "/zorjw1v1_Student").isExecutable(), installable);
        QCOMPARE(listing(work.filePath("dl")), QStringList());
    }

    // Sizes in an archive's headers may lie: an entry that yields more than
    // it declares is stopped there, before the rest is written.
    void unpackerHoldsEntriesToTheirDeclaredSize_data()
    {
        QTest::addColumn<int>("method");     // zip: 0 stored, 8 deflated
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<bool>("installs");
        QTest::newRow("stored, as declared") << 0 << qint64(4 << 20) << true;
        QTest::newRow("deflated, as declared") << 8 << qint64(4 << 20) << true;
        QTest::newRow("stored, 1000 declared") << 0 << qint64(1000) << false;
        QTest::newRow("deflated, 1000 declared") << 8 << qint64(1000) << false;
    }
    void unpackerHoldsEntriesToTheirDeclaredSize()
    {
        QFETCH(int, method);
        QFETCH(qint64, declared);
        QFETCH(bool, installs);
        const QByteArray data = "#!/bin/sh\n" + QByteArray((4 << 20) - 10, '#');
        QTemporaryDir work;
        const QString zip = work.filePath("p.zip");
        writeAll(zip, zipOfOne("2.0.0.1/prog", data, method, declared));
        QDir().mkpath(work.filePath("inst"));
        QString why;
        const bool ok = SafeUnpack::install(zip, work.filePath("inst"), "2.0.0.1", "prog", &why);
        QVERIFY2(ok == installs, qPrintable(why));
        if (!installs) {
            QVERIFY2(why.contains("declared"), qPrintable(why));
            QCOMPARE(listing(work.filePath("inst")), QStringList());
        } else {
            QCOMPARE(readAll(work.filePath("inst/2.0.0.1/prog")), data);
        }
    }

    // Start-up against the development service offering a forced update:
    // downloaded, proven, installed, and the update step ends the program;
    // bootrun, beside config.ini, then starts the new version.
    void forcedUpdateFromDevService()
    {
        QTemporaryDir source;
        // The new version's program leaves a mark beside itself when started.
        writeAll(source.filePath("zorjw1v1_Student"), "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
        QFile::setPermissions(source.filePath("zorjw1v1_Student"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("ZOR_DEV_UPDATE_TYPE", "forced");
        qputenv("ZOR_DEV_UPDATE_SOURCE", source.path().toUtf8());
        zortest::DevServiceProcess service;
        const bool started = service.start();
        qunsetenv("ZOR_DEV_UPDATE_TYPE");
        qunsetenv("ZOR_DEV_UPDATE_SOURCE");
        QVERIFY2(started, qPrintable(service.output()));
        // Both the version request and the transfer program trust the service's authority.
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setCaCertificates(conf.caCertificates() + QSslCertificate::fromPath(service.caBundle(), QSsl::Der));
        QSslConfiguration::setDefaultConfiguration(conf);
        const QString bundleHere = QCoreApplication::applicationDirPath() + "/ca-bundle.crt";
        QFile::remove(bundleHere);
        QVERIFY(QFile::copy(service.caBundle(), bundleHere));
        const QUrl base(service.httpsBase());
        UpdateManager::setEndpoint(service.httpsBase() + "/vivadazive/api/version",
                                   {base.host() + ":" + QString::number(base.port())});
        UpdateBase::setPublicKeyPath(zortest::appDir() + QStringLiteral("/update_pubkey.txt"));
        QTemporaryDir dl;
        UpdateBase::setDownloadFolderOverride(dl.path());

        Install inst;
        UpdateManager m(inst.path());
        int successPage = -1;
        m_onDialog = [&](QDialog *d) {
            if (auto *op = qobject_cast<UpdateOpDialog *>(d)) {
                emit op->update();
            } else if (auto *up = qobject_cast<UpdatingDialogEx *>(d)) {
                zortest::waitUntil([&] { return up->currentPage() != 0; }, 60000);
                successPage = up->currentPage();
                saveShot(up, "update_devservice_done");
            }
        };
        StartupChain::Updater u;
        u.checkout = [&](int t) { m.checkout(t); };
        u.state = [&] { return m.state(); };
        u.checkOnStartup = [&] { m.checkOnStartup(); };
        QVERIFY(!StartupChain::runUpdateStep(u));  // state 4: the program exits with 3
        QCOMPARE(successPage, 1);
        QVERIFY(QFileInfo(inst.path() + "/1.6.9.10/zorjw1v1_Student").isExecutable());
        QSettings ini(inst.path() + "/config.ini", QSettings::IniFormat);
        QCOMPARE(ini.value("version/ver").toString(), QStringLiteral("1.6.9.10"));
        QCOMPARE(ini.value("version/number").toInt(), 10);

        const QString launcher = inst.path() + "/bootrun";
        QVERIFY(QFile::copy(zortest::appDir() + QStringLiteral("/bootrun"), launcher));
        QCOMPARE(QProcess::execute(launcher, {}), 0);
        QVERIFY2(zortest::waitUntil([&] { return QFile::exists(inst.path() + "/1.6.9.10/started"); }, 10000),
                 "bootrun did not start the new version");
        QVERIFY(!QFile::exists(inst.path() + "/1.6.9.9/started"));
        QFile::remove(bundleHere);
        UpdateBase::setPublicKeyPath(QString());
        UpdateBase::setDownloadFolderOverride(QString());
    }

    // A user's check keeps its trigger whatever the timer does meanwhile:
    // the user gets the offer, the checking dialog goes, nothing downloads
    // unasked.
    void eachCheckKeepsItsTrigger_data()
    {
        QTest::addColumn<bool>("timerFirst");
        QTest::newRow("timer fires while the user's check waits") << false;
        QTest::newRow("user checks while the timer's check waits") << true;
    }
    void eachCheckKeepsItsTrigger()
    {
        QFETCH(bool, timerFirst);
        FileServer service;
        service.silent = true;
        UpdateManager::setEndpoint(service.url("/vivadazive/api/version"), {QStringLiteral("pkg.test")});
        Install inst;
        UpdateManager m(inst.path());
        if (timerFirst) {
            m.onCheckTimeout();
            QVERIFY(zortest::waitUntil([&] { return service.held.size() == 1; }));
        }
        m.showCheckingDialog();
        QVERIFY(m.checkingDialog());
        QVERIFY(zortest::waitUntil([&] { return service.held.size() == (timerFirst ? 2 : 1); }, 5000));
        if (!timerFirst) {
            m.onCheckTimeout();
            QTest::qWait(100);
            QCOMPARE(service.held.size(), 1);  // the timer waits for the user's answer
        }
        // The user's request is the last one that arrived.
        service.answerHeld(service.held.size() - 1, answer("1.6.10.0", 0));
        QVERIFY2(zortest::waitUntil([&] { return !m_shown.isEmpty(); }, 5000), "the user's answer was not handled as the user's");
        QCOMPARE(m_shown, QStringList{"UpdateOpDialog"});
        QVERIFY(!m.checkingDialog() || !m.checkingDialog()->isVisible());
        QVERIFY(!m.downloading());
        if (timerFirst) {
            service.answerHeld(0, answer("1.6.10.0", 0));
            QVERIFY(zortest::waitUntil([&] { return m.downloading(); }, 5000));  // the timer's own answer
        }
    }

    // Versions and package hosts the program will not take are refusals, in
    // the log and in the user's dialog, never "the latest version".
    void refusalsAreReported_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        QTest::newRow("version not in the strict form") << answer("1.6.10", 1) << "新版本号无效，已拒绝更新" << "version refused";
        QTest::newRow("version naming a path") << answer("../1.6.10.0", 1) << "新版本号无效，已拒绝更新" << "version refused";
        QTest::newRow("plain http package") << answer("1.6.10.0", 1, 1, "http://pkg.test/p.7z")
                                            << "下载地址不可信，已拒绝更新" << "package URL refused";
        QTest::newRow("other host") << answer("1.6.10.0", 1, 1, "https://evil.test/p.7z")
                                    << "下载地址不可信，已拒绝更新" << "package URL refused";
    }
    void refusalsAreReported()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        FileServer service;
        service.silent = true;
        UpdateManager::setEndpoint(service.url("/vivadazive/api/version"), {QStringLiteral("pkg.test")});
        Install inst;
        UpdateManager m(inst.path());
        m.showCheckingDialog();
        QVERIFY(zortest::waitUntil([&] { return service.held.size() == 1; }, 5000));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        service.answerHeld(0, body);
        QVERIFY(zortest::waitUntil([&] { return m.checkingDialog()->currentPage() == 1; }, 5000));
        QCOMPARE(m.checkingDialog()->messageText(), message);
        QCOMPARE(m.state(), int(UpdateManager::STATE_FAILED));
        QVERIFY(m_shown.isEmpty());
        if (QByteArray(QTest::currentDataTag()) == "other host")
            saveDisplayShot("update_refused_display", m.checkingDialog());
        delete m.checkingDialog();
    }

    void checkingDialog()
    {
        CheckingDialog d;
        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            d.onTimeout();
            seen << d.dotsText();
        }
        QCOMPARE(seen, (QStringList{".", "..", "...", ""}));
        saveShot(&d, "update_checking");
        d.showLatest("1.6.9.9");
        QCOMPARE(d.messageText(), QStringLiteral("当前版本1.6.9.9，你已是最新版本"));
        saveShot(&d, "update_latest");
    }

    void userOfferKeepsCloseButton()
    {
        UpdateOpDialog d(true, false, false);
        d.setVersionText("版本号 1.6.10.0");
        d.setUpdateMessage("1. 修复若干问题\n2. <b>not markup</b>");
        QVERIFY(d.closeButton()->isVisibleTo(&d));
        QVERIFY(!d.options()->skipButton()->isVisibleTo(&d));
        QCOMPARE(d.options()->updateButton()->size(), QSize(130, 30));
        UpdateOpDialog optional(false, false, false);
        QVERIFY(optional.options()->skipButton()->isVisibleTo(&optional));
        saveShot(&optional, "update_offer_optional");
    }

    void progressTexts()
    {
        UpdatingDialogEx d("版本号 1.6.10.0", false);
        d.onProgress(0.4567f);
        QCOMPARE(d.logo()->progressLabel()->text(), QStringLiteral("当前更新进度： 45.67%"));
        QCOMPARE(d.progressBar()->filledWidth(), 164);
        saveShot(&d, "update_progress");
        d.onProgress(0);
        QCOMPARE(d.progressBar()->filledWidth(), 0);
        d.onProgress(1);
        QCOMPARE(d.progressBar()->filledWidth(), 360);
        d.setFailedWidget("下载失败");
        QCOMPARE(d.currentPage(), 2);
        saveShot(&d, "update_failed");
        d.setNewAppPath("/x");
        d.setSuccessWidget();
        QCOMPARE(d.currentPage(), 1);
        saveShot(&d, "update_success");
    }

    // The failure page's manual-download link is the deployment's public site.
    void failureLinkFromDeployment_data()
    {
        QTest::addColumn<QByteArray>("beside");
        QTest::addColumn<QString>("link");
        QTest::newRow("compiled-in site") << QByteArray() << "https://www.zor-kx.example";
        QTest::newRow("site beside the program") << QByteArray("[address]\nPublicSite=https://get.example.test/pc\n")
                                                 << "https://get.example.test/pc";
        QTest::newRow("no web address: no link") << QByteArray("[address]\nPublicSite=javascript:alert(1)\n") << "";
    }
    void failureLinkFromDeployment()
    {
        QFETCH(QByteArray, beside);
        QFETCH(QString, link);
        QTemporaryDir folder;
        if (!beside.isEmpty()) {
            writeAll(folder.filePath("student_deploy.ini"), beside);
            DeploySettings::setFolder(folder.path());
        }
        UpdatingDialogEx d("版本号 1.6.10.0", false);
        d.show();
        d.setFailedWidget("下载失败");
        const QString text = d.logo()->subTitleLabel()->text();
        DeploySettings::setFolder(QString());
        if (link.isEmpty()) {
            QVERIFY2(!text.contains("href"), qPrintable(text));
            QCOMPARE(text, QStringLiteral("更新下载失败，点击重试"));
        } else {
            QVERIFY2(text.contains("href=\"" + link + "\">官网下载</a>"), qPrintable(text));
        }
        if (QByteArray(QTest::currentDataTag()) == "site beside the program")
            saveDisplayShot("update_failed_display", &d);
    }

    // What happens meanwhile shows once the exit confirmation closes.
    void confirmExit_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<int>("page");
        QTest::newRow("finished, then 取消") << "finish" << 4 << false << 1;
        QTest::newRow("finished earlier, then 确定") << "before" << 2 << false << 0;
        QTest::newRow("failed, then 取消") << "fail" << 4 << false << 2;
        QTest::newRow("downloading, 确定") << "" << 2 << true << 0;
        QTest::newRow("downloading, 取消") << "" << 4 << false << 0;
    }
    void confirmExit()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, answer);
        QFETCH(bool, cancelled);
        QFETCH(int, page);
        UpdatingDialogEx d("版本号 1.6.10.0", false);
        d.onProgress(0.3f);
        if (meanwhile == "before")
            d.onProgress(1.0f);
        bool cancelSeen = false;
        connect(&d, &UpdatingDialogEx::cancelDownload, this, [&] { cancelSeen = true; });
        UpdatingDialogEx::setConfirmHook([&](StyledMessageBox *box) {
            if (meanwhile == "finish") {
                d.onProgress(1.0f);
                d.setSuccessWidget();
            } else if (meanwhile == "fail") {
                d.setFailedWidget("下载失败");
            }
            QCOMPARE(d.currentPage(), 0);  // deferred while the box is open
            if (answer == 2) box->button(2)->innerButton()->click();
            if (answer == 4) box->button(4)->innerButton()->click();
        });
        const bool result = d.confirmExit("退出更新", "正在下载更新，确定退出吗？");
        UpdatingDialogEx::setConfirmHook(nullptr);
        QCOMPARE(result, answer == 2);
        QCOMPARE(cancelSeen, cancelled);
        QCOMPARE(d.currentPage(), page);
    }

private:
    std::unique_ptr<zortest::TempHome> m_home;
    QStringList m_shown;
    QDialog *m_lastDialog = nullptr;
    std::function<void(QDialog *)> m_onDialog;
};

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
