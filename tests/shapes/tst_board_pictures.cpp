// Pictures the other party puts on the board: which addresses are fetched,
// the local file names, and downloads against a local HTTPS server (shown,
// failed in each way, moved to another page meanwhile, not fetched at all).

#include "BoardPictures.h"
#include "DataCenter.h"
#include "GraUtils.h"
#include "GraphicsDataPackage.h"
#include "GraphicsDataStorage.h"
#include "GraphicsView.h"
#include "HttpServer.h"
#include "LogCapture.h"
#include "MainHelper.h"
#include "PayloadCodec.h"
#include "PageManagerEx.h"
#include "QmlTypeRegistration.h"
#include "ShapeFixtures.h"
#include "SelfSignedCert.h"
#include "Utils.h"
#include "VideoImageItem.h"
#include "WhiteboardFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QQuickItem>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kStudent = "stu1";

QDateTime fixedTime() { return QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7)); }

QByteArray png(int w, int h, QColor color = Qt::darkCyan)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

GraphicsData pictureRecord(int id, const QString &url, const QByteArray &page = "1")
{
    GraphicsData d = wbtest::record(GraphicsAction::Draw, GraphicsKind::Image, id, StrokePhase::End,
                                    {{100, 100}, {300, 250}}, page, "cw");
    d.roleType = "tea";
    d.url = url.toLocal8Bit();
    return d;
}

QStringList imageFiles()
{
    return QDir(GraUtils::getImagePath()).entryList(QDir::Files, QDir::Name);
}

QStringList newFiles(const QStringList &before)
{
    const QStringList after = imageFiles();
    return QSet<QString>(after.begin(), after.end()).subtract(QSet<QString>(before.begin(), before.end())).values();
}

}  // namespace

class TestBoardPictures : public QObject {
    Q_OBJECT

    using Board = shapetest::Board;

    zor::http::Server m_server;
    QTemporaryDir m_certDir;

    QString url(const QString &path) const { return m_server.baseUrl() + path; }

    // Sends the record and waits for the download's end.
    static bool settle(MainHelper *h, const GraphicsData &d, bool *ok)
    {
        QSignalSpy settled(h, &MainHelper::pictureSettled);
        h->updateGraphicByRemoteData(d);
        if (settled.isEmpty() && !settled.wait(10000))
            return false;
        *ok = settled.first().at(1).toBool();
        return true;
    }

private slots:
    void initTestCase()
    {
        QmlTypeRegistration::setMainThreadId();
        QmlTypeRegistration::registerTypes();
        GraphicsDataPackage::instance()->setUserId(kStudent);
        GraphicsDataStorage::instance()->setUserId(QString::fromUtf8(kStudent));
        PageManagerEx::instance();
        DataCenter::instance()->setCoursewareType(1);
        BoardPictures::setClock(&fixedTime);

        QString error;
        const zor::http::TlsIdentity id = zor::http::loadOrCreateLoopbackIdentity(m_certDir.path(), &error);
        QVERIFY2(id.isValid(), qPrintable(error));
        m_server.setTls(id.certificate, id.key);
        QVERIFY(m_server.listen());
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> cas = conf.caCertificates();
        cas << id.certificate;
        conf.setCaCertificates(cas);
        QSslConfiguration::setDefaultConfiguration(conf);

        using zor::http::Request;
        using zor::http::Response;
        m_server.route("GET", "/pic/ok.png", [](const Request &) { return Response::text(png(50, 40), "image/png"); });
        m_server.route("GET", "/pic/slow.png", [](const Request &) {
            Response r = Response::text(png(30, 30, Qt::red), "image/png");
            r.delayMs = 1200;
            return r;
        });
        m_server.route("GET", "/pic/stall.png", [](const Request &) {
            Response r = Response::text("", "image/png");
            r.delayMs = -1;
            return r;
        });
        m_server.route("GET", "/pic/big.png",
                       [](const Request &) { return Response::text(QByteArray(17 * 1024 * 1024, 'x'), "image/png"); });
        m_server.route("GET", "/pic/page.png", [](const Request &) {
            return Response::text("<html><body>error page</body></html>", "text/html");
        });
        m_server.route("GET", "/pic/huge.png", [](const Request &) { return Response::text(png(9000, 2), "image/png"); });
        m_server.route("GET", "/pic/missing.png", [](const Request &) { return Response::text("no", "text/plain", 404); });
        const QString away = QStringLiteral("https://localhost:%1/pic/ok.png").arg(m_server.port());
        m_server.route("GET", "/pic/away.png", [away](const Request &) {
            Response r = Response::text("", "text/plain", 302);
            r.headers.append(qMakePair(QByteArray("Location"), away.toUtf8()));
            return r;
        });
        m_server.route("GET", "/pic/here.png", [](const Request &) {
            Response r = Response::text("", "text/plain", 302);
            r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/pic/ok.png")));
            return r;
        });
        QVERIFY(Utils::writeSetting("whiteboard", "imageOrigins", m_server.baseUrl()));
    }

