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
    void boardSizeFromScreens_data();
    void boardSizeFromScreens();
    void boardSizeFromThisMachine();
    void fitSize_data();
    void fitSize();
    void fitSizeOfEmptyBaseDividesByNothing();
    void letterbox_data();
    void letterbox();
    void scaleEdges_data();
    void scaleEdges();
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

void TestGraUtils::boardSizeFromScreens_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QString>("cpu");
    QTest::addColumn<QSize>("size");
    const QString i5gen8 = "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz";
    const QRect laptop(0, 0, 1366, 728), wide(1366, 0, 1920, 1040), tall(3286, 0, 1080, 1880);
    QTest::newRow("widest screen listed last") << QList<QRect>{laptop, tall, wide} << i5gen8 << QSize(960, 720);
    QTest::newRow("widest screen listed first") << QList<QRect>{wide, laptop} << i5gen8 << QSize(960, 720);
    QTest::newRow("no screen wide enough") << QList<QRect>{laptop, tall, QRect(0, 0, 1600, 900)} << i5gen8
                                           << QSize(800, 600);
    QTest::newRow("wide screen, slow processor") << QList<QRect>{laptop, wide}
                                                 << "Intel(R) Core(TM) i5-4590 CPU @ 3.30GHz" << QSize(800, 600);
    QTest::newRow("wide screen, i7") << QList<QRect>{laptop, wide} << "Intel(R) Core(TM) i7-4770 CPU"
                                     << QSize(960, 720);
    QTest::newRow("wide screen, no processor name") << QList<QRect>{wide} << QString() << QSize(800, 600);
}

void TestGraUtils::boardSizeFromScreens()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QString, cpu);
    QFETCH(QSize, size);
    GraUtils::SystemSources &sources = GraUtils::systemSources();
    const GraUtils::SystemSources saved = sources;
    sources.screenAreas = [screens] { return screens; };
    sources.cpuName = [cpu] { return cpu; };

    GraUtils::getSizeByScreens();
    QCOMPARE(GraUtils::getSize(), size);
    QCOMPARE(GraUtils::getSizeWidth(), size.width());
    QCOMPARE(GraUtils::getSizeHeight(), size.height());

    // Without screens the size chosen before stays.
    sources.screenAreas = [] { return QList<QRect>(); };
    GraUtils::getSizeByScreens();
    QCOMPARE(GraUtils::getSize(), size);
    sources = saved;
}

void TestGraUtils::boardSizeFromThisMachine()
{
    // The offscreen screen is 800 wide: the small board whatever the processor.
    GraUtils::getSizeByScreens();
    QCOMPARE(GraUtils::getSize(), QSize(800, 600));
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

void TestGraUtils::scaleEdges_data()
{
    QTest::addColumn<QString>("call");    // "scale" or "letterbox"
    QTest::addColumn<QString>("source");  // "blue", "transparent", "none" or "line"
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QSize>("size");      // empty: a null image
    QTest::addColumn<int>("format");
    QTest::addColumn<QColor>("colour");   // at the centre of the result
    const QColor blue(10, 120, 230);
    const int rgb = QImage::Format_RGB888;
    QTest::newRow("same size is returned as is") << "scale" << "blue" << QSize(64, 48) << QSize(64, 48)
                                                 << int(QImage::Format_ARGB32) << blue;
    QTest::newRow("scaled to another size") << "scale" << "blue" << QSize(32, 100) << QSize(32, 100) << rgb << blue;
    QTest::newRow("transparent ends black") << "scale" << "transparent" << QSize(20, 20) << QSize(20, 20) << rgb
                                            << QColor(Qt::black);
    QTest::newRow("no picture gives black") << "scale" << "none" << QSize(10, 10) << QSize(10, 10) << rgb
                                            << QColor(Qt::black);
    QTest::newRow("zero width gives nothing") << "scale" << "blue" << QSize(0, 10) << QSize() << 0 << QColor();
    QTest::newRow("letterbox of no picture") << "letterbox" << "none" << QSize(20, 10) << QSize(20, 10) << rgb
                                             << QColor(Qt::black);
    QTest::newRow("letterbox to nothing") << "letterbox" << "blue" << QSize(0, 0) << QSize() << 0 << QColor();
    QTest::newRow("letterbox of a one-pixel line") << "letterbox" << "line" << QSize(10, 10) << QSize(10, 10)
                                                   << rgb << QColor(Qt::black);
}

void TestGraUtils::scaleEdges()
{
    QFETCH(QString, call);
    QFETCH(QString, source);
    QFETCH(QSize, target);
    QFETCH(QSize, size);
    QFETCH(int, format);
    QFETCH(QColor, colour);
    QImage src;
    if (source == "blue" || source == "transparent") {
        src = QImage(source == "blue" ? QSize(64, 48) : QSize(40, 40), QImage::Format_ARGB32);
        src.fill(source == "blue" ? QColor(10, 120, 230) : QColor(Qt::transparent));
    } else if (source == "line") {
        src = QImage(1000, 1, QImage::Format_RGB32);
        src.fill(Qt::white);
    }
    const QImage out = call == "scale" ? GraUtils::scaleImage(src, target.width(), target.height(), 1)
                                       : GraUtils::letterboxImage(target.width(), target.height(), src);
    if (size.isEmpty()) {
        QVERIFY(out.isNull());
        return;
    }
    QCOMPARE(out.size(), size);
    QCOMPARE(int(out.format()), format);
    const QColor at = out.pixelColor(size.width() / 2, size.height() / 2);
    QVERIFY2(near(at, colour), qPrintable(at.name()));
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
