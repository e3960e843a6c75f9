// Board size, fitting, folders, picture scaling and small helpers.

#include "GraUtils.h"
#include "TestEnv.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QtTest>

namespace {
// libyuv's filters round each channel by a level or two.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}
}  // namespace

class TestGraUtils : public QObject {
    Q_OBJECT
private slots:
    void boardSizeRule_data();
    void boardSizeRule();
    void cpuNameFromCpuInfo_data();
    void cpuNameFromCpuInfo();
    void boardSizeFromThisMachine();
    void fitSize_data();
    void fitSize();
    void fitSizeOfEmptyBaseDividesByNothing();
    void letterbox_data();
    void letterbox();
    void scaleImage();
    void toPercent_data();
    void toPercent();
    void noticeJson();
    void dataFolders();
};

void TestGraUtils::boardSizeRule_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QString>("cpu");
    QTest::addColumn<QSize>("size");
    const QString i5gen8 = "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz";
    QTest::newRow("wide and fast") << QList<int>{1920} << i5gen8 << QSize(960, 720);
    QTest::newRow("1600 is not wide") << QList<int>{1600} << i5gen8 << QSize(800, 600);
    QTest::newRow("1601 is wide") << QList<int>{1601} << i5gen8 << QSize(960, 720);
    QTest::newRow("fourth-generation i5") << QList<int>{3840} << "Intel(R) Core(TM) i5-4590 CPU @ 3.30GHz"
                                          << QSize(800, 600);
    QTest::newRow("widest screen decides") << QList<int>{1366, 1920} << i5gen8 << QSize(960, 720);
    QTest::newRow("i7") << QList<int>{1920} << "INTEL(R) CORE(TM) I7-4770 CPU" << QSize(960, 720);
    QTest::newRow("i9") << QList<int>{2560} << "Intel(R) Core(TM) i9-9900K CPU @ 3.60GHz" << QSize(960, 720);
    QTest::newRow("i5-6") << QList<int>{1920} << "Intel(R) Core(TM) i5-6500 CPU" << QSize(960, 720);
    QTest::newRow("unknown processor") << QList<int>{1920} << QString() << QSize(800, 600);
    QTest::newRow("no screens") << QList<int>{} << i5gen8 << QSize();
}

void TestGraUtils::boardSizeRule()
{
    QFETCH(QList<int>, widths);
    QFETCH(QString, cpu);
    QFETCH(QSize, size);
    QCOMPARE(GraUtils::boardSizeFor(widths, cpu), size);
}

void TestGraUtils::cpuNameFromCpuInfo_data()
{
    QTest::addColumn<QByteArray>("cpuinfo");
    QTest::addColumn<QString>("name");
    QTest::newRow("intel") << QByteArray("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                                         "model name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\nflags\t: fpu\n")
                           << "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz";
    QTest::newRow("last wins, CR removed")
        << QByteArray("model name\t: First CPU A\r\n\nmodel name : Second CPU B\r\n") << "Second CPU B";
    QTest::newRow("name without CPU") << QByteArray("model name\t: AMD Ryzen 7 5800X 8-Core Processor\n")
                                      << QString();
    QTest::newRow("only other keys") << QByteArray("cpu model\t: CPU X\nHardware : CPU\n") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestGraUtils::cpuNameFromCpuInfo()
{
    QFETCH(QByteArray, cpuinfo);
    QFETCH(QString, name);
    QCOMPARE(GraUtils::cpuNameFromCpuInfo(cpuinfo), name);
}

void TestGraUtils::boardSizeFromThisMachine()
{
    QCOMPARE(GraUtils::getSize(), QSize(800, 600));
    GraUtils::getSizeByScreens();  // the offscreen screen is 800 wide
    QCOMPARE(GraUtils::getSize(), QSize(800, 600));
    QCOMPARE(GraUtils::getSizeWidth(), 800);
    QCOMPARE(GraUtils::getSizeHeight(), 600);
    // Whatever the processor, the name is either empty or carries "CPU".
    const QString cpu = GraUtils::getCpuName();
    QVERIFY(cpu.isEmpty() || cpu.contains("CPU"));
}

void TestGraUtils::fitSize_data()
{
    QTest::addColumn<QSize>("base");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("fitted");
    QTest::addColumn<float>("ratio");
    QTest::newRow("wide area") << QSize(960, 720) << QSize(1280, 800) << QSize(1066, 800) << 1066.f / 960.f;
    QTest::newRow("square area") << QSize(960, 720) << QSize(1024, 1024) << QSize(1024, 768) << 1024.f / 960.f;
    QTest::newRow("taller base keeps its extra") << QSize(960, 800) << QSize(960, 720) << QSize(960, 800) << 1.f;
    QTest::newRow("extra scales with the fit") << QSize(800, 700) << QSize(400, 1000) << QSize(400, 350) << 0.5f;
    QTest::newRow("empty area") << QSize(960, 720) << QSize(0, 0) << QSize(0, 0) << 0.f;
}

void TestGraUtils::fitSize()
{
    QFETCH(QSize, base);
    QFETCH(QSize, area);
    QFETCH(QSize, fitted);
    QFETCH(float, ratio);
    QCOMPARE(GraUtils::getFitSize(base, area), fitted);
    QCOMPARE(GraUtils::getRatio(), ratio);
    QCOMPARE(GraUtils::getDefaultRatio(), 1.0);
}

void TestGraUtils::fitSizeOfEmptyBaseDividesByNothing()
{
    GraUtils::getFitSize(QSize(960, 720), QSize(480, 360));
    QCOMPARE(GraUtils::getRatio(), 0.5f);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("empty base size"));
    QCOMPARE(GraUtils::getFitSize(QSize(0, 0), QSize(1280, 800)), QSize(0, 0));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("empty base size"));
    QCOMPARE(GraUtils::getFitSize(QSize(1, 600), QSize(1280, 800)), QSize(1, 600));  // 4:3 height 0
    QCOMPARE(GraUtils::getRatio(), 0.5f);
}

