#include "MessageHandler.h"
#include "ZorLog.h"

#include "TestEnv.h"

#include <QTemporaryDir>
#include <QtTest>

// Each message becomes one line "<stamp> <Level>: <text>" of the log file.
class TstMessageHandler : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formatsEachLevel_data();
    void formatsEachLevel();
    void longMessageIsCutOnOneLine();
    void messageFromAnotherThreadIsWhole();
    void warningsAndWorseAreOnDiskAtOnce();

private:
    QByteArray lastLineText();
    QTemporaryDir m_dir;
    QtMessageHandler m_previous = nullptr;
};

void TstMessageHandler::init()
{
    QVERIFY(ZorLog::getInstance()->setLogFileInfo(m_dir.path(), "log.txt"));
    m_previous = qInstallMessageHandler(qtMessageHandler);
}

void TstMessageHandler::cleanup()
{
    qInstallMessageHandler(m_previous);
    ZorLog::destroyInstance();
    QFile::remove(m_dir.path() + "/log.txt");
}

QByteArray TstMessageHandler::lastLineText()
{
    ZorLog::getInstance()->flush();
    QByteArray all = zortest::readFile(m_dir.path() + "/log.txt");
    if (all.endsWith('\n'))
        all.chop(1);
    const QByteArray line = all.mid(all.lastIndexOf('\n') + 1);
    // Past the writer's stamp "[date time][thread] ".
    return line.mid(line.indexOf("] ") + 2);
}

void TstMessageHandler::formatsEachLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("debug") << int(QtDebugMsg) << "x" << QByteArray("Debug: x");
    QTest::newRow("info") << int(QtInfoMsg) << "x" << QByteArray("Info: x");
    QTest::newRow("warning") << int(QtWarningMsg) << "w" << QByteArray("Warning: w");
    QTest::newRow("critical") << int(QtCriticalMsg) << "c" << QByteArray("Critical: c");
    QTest::newRow("windows path") << int(QtDebugMsg) << "C:\\a\\b" << QByteArray("Debug: C:ab");
    QTest::newRow("only backslashes") << int(QtDebugMsg) << "\\\\\\" << QByteArray("Debug: ");
    QTest::newRow("percent signs stay") << int(QtDebugMsg) << "100% %s %d" << QByteArray("Debug: 100% %s %d");
    QTest::newRow("utf-8 text") << int(QtDebugMsg) << QString::fromUtf8("课间休息") << QString::fromUtf8("Debug: 课间休息").toLocal8Bit();
}

void TstMessageHandler::formatsEachLevel()
{
    QFETCH(int, level);
    QFETCH(QString, message);
    QFETCH(QByteArray, line);
    switch (QtMsgType(level)) {
    case QtInfoMsg: qInfo().noquote() << message; break;
    case QtWarningMsg: qWarning().noquote() << message; break;
    case QtCriticalMsg: qCritical().noquote() << message; break;
    default: qDebug().noquote() << message; break;
    }
    QCOMPARE(lastLineText(), line);
}

void TstMessageHandler::longMessageIsCutOnOneLine()
{
    QString message(30000, QLatin1Char('m'));
    message[20471] = QLatin1Char('L');   // the last byte that fits
    qDebug().noquote() << message;
    ZorLog::getInstance()->flush();
    const QByteArray all = zortest::readFile(m_dir.path() + "/log.txt");
    QCOMPARE(all.count('\n'), 1);
    const QByteArray text = lastLineText();
    QCOMPARE(text.size(), 20479);
    QVERIFY(text.startsWith("Debug: mmm"));
    QVERIFY(text.endsWith("mL"));
}

void TstMessageHandler::messageFromAnotherThreadIsWhole()
{
    QThread *t = QThread::create([] {
        for (int i = 0; i < 50; ++i)
            qDebug().noquote() << QString(5000, QLatin1Char('t'));
    });
    t->start();
    for (int i = 0; i < 50; ++i)
        qDebug().noquote() << QString(5000, QLatin1Char('g'));
    QVERIFY(t->wait(10000));
    delete t;
    ZorLog::getInstance()->flush();
    const QList<QByteArray> lines = zortest::readFile(m_dir.path() + "/log.txt").split('\n');
    QCOMPARE(lines.size(), 101);
    for (int i = 0; i < 100; ++i) {
        const QByteArray text = lines.at(i).mid(lines.at(i).indexOf("] ") + 2);
        QVERIFY(text == "Debug: " + QByteArray(5000, 't') || text == "Debug: " + QByteArray(5000, 'g'));
    }
}

void TstMessageHandler::warningsAndWorseAreOnDiskAtOnce()
{
    // No flush here: the handler writes a warning's line, and the lines
    // waiting before it, before it returns.
    qDebug().noquote() << "before";
    qWarning().noquote() << "careful";
    QByteArray all = zortest::readFile(m_dir.path() + "/log.txt");
    QVERIFY(all.contains("Debug: before\n"));
    QVERIFY(all.endsWith("Warning: careful\n"));
    qCritical().noquote() << "broken";
    all = zortest::readFile(m_dir.path() + "/log.txt");
    QVERIFY(all.endsWith("Critical: broken\n"));
}

QTEST_GUILESS_MAIN(TstMessageHandler)
#include "tst_message_handler.moc"
