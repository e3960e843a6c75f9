// The head video tile: camera and microphone switches, the level pictures,
// microphone errors, own frames and the publish picture.

#include "FakeEngine.h"
#include "HeadVideoWidget.h"
#include "I420Fixture.h"
#include "MediaHooks.h"
#include "PublishManage.h"
#include "VideoDisplay.h"
#include "VideoFrameObserver.h"
#include "VideoImageItem.h"
#include "ZorRtcEngine.h"

#include <QCheckBox>
#include <QtQml>
#include <QtTest>

namespace {
FakeEngine *g_engine = nullptr;
}

class TstHeadVideo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qmlRegisterType<VideoImageItem>("GLGraphics", 1, 0, "VideoImageItem");
        g_engine = new FakeEngine;
        ZorRtcEngine::setProvider({[] { return static_cast<rtc::IRTCEngine *>(g_engine); }, [] {}});
        MediaInfo info;
        info.token = "tok";
        info.width = 960;
        info.height = 720;
        QVERIFY(ZorRtcEngine::instance()->init(info));
        m_host = new QWidget;
        m_head = PublishManage::instance()->createHeadVideoWidget(m_host);
        QCOMPARE(PublishManage::instance()->getHeadVideoWidget(), m_head);
        QCOMPARE(m_host->size(), QSize(320, 240));
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host));
        // The 50 ms start shows both closed pictures.
        QTRY_VERIFY(!m_head->teacherTile()->lastImage().isNull());
        QTRY_VERIFY(!m_head->selfTile()->lastImage().isNull());
    }
    void cleanupTestCase() { delete m_host; }
    void init()
    {
        m_tracked.clear();
        MediaHooks::reset();
        MediaHooks::instance().trackKeyEvent = [this](const QString &n, const QString &v, const QString &) {
            m_tracked << n + ":" + QString::number(v.isEmpty() ? -1 : v.at(0).unicode());
        };
        g_engine->calls.clear();
        m_head->micBox()->setChecked(true);
        m_head->onMicStatusError(false);
        m_head->setCameraChecked(true);
        g_engine->calls.clear();
        m_tracked.clear();
    }

    void levelPictures_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<uint>("max");
        QTest::addColumn<int>("level");
        QTest::newRow("0/100") << 0u << 100u << 0;
        QTest::newRow("1/100") << 1u << 100u << 1;
        QTest::newRow("20/100") << 20u << 100u << 1;
        QTest::newRow("21/100") << 21u << 100u << 2;
        QTest::newRow("30/100") << 30u << 100u << 2;
        QTest::newRow("41/100") << 41u << 100u << 3;
        QTest::newRow("80/100") << 80u << 100u << 4;
        QTest::newRow("81/100") << 81u << 100u << 5;
        QTest::newRow("100/100") << 100u << 100u << 5;
        QTest::newRow("101/100") << 101u << 100u << 0;
    }
    void levelPictures()
    {
        QFETCH(uint, value);
        QFETCH(uint, max);
        QFETCH(int, level);
        emit PublishManage::instance()->audioVolumeChanged(value, max);
        const QString style = m_head->micBox()->styleSheet();
        QVERIFY2(style.contains(QStringLiteral("checked{image:url(:/media/mic_open_%1.png)").arg(level)), qPrintable(style));
        QVERIFY(style.contains("unchecked{image:url(:/media/mic_mute.png)"));
    }

    void levelsWaitWhileTheMicrophoneIsOff()
    {
        QTest::mouseClick(m_head->micBox(), Qt::LeftButton);
        QVERIFY(!m_head->micBox()->isChecked());
        QCOMPARE(m_tracked, QStringList({"microStatusKeyEvent:0"}));
        QVERIFY(g_engine->calls.isEmpty());
        const QString before = m_head->micBox()->styleSheet();
        emit PublishManage::instance()->audioVolumeChanged(90, 100);
        QCOMPARE(m_head->micBox()->styleSheet(), before);
    }

    // The microphone switch reaches the publish manager's signal and the mute seam.
    void microphoneSwitchIsRelayed()
    {
        QSignalSpy enable(PublishManage::instance(), &PublishManage::enableMic);
        QList<bool> mutes;
        MediaHooks::instance().setMicMuted = [&mutes](bool m) { mutes << m; };
        QTest::mouseClick(m_head->micBox(), Qt::LeftButton);
        QTest::mouseClick(m_head->micBox(), Qt::LeftButton);
        QCOMPARE(enable.count(), 2);
        QCOMPARE(enable.at(0).at(0).toBool(), false);
        QCOMPARE(enable.at(1).at(0).toBool(), true);
        QCOMPARE(mutes, QList<bool>({true, false}));
        QCOMPARE(m_tracked, QStringList({"microStatusKeyEvent:0", "microStatusKeyEvent:1"}));
    }

    void microphoneErrorChangesPicturesOnlyOnChange()
    {
        m_head->onMicStatusError(true);
        QVERIFY(m_head->micBox()->styleSheet().contains("checked{image:url(:/media/mic_mute.png)"));
        emit PublishManage::instance()->audioVolumeChanged(50, 100);  // levels still move the picture
        m_head->onMicStatusError(true);
        QVERIFY2(m_head->micBox()->styleSheet().contains("mic_open_3"), "a repeated error reset the picture");
        m_head->onMicStatusError(false);
        QVERIFY(m_head->micBox()->styleSheet().contains("checked{image:url(:/media/mic_open_0.png)"));
    }

    void cameraOffShowsTheClosedPictureAtOnce()
    {
        VideoFrameObserver *observer = ZorRtcEngine::instance()->videoObserver();
        observer->onLocalVideoFrame(I420Fixture::red(640, 480).frame());
        QTRY_VERIFY(near(m_head->selfTile()->lastImage().pixelColor(60, 45), Qt::red));
        QCOMPARE(m_head->selfTile()->lastImage().size(), QSize(120, 90));

        QTest::mouseClick(m_head->cameraBox(), Qt::LeftButton);
        QVERIFY(!m_head->cameraOn());
        QCOMPARE(g_engine->calls, QStringList({"muteLocalVideo(1)"}));
        QCOMPARE(m_tracked, QStringList({"cameraStatusKeyEvent:0"}));
        const QImage closedInset = m_head->closedCameraPicture().scaled(120, 90, Qt::KeepAspectRatio);
        QCOMPARE(m_head->selfTile()->lastImage(), closedInset);
        // Own frames stop at once.
        observer->onLocalVideoFrame(I420Fixture::blue(640, 480).frame());
        QTest::qWait(50);
        QCOMPARE(m_head->selfTile()->lastImage(), closedInset);

        QTest::mouseClick(m_head->cameraBox(), Qt::LeftButton);
        QCOMPARE(g_engine->calls, QStringList({"muteLocalVideo(1)", "muteLocalVideo(0)"}));
        QCOMPARE(m_tracked, QStringList({"cameraStatusKeyEvent:0", "cameraStatusKeyEvent:1"}));
        observer->onLocalVideoFrame(I420Fixture::blue(640, 480).frame());
        QTRY_VERIFY(near(m_head->selfTile()->lastImage().pixelColor(60, 45), Qt::blue));
    }

    void setCheckedFalseUnchecksButSwitchesOn()
    {
        m_head->setCameraChecked(false);
        QVERIFY(!m_head->cameraBox()->isChecked());
        QVERIFY(m_head->cameraOn());
        QCOMPARE(g_engine->calls, QStringList({"muteLocalVideo(0)"}));
        QSignalSpy enable(PublishManage::instance(), &PublishManage::enableMic);
        m_head->setMicChecked(false);
        QVERIFY(!m_head->micBox()->isChecked());
        QCOMPARE(enable.count(), 1);
        QCOMPARE(enable.at(0).at(0).toBool(), true);
    }

    void teacherPicturesAndLeaving()
    {
        QImage teacher(320, 240, QImage::Format_RGB888);
        teacher.fill(Qt::green);
        PublishManage::instance()->onOtherImageAvailableShow(2001, teacher);
        QCOMPARE(m_head->teacherTile()->lastImage(), teacher);
        int pages = 0;
        MediaHooks::instance().showDefaultPage = [&pages] { ++pages; };
        PublishManage::instance()->showDefaultViews();
        QCOMPARE(m_head->teacherTile()->lastImage(), m_head->teacherClosedPicture());
        QCOMPARE(pages, 1);
    }

    void publishFrame_data()
    {
        QTest::addColumn<QSize>("own");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("640x480") << QSize(640, 480) << QRect(0, 60, 320, 240);
        QTest::newRow("1280x720") << QSize(1280, 720) << QRect(0, 90, 320, 180);
    }
    void publishFrame()
    {
        QFETCH(QSize, own);
        QFETCH(QRect, placed);
        // A taller picture first: nothing of it may stay on the canvas.
        QImage tall(480, 640, QImage::Format_RGB888);
        tall.fill(Qt::blue);
        m_head->imageAvailable(tall);
        m_head->composePublishFrame();
        QImage picture(own, QImage::Format_RGB888);
        picture.fill(Qt::red);
        m_head->imageAvailable(picture);
        QCOMPARE(m_head->currentOwnPicture().size(), placed.size());
        const QImage canvas = m_head->composePublishFrame();
        QCOMPARE(canvas.size(), QSize(480, 360));
        QVERIFY(near(canvas.pixelColor(placed.center()), Qt::red));
        QVERIFY(near(canvas.pixelColor(placed.topLeft()), Qt::red));
        QVERIFY(near(canvas.pixelColor(placed.bottomRight()), Qt::red));
        QVERIFY(near(canvas.pixelColor(placed.left(), placed.top() - 1), Qt::black));
        QVERIFY(near(canvas.pixelColor(placed.left(), placed.bottom() + 1), Qt::black));
        QVERIFY(near(canvas.pixelColor(placed.right() + 1, placed.center().y()), Qt::black));

        QTest::mouseClick(m_head->cameraBox(), Qt::LeftButton);
        QCOMPARE(m_head->composePublishFrame(), m_head->closedCameraPublishPicture());
    }

private:
    QWidget *m_host = nullptr;
    HeadVideoWidget *m_head = nullptr;
    QStringList m_tracked;
};

QTEST_MAIN(TstHeadVideo)
#include "tst_headvideo.moc"