void TestGraUtils::letterbox_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QRect>("picture");
    QTest::newRow("landscape into square") << QSize(400, 300) << QSize(320, 320) << QRect(0, 40, 320, 240);
    QTest::newRow("portrait into landscape") << QSize(300, 400) << QSize(640, 480) << QRect(140, 0, 360, 480);
    QTest::newRow("one-pixel difference is not centred") << QSize(101, 100) << QSize(100, 100)
                                                         << QRect(0, 0, 100, 99);
}

void TestGraUtils::letterbox()
{
    QFETCH(QSize, source);
    QFETCH(QSize, box);
    QFETCH(QRect, picture);
    QImage src(source, QImage::Format_RGB32);
    src.fill(QColor(200, 10, 20));
    const QImage out = GraUtils::letterboxImage(box.width(), box.height(), src);
    QCOMPARE(out.size(), box);
    QCOMPARE(out.format(), QImage::Format_RGB888);
    const QColor red(200, 10, 20);
    for (const QPoint &pt : {picture.topLeft(), picture.bottomRight(), picture.center()})
        QVERIFY2(near(out.pixelColor(pt), red), qPrintable(out.pixelColor(pt).name()));
    if (picture.top() > 0)
        QCOMPARE(out.pixelColor(picture.left(), picture.top() - 1), QColor(Qt::black));
    if (picture.bottom() < box.height() - 1)
        QCOMPARE(out.pixelColor(picture.left(), picture.bottom() + 1), QColor(Qt::black));
    if (picture.left() > 0)
        QCOMPARE(out.pixelColor(picture.left() - 1, picture.top()), QColor(Qt::black));
}

void TestGraUtils::scaleImage()
{
    QImage src(64, 48, QImage::Format_ARGB32);
    src.fill(QColor(10, 120, 230));
    QCOMPARE(GraUtils::scaleImage(src, 64, 48, 1).format(), QImage::Format_ARGB32);  // same size: as is
    const QImage out = GraUtils::scaleImage(src, 32, 100, 1);
    QCOMPARE(out.size(), QSize(32, 100));
    QCOMPARE(out.format(), QImage::Format_RGB888);
    QVERIFY(near(out.pixelColor(16, 50), QColor(10, 120, 230)));

    // Transparent pixels stay transparent through the scaler and end black.
    QImage clear(40, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QCOMPARE(GraUtils::scaleImage(clear, 20, 20, 1).pixelColor(10, 10), QColor(Qt::black));

    // Empty inputs never reach the scaler.
    QCOMPARE(GraUtils::scaleImage(QImage(), 10, 10, 1).pixelColor(5, 5), QColor(Qt::black));
    QVERIFY(GraUtils::scaleImage(src, 0, 10, 1).isNull());
    QCOMPARE(GraUtils::letterboxImage(20, 10, QImage()).pixelColor(19, 9), QColor(Qt::black));
    QVERIFY(GraUtils::letterboxImage(0, 0, src).isNull());
    QCOMPARE(GraUtils::letterboxImage(10, 10, QImage(1000, 1, QImage::Format_RGB32)).size(), QSize(10, 10));
}

void TestGraUtils::toPercent_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<quint32>("maximum");
    QTest::addColumn<int>("percent");
    QTest::newRow("above maximum") << 5u << 4u << 0;
    QTest::newRow("a third") << 1u << 3u << 33;
    QTest::newRow("full") << 7u << 7u << 100;
    QTest::newRow("zero maximum") << 0u << 0u << 0;
    QTest::newRow("large values") << 4000000000u << 4294967295u << 93;
}

void TestGraUtils::toPercent()
{
    QFETCH(quint32, value);
    QFETCH(quint32, maximum);
    QFETCH(int, percent);
    QCOMPARE(GraUtils::toPercent(value, maximum), percent);
}

void TestGraUtils::noticeJson()
{
    const QJsonObject obj = GraUtils::createNoticeJson("201", "courseware", QJsonObject{{"function", "pageTurn"}}, "1.0");
    QCOMPARE(QJsonDocument(obj).toJson(QJsonDocument::Compact),
             QByteArray(R"({"data":{"api":"courseware","command":{"function":"pageTurn"},"version":"1.0"},"type":"201"})"));
}

void TestGraUtils::dataFolders()
{
    zortest::TempHome home;
    QVERIFY(home.isValid());
    QCOMPARE(GraUtils::getAppDataPath(), home.home() + "/zor_kx_student");
    const QString images = GraUtils::getImagePath();
    QCOMPARE(images, home.home() + "/zor_kx_student/images/");
    QVERIFY(QDir(images).exists());
}

QTEST_MAIN(TestGraUtils)
#include "tst_grautils.moc"