    void init() { BoardPictures::setTimeoutMs(0); }

    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https on the origin") << "https://pics.example.test/a.png" << true;
        QTest::newRow("explicit default port") << "https://pics.example.test:443/a.png" << true;
        QTest::newRow("plain http") << "http://pics.example.test/a.png" << false;
        QTest::newRow("another host") << "https://evil.example.test/a.png" << false;
        QTest::newRow("another port") << "https://pics.example.test:8443/a.png" << false;
        QTest::newRow("user info") << "https://me@pics.example.test/a.png" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("qrc") << "qrc:/res/default.png" << false;
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << false;
        QTest::newRow("relative") << "/a.png" << false;
        QTest::newRow("empty") << "" << false;
    }
    void addresses()
    {
        QFETCH(QString, address);
        QTEST(BoardPictures::addressAllowed(address, {"https://pics.example.test"}), "allowed");
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("decoded blank") << "https://h.test/x/a%20b.png" << "20250203090507a b.png";
        QTest::newRow("encoded slashes stay in the folder") << "https://h.test/a%2F..%2F..%2Fx" << "20250203090507a....x";
        QTest::newRow("double encoding") << "https://h.test/a%252Fb.png" << "20250203090507ab.png";
        QTest::newRow("nothing left") << "https://h.test/%2F%2F" << "20250203090507image";
        QTest::newRow("only dots") << "https://h.test/.." << "20250203090507image";
        QTest::newRow("no path") << "https://h.test" << "20250203090507image";
        QTest::newRow("long") << "https://h.test/" + QString(300, 'n') << "20250203090507" + QString(100, 'n');
        QTest::newRow("letters of other scripts") << "https://h.test/%E5%9B%BE.png" << QString::fromUtf8("20250203090507图.png");
    }
    void fileNames()
    {
        QFETCH(QString, address);
        QTEST(BoardPictures::fileNameFor(address, fixedTime()), "name");
    }

    void namesNeverOverwrite()
    {
        QTemporaryDir dir;
        const QString first = BoardPictures::uniquePathIn(dir.path(), "p.png");
        QCOMPARE(QFileInfo(first).fileName(), QString("p.png"));
        QFile(first).open(QIODevice::WriteOnly);
        QCOMPARE(QFileInfo(BoardPictures::uniquePathIn(dir.path(), "p.png")).fileName(), QString("p (2).png"));
        QVERIFY(BoardPictures::uniquePathIn(dir.path() + "/missing", "p.png").isEmpty());
        QVERIFY(BoardPictures::uniquePathIn(dir.path(), "../p.png").isEmpty());
    }

    void pictureIsFetchedStoredAndShown()
    {
        Board b;
        QVERIFY(b.ready());
        MainHelper *h = b.helper();
        const QStringList before = imageFiles();
        bool ok = false;
        QVERIFY(settle(h, pictureRecord(60, url("/pic/ok.png")), &ok));
        QVERIFY(ok);
        const InsertImageData rec = h->pageImages("cw_1").value(60);
        QCOMPARE(rec.image.size(), QSize(50, 40));
        QObject *item = h->teacherItem(60);
        QVERIFY(item);
        auto *video = qobject_cast<QQuickItem *>(item)->findChild<VideoImageItem *>("insertImage");
        QVERIFY(video);
        QCOMPARE(video->image().size(), QSize(50, 40));
        // The clock's time and the address's name; a name taken before
        // (this folder lives between runs) gets a counter, never overwritten.
        const QRegularExpression name(R"(^20250203090507ok( \(\d+\))?\.png$)");
        const QStringList added = newFiles(before);
        QCOMPARE(added.size(), 1);
        QVERIFY2(name.match(added.first()).hasMatch(), qPrintable(added.first()));
        QVERIFY(settle(h, pictureRecord(61, url("/pic/ok.png")), &ok));
        QCOMPARE(newFiles(before).size(), 2);
        // A same-origin redirect is followed.
        QVERIFY(settle(h, pictureRecord(62, url("/pic/here.png")), &ok));
        QVERIFY(ok);
    }

    void failedDownloadsLeaveNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("timed out") << "/pic/stall.png" << 800;
        QTest::newRow("larger than 16 MB") << "/pic/big.png" << 20000;
        QTest::newRow("an error page") << "/pic/page.png" << 20000;
        QTest::newRow("too many pixels") << "/pic/huge.png" << 20000;
        QTest::newRow("not found") << "/pic/missing.png" << 20000;
        QTest::newRow("redirect off the origin") << "/pic/away.png" << 20000;
    }
    void failedDownloadsLeaveNothing()
    {
        QFETCH(QString, path);
        QFETCH(int, timeoutMs);
        BoardPictures::setTimeoutMs(timeoutMs);
        zortest::LogCapture log;
        log.clear();
        Board b;
        QVERIFY(b.ready());
        MainHelper *h = b.helper();
        const QStringList before = imageFiles();
        const int awayBefore = m_server.requestsTo("/pic/ok.png").size();
        bool ok = true;
        QVERIFY(settle(h, pictureRecord(70, url(path)), &ok));
        QVERIFY(!ok);
        // Each failure for its own reason.
        const QString expected = QString(QTest::currentDataTag()) == "timed out" ? "timed out" : "not shown";
        QVERIFY(log.lines().join('\n').contains(expected));
        if (QString(QTest::currentDataTag()) == "larger than 16 MB")
            QVERIFY(!log.lines().join('\n').contains("timed out"));
        QTRY_VERIFY(h->teacherItem(70) == nullptr);
        QVERIFY(!h->pageImages("cw_1").contains(70));
        QCOMPARE(imageFiles(), before);
        QCOMPARE(m_server.requestsTo("/pic/ok.png").size(), awayBefore);
    }

    void refusedAddressesAreNeverRequested_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("qrc") << "qrc:/res/default.png";
        QTest::newRow("data") << "data:image/png;base64," + QString::fromLatin1(png(2, 2).toBase64());
        QTest::newRow("plain http") << QString(url("/pic/ok.png")).replace("https:", "http:");
        QTest::newRow("another host") << QString(url("/pic/ok.png")).replace("127.0.0.1", "localhost");
    }
    void refusedAddressesAreNeverRequested()
    {
        QFETCH(QString, address);
        Board b;
        QVERIFY(b.ready());
        MainHelper *h = b.helper();
        m_server.clearRequests();
        bool ok = true;
        QVERIFY(settle(h, pictureRecord(80, address), &ok));
        QVERIFY(!ok);
        QTest::qWait(100);
        QCOMPARE(m_server.requests().size(), 0);
        QVERIFY(h->teacherItem(80) == nullptr);
    }

    // A file: address sent Base64-encoded is decoded by the codec, then refused.
    void base64FileAddressIsRefused()
    {
        Board b;
        QVERIFY(b.ready());
        MainHelper *h = b.helper();
        m_server.clearRequests();
        GraphicsData d = pictureRecord(81, QString());
        d.url = QByteArray("file:///etc/passwd").toBase64();
        PacketContent p = GraphicsDataPackage::instance()->encodePacketContentImpl(d);
        p.userId = "tea1";
        p.msgId = 1;
        QSignalSpy settled(h, &MainHelper::pictureSettled);
        GraphicsDataStorage::instance()->onRecvOriginData(p);
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(settled.first().at(1).toBool(), false);
        QCOMPARE(m_server.requests().size(), 0);
        QVERIFY(h->teacherItem(81) == nullptr);
    }

    void pictureGoesToThePageItsRecordNamed()
    {
        Board b;
        QVERIFY(b.ready());
        MainHelper *h = b.helper();
        QSignalSpy settled(h, &MainHelper::pictureSettled);
        h->updateGraphicByRemoteData(pictureRecord(90, url("/pic/slow.png")));
        QVERIFY(h->teacherItem(90));
        b.manager.setCurCourseware("cw", "2");
        QTest::qWait(50);
        QCOMPARE(h->currentPageKey(), QString("cw_2"));
        QVERIFY(settled.wait(10000));
        QVERIFY(settled.first().at(1).toBool());
        QCOMPARE(h->pageImages("cw_1").value(90).image.size(), QSize(30, 30));
        QVERIFY(!h->pageImages("cw_2").contains(90));
        QVERIFY(h->teacherItem(90) == nullptr);
    }

    // A page visited again shows its pictures from what the board holds.
    void revisitedPageShowsItsPictureWithoutFetchingAgain()
    {
        Board b;
        QVERIFY(b.ready("21"));
        MainHelper *h = b.helper();
        m_server.clearRequests();
        // Through the page store, as the scribble worker delivers the
        // teacher's picture: its address follows the points.
        const GraphicsData d = pictureRecord(95, url("/pic/ok.png"), "21");
        PacketContent p;
        p.actionType = d.actionType;
        p.coursewareId = d.coursewareId;
        p.pageId = d.pageId;
        p.graphicId = d.graphicId;
        p.userId = "tea1";
        p.msgId = 1;
        p.timestamp = QDateTime::currentMSecsSinceEpoch();
        p.payload = payload::encode(d);
        QDataStream stream(&p.payload, QIODevice::Append);
        stream << d.url;
        QSignalSpy settled(h, &MainHelper::pictureSettled);
        GraphicsDataStorage::instance()->onRecvOriginData(p);
        QVERIFY(!settled.isEmpty() || settled.wait(10000));
        QVERIFY(settled.first().at(1).toBool());
        QCOMPARE(m_server.requestsTo("/pic/ok.png").size(), 1);

        b.manager.setCurCourseware("cw", "22");
        QTRY_VERIFY(h->teacherItem(95) == nullptr);
        b.manager.setCurCourseware("cw", "21");
        QTRY_VERIFY(h->teacherItem(95) != nullptr);
        auto *video = qobject_cast<QQuickItem *>(h->teacherItem(95))->findChild<VideoImageItem *>("insertImage");
        QVERIFY(video);
        QCOMPARE(video->image().size(), QSize(50, 40));
        QTest::qWait(300);
        QCOMPARE(m_server.requestsTo("/pic/ok.png").size(), 1);
        QCOMPARE(h->downloadsRunning(), 0);
    }

    // A record for a picture already shown: the same address is not fetched
    // again, and one that fails leaves the shown picture in place.
    void shownPictureOutlivesAFailedDownload()
    {
        Board b;
        QVERIFY(b.ready("23"));
        MainHelper *h = b.helper();
        bool ok = false;
        QVERIFY(settle(h, pictureRecord(96, url("/pic/ok.png"), "23"), &ok));
        QVERIFY(ok);
        auto shownSize = [h] {
            auto *item = qobject_cast<QQuickItem *>(h->teacherItem(96));
            auto *video = item ? item->findChild<VideoImageItem *>("insertImage") : nullptr;
            return video ? video->image().size() : QSize();
        };
        // The board's items went (its pictures kept); the record comes again.
        h->clearAllGraphicItems(false);
        QTRY_VERIFY(h->teacherItem(96) == nullptr);
        m_server.clearRequests();
        QVERIFY(settle(h, pictureRecord(96, url("/pic/ok.png"), "23"), &ok));
        QVERIFY(ok);
        QCOMPARE(m_server.requestsTo("/pic/ok.png").size(), 0);
        QTRY_COMPARE(shownSize(), QSize(50, 40));

        h->clearAllGraphicItems(false);
        QTRY_VERIFY(h->teacherItem(96) == nullptr);
        QVERIFY(settle(h, pictureRecord(96, url("/pic/missing.png"), "23"), &ok));
        QVERIFY(!ok);
        QCOMPARE(h->pageImages("cw_23").value(96).image.size(), QSize(50, 40));
        QTest::qWait(100);
        QCOMPARE(shownSize(), QSize(50, 40));
    }

    // The teacher's shapes and a picture over the default page, as a student sees them.
    void screenshotOfShapesAndPicture()
    {
        Board b;
        QVERIFY(b.ready());
        QVERIFY(QTest::qWaitForWindowExposed(&b.container));
        b.manager.showStudentDefaultPptImage();
        b.manager.setCurCourseware("lesson", "1");
        b.manager.setCurCoursewareSize("lesson", QSize(960, 720), false);
        QTest::qWait(50);
        MainHelper *h = b.helper();
        auto shapeOf = [](qint16 kind, int id, QVector<QPointF> pts, qint32 color) {
            GraphicsData d = wbtest::record(GraphicsAction::Draw, kind, id, StrokePhase::End, pts, "1", "lesson");
            d.roleType = "tea";
            d.penWidth = 4;
            d.color = color;
            return d;
        };
        h->updateGraphicByRemoteData(shapeOf(GraphicsKind::Line, 1, {{60, 60}, {260, 60}}, 0xe53935));
        h->updateGraphicByRemoteData(shapeOf(GraphicsKind::DashLine, 2, {{60, 100}, {260, 100}}, 0x8e24aa));
        h->updateGraphicByRemoteData(shapeOf(GraphicsKind::ArrowLine, 3, {{60, 150}, {260, 200}}, 0xfb8c00));
        h->updateGraphicByRemoteData(shapeOf(GraphicsKind::Triangle, 4, {{380, 60}, {440, 160}, {320, 160}}, 0x43a047));
        h->updateGraphicByRemoteData(shapeOf(GraphicsKind::Rect, 5, {{500, 60}, {640, 160}}, 0x1e88e5));
        h->updateGraphicByRemoteData(shapeOf(GraphicsKind::Ellipse, 6, {{760, 110}, {830, 60}}, 0x00897b));
        GraphicsData text = shapeOf(GraphicsKind::Text, 7, {{60, 260}, {400, 330}}, 0x212121);
        text.text = QString::fromUtf8("Area = width × height <b>not bold</b>").toUtf8();
        text.fontSize = 18;
        h->updateGraphicByRemoteData(text);
        GraphicsData pic = shapeOf(GraphicsKind::Image, 8, {{480, 240}, {720, 400}}, 0);
        pic.url = url("/pic/ok.png").toUtf8();
        bool ok = false;
        QVERIFY(settle(h, pic, &ok));
        QVERIFY(ok);
        QVERIFY(h->teacherItem(8));
        QImage shot;
        const auto pictureShown = [&] {
            shot = b.container.screen()->grabWindow(b.container.winId()).toImage();
            const QColor c = shot.pixelColor(600, 320);
            return c.green() > 100 && c.red() < 60;
        };
        QTRY_VERIFY_WITH_TIMEOUT(pictureShown(), 5000);
        QDir().mkpath(ZOR_BINARY_DIR "/screenshots");
        QVERIFY(shot.save(ZOR_BINARY_DIR "/screenshots/board_teacher_shapes.png"));
        // The rectangle's top edge and the picture's middle.
        const QColor edge = shot.pixelColor(570, 60);
        QVERIFY2(edge.blue() > 150 && edge.red() < 120, qPrintable(edge.name()));
    }

    void teacherBoardDownloadsNothing()
    {
        Board b;
        QVERIFY(b.ready());
        MainHelper *h = b.helper();
        h->setroletype(1);
        m_server.clearRequests();
        h->updateGraphicByRemoteData(pictureRecord(95, url("/pic/ok.png")));
        QTest::qWait(300);
        QCOMPARE(m_server.requests().size(), 0);
        QVERIFY(h->teacherItem(95) == nullptr);
        QCOMPARE(h->downloadsRunning(), 0);
    }
};

QTEST_MAIN(TestBoardPictures)
#include "tst_board_pictures.moc"
