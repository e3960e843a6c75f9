// Whole numbers from JSON: values no integer type holds read as the fallback.
// Built with the float-cast-overflow sanitizer, which ends the run on a cast
// that would be undefined.
#include "JsonNumbers.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace zor::json;

class TestJsonNumbers : public QObject {
    Q_OBJECT

private slots:
    void readsWithinRange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<int>("asInt");          // exactInt's value when exact
        QTest::addColumn<int>("truncated");      // truncatedInt(value, -7)
        QTest::addColumn<qint64>("truncated64"); // truncatedInt64(value, -7)
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("1e300") << 1e300 << false << 0 << -7 << qint64(-7);
        QTest::newRow("-1e300") << -1e300 << false << 0 << -7 << qint64(-7);
        QTest::newRow("2^31") << 2147483648.0 << false << 0 << -7 << qint64(2147483648);
        QTest::newRow("2^31 - 1") << 2147483647.0 << true << 2147483647 << 2147483647 << qint64(2147483647);
        QTest::newRow("-2^31") << -2147483648.0 << true << int(-2147483647 - 1) << int(-2147483647 - 1)
                               << qint64(-2147483648LL);
        QTest::newRow("-2^31 - 1") << -2147483649.0 << false << 0 << -7 << qint64(-2147483649LL);
        QTest::newRow("-2^31 - 0.5") << -2147483648.5 << false << 0 << int(-2147483647 - 1) << qint64(-2147483648LL);
        QTest::newRow("2^31 - 0.5") << 2147483647.5 << false << 0 << 2147483647 << qint64(2147483647);
        QTest::newRow("2^63") << 9223372036854775808.0 << false << 0 << -7 << qint64(-7);
        QTest::newRow("-2^63") << -9223372036854775808.0 << false << 0 << -7
                               << std::numeric_limits<qint64>::min();
        QTest::newRow("NaN") << nan << false << 0 << -7 << qint64(-7);
        QTest::newRow("infinity") << inf << false << 0 << -7 << qint64(-7);
        QTest::newRow("-infinity") << -inf << false << 0 << -7 << qint64(-7);
        QTest::newRow("2.7") << 2.7 << false << 0 << 2 << qint64(2);
        QTest::newRow("-2.7") << -2.7 << false << 0 << -2 << qint64(-2);
        QTest::newRow("-0") << -0.0 << true << 0 << 0 << qint64(0);
        QTest::newRow("epoch ms") << 1700000000123.0 << false << 0 << -7 << qint64(1700000000123);
    }

    void readsWithinRange()
    {
        QFETCH(double, value);
        int n = -1;
        QTEST(exactInt(value, &n), "exact");
        QFETCH(bool, exact);
        if (exact)
            QTEST(n, "asInt");
        else
            QCOMPARE(n, -1);  // untouched
        QTEST(truncatedInt(value, -7), "truncated");
        QTEST(truncatedInt64(value, -7), "truncated64");
    }
};

QTEST_GUILESS_MAIN(TestJsonNumbers)
#include "tst_jsonnumbers.moc"
