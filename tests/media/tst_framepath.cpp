// The frame path: buffer sizing (copy, box scale, shrink), colour conversion,
// refused frame records, the per-user pool and allocations per frame.

#include "AllocationCounter.h"
#include "I420Fixture.h"
#include "VideoFrameObserver.h"

#include <QtTest>



class TstFramePath : public QObject {
    Q_OBJECT
private slots:
    void firstFrameSizesTheBufferLaterLargerOnesAreScaled()
    {
        VideoFrameObserver observer;
        observer.setTargetWidth(960);
        observer.setTargetHeight(720);
        RgbFrame first = observer.convert(7, I420Fixture::red(640, 480).frame());
        QCOMPARE(QSize(first.width(), first.height()), QSize(640, 480));
        QCOMPARE(observer.bufferSize(7), QSize(640, 480));

        RgbFrame later = observer.convert(7, I420Fixture::blue(1280, 720).frame());
        QCOMPARE(QSize(later.width(), later.height()), QSize(640, 480));
        QVERIFY(near(later.view().pixelColor(320, 240), Qt::blue));

        // Another user starts from the target size: scaled, aspect not kept.
        RgbFrame big = observer.convert(8, I420Fixture::green(2000, 1000).frame());
        QCOMPARE(QSize(big.width(), big.height()), QSize(960, 720));
        // Own camera frames use user 0 and its own buffer.
        RgbFrame own = observer.convert(0, I420Fixture::black(320, 180).frame());
        QCOMPARE(QSize(own.width(), own.height()), QSize(320, 180));
        QCOMPARE(observer.bufferSize(7), QSize(640, 480));
    }

    void convertsToRgb888_data()
    {
        QTest::addColumn<int>("Y");
        QTest::addColumn<int>("U");
        QTest::addColumn<int>("V");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("red") << 81 << 90 << 240 << QColor(255, 0, 0);
        QTest::newRow("green") << 145 << 54 << 34 << QColor(0, 255, 0);
        QTest::newRow("blue") << 41 << 240 << 110 << QColor(0, 0, 255);
        QTest::newRow("black") << 16 << 128 << 128 << QColor(0, 0, 0);
        QTest::newRow("white") << 235 << 128 << 128 << QColor(255, 255, 255);
    }
    void convertsToRgb888()
    {
        QFETCH(int, Y);
        QFETCH(int, U);
        QFETCH(int, V);
        QFETCH(QColor, expected);
        // Odd sizes exercise the rounded-up chroma planes.
        for (QSize size : {QSize(64, 48), QSize(33, 17)}) {
            I420Fixture input(size.width(), size.height(), uint8_t(Y), uint8_t(U), uint8_t(V));
            VideoFrameObserver fresh;
            RgbFrame out = fresh.convert(1, input.frame());
            QVERIFY(!out.isNull());
            QCOMPARE(out.view().format(), QImage::Format_RGB888);
            const QColor got = out.view().pixelColor(size.width() - 1, size.height() - 1);
            QVERIFY2(near(got, expected), qPrintable(QStringLiteral("%1x%2 gave %3,%4,%5")
                                                          .arg(size.width()).arg(size.height())
                                                          .arg(got.red()).arg(got.green()).arg(got.blue())));
        }
    }

    void badRecordsAreDropped_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("yStride");
        QTest::addColumn<int>("cStride");
        QTest::addColumn<bool>("nullPlane");
        QTest::newRow("zero width") << 0 << 480 << 640 << 320 << false;
        QTest::newRow("negative height") << 640 << -2 << 640 << 320 << false;
        QTest::newRow("too wide") << 4097 << 16 << 4097 << 2049 << false;
        QTest::newRow("too tall") << 16 << 4097 << 16 << 8 << false;
        QTest::newRow("Y stride short") << 640 << 480 << 639 << 320 << false;
        QTest::newRow("chroma stride short") << 641 << 480 << 641 << 320 << false;
        QTest::newRow("missing plane") << 640 << 480 << 640 << 320 << true;
    }
    void badRecordsAreDropped()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, yStride);
        QFETCH(int, cStride);
        QFETCH(bool, nullPlane);
        static std::vector<uint8_t> plane(4097 * 4097, 128);
        rtc::RTCVideoFrame f;
        f.width = width;
        f.height = height;
        f.yStride = yStride;
        f.uStride = f.vStride = cStride;
        f.yBuffer = plane.data();
        f.uBuffer = nullPlane ? nullptr : plane.data();
        f.vBuffer = plane.data();
        VideoFrameObserver observer;
        QSignalSpy spy(&observer, &VideoFrameObserver::sigRemoteVideo);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("video frame record refused"));
        QVERIFY(observer.convert(3, f).isNull());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("video frame record refused"));
        QVERIFY(observer.onRemoteVideoFrame(3, f));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(observer.bufferSize(3), QSize(0, 0));
    }

    // A frame a receiver still holds is never overwritten; with every pooled
    // buffer held the next frame is dropped and counted.
    void heldFramesKeepTheirBytes()
    {
        VideoFrameObserver observer;
        const I420Fixture red = I420Fixture::red(64, 48);
        const I420Fixture blue = I420Fixture::blue(64, 48);
        QList<RgbFrame> held;
        for (int i = 0; i < RgbFramePool::kSlots; ++i)
            held << observer.convert(5, (i == 0 ? red : blue).frame());
        QVERIFY(!held.last().isNull());
        QVERIFY(observer.convert(5, blue.frame()).isNull());
        QCOMPARE(observer.droppedFrames(), quint64(1));
        QVERIFY(near(held.first().view().pixelColor(10, 10), Qt::red));

        // A copy keeps the buffer lent; the last release returns it.
        RgbFrame copy = held.first();
        held.removeFirst();
        QVERIFY(observer.convert(5, blue.frame()).isNull());
        QVERIFY(near(copy.view().pixelColor(10, 10), Qt::red));
        copy = RgbFrame();
        QVERIFY(!observer.convert(5, blue.frame()).isNull());
        QCOMPARE(observer.droppedFrames(), quint64(2));
        // Other users have pools of their own.
        QVERIFY(!observer.convert(6, blue.frame()).isNull());
    }

    // Frames outliving the observer stay readable.
    void framesOutliveTheObserver()
    {
        RgbFrame kept;
        {
            VideoFrameObserver observer;
            kept = observer.convert(1, I420Fixture::green(32, 32).frame());
        }
        QVERIFY(near(kept.view().pixelColor(5, 5), Qt::green));
    }

    void noAllocationPerFrameAfterWarmUp_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("copied 640x480") << QSize(640, 480);
        QTest::newRow("scaled 1280x720") << QSize(1280, 720);
    }
    void noAllocationPerFrameAfterWarmUp()
    {
        QFETCH(QSize, size);
        VideoFrameObserver observer;
        observer.setTargetWidth(640);
        observer.setTargetHeight(480);
        const I420Fixture input = I420Fixture::red(size.width(), size.height());
        const rtc::RTCVideoFrame f = input.frame();
        for (int i = 0; i < RgbFramePool::kSlots + 1; ++i)
            observer.convert(2, f);
        zortest::allocations::start();
        for (int i = 0; i < 30; ++i) {
            RgbFrame out = observer.convert(2, f);
            if (out.isNull())
                break;
        }
        QCOMPARE(zortest::allocations::stop(), 0L);
        QCOMPARE(observer.droppedFrames(), quint64(0));
    }
};

QTEST_MAIN(TstFramePath)
#include "tst_framepath.moc"
