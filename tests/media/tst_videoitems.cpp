// The video item's fit and fill rectangles, the video page loaded by the
// quick widget, and the tile's format filter; under Xvfb so the items paint.

#include "VideoDisplay.h"
#include "VideoImageItem.h"
#include "VideoQuickWidget.h"

#include <QQuickItem>
#include <QtQml>
#include <QtTest>

class TstVideoItems : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qmlRegisterType<VideoImageItem>("GLGraphics", 1, 0, "VideoImageItem"); }

    void fitRect_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("4:3 in a square") << QSize(640, 480) << QSizeF(120, 120) << QRectF(0, 15, 120, 90);
        QTest::newRow("tall in wide") << QSize(480, 640) << QSizeF(320, 240) << QRectF(70, 0, 180, 240);
        QTest::newRow("exact") << QSize(320, 240) << QSizeF(320, 240) << QRectF(0, 0, 320, 240);
        QTest::newRow("16:9 in 4:3") << QSize(1280, 720) << QSizeF(320, 240) << QRectF(0, 30, 320, 180);
        QTest::newRow("no picture") << QSize(0, 480) << QSizeF(320, 240) << QRectF();
    }
    void fitRect()
    {
        QFETCH(QSize, image);
        QFETCH(QSizeF, area);
        QFETCH(QRectF, expected);
        QCOMPARE(VideoImageItem::fitRect(image, area), expected);
    }

    // Fit works in the item's own area; fill in the parent's less a border;
    // an empty picture keeps the last painted rectangle and draws nothing.
    void paintsIntoTheRuleRectangle()
    {
        QQuickWindow window;
        window.resize(320, 240);
        QQuickItem parent(window.contentItem());
        parent.setSize(QSizeF(320, 240));
        VideoImageItem item(&parent);
        item.setSize(QSizeF(120, 120));
        QImage picture(640, 480, QImage::Format_RGB888);
        picture.fill(Qt::red);
        item.setImage(picture, false);
        QCOMPARE(item.targetRect(), QRectF(0, 15, 120, 90));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.grabWindow().pixelColor(60, 60), QColor(Qt::red));
        QVERIFY(window.grabWindow().pixelColor(60, 5) != QColor(Qt::red));

        item.setImage(QImage(), false);
        QCOMPARE(item.targetRect(), QRectF(0, 15, 120, 90));
        // ...but draws nothing: the last frame goes.
        QTRY_VERIFY2(window.grabWindow().pixelColor(60, 60) != QColor(Qt::red), "the last frame stayed");

        item.setImage(picture, true);
        QCOMPARE(item.targetRect(), QRectF(0, 0, 316, 236));
        QTRY_COMPARE(window.grabWindow().pixelColor(300, 200), QColor(Qt::red));
        QVERIFY(window.grabWindow().pixelColor(318, 238) != QColor(Qt::red));
    }

    // The quick widget finds the page's "video" item and hands it pictures;
    // the tile passes only 24-bit RGB.
    void tileShowsOnlyRgb888()
    {
        VideoDisplay display;
        display.resize(320, 240);
        display.setVideoSize(320, 240);
        display.show();
        QVERIFY(QTest::qWaitForWindowExposed(&display));
        QTRY_VERIFY(display.quickWidget()->videoItem());
        VideoImageItem *item = display.quickWidget()->videoItem();
        QCOMPARE(item->size(), QSizeF(320, 240));

        QImage argb(64, 48, QImage::Format_ARGB32);
        argb.fill(Qt::blue);
        display.imageAvailable(argb);
        QVERIFY2(item->image().isNull(), "a 32-bit picture reached the item");

        QImage rgb(64, 48, QImage::Format_RGB888);
        rgb.fill(Qt::green);
        display.imageAvailable(rgb);
        QCOMPARE(item->image(), rgb);
        QVERIFY(!item->fill());
        QTRY_COMPARE(display.quickWidget()->grab().toImage().pixelColor(160, 120), QColor(Qt::green));
    }
};

QTEST_MAIN(TstVideoItems)
#include "tst_videoitems.moc"
