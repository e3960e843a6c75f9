// The lesson keeps the screen awake: the execution-state call holds the
// desktop's screen-saver inhibit over a private session bus (its own
// dbus-daemon) and gives it back with the same cookie.

#include "WinCompat.h"

#include <QDBusConnection>
#include <QProcess>
#include <QThread>
#include <QtTest>

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QAtomicInt inhibits{0};
    QAtomicInt released{0};

public slots:
    uint Inhibit(const QString &, const QString &)
    {
        inhibits.ref();
        return 77;
    }
    void UnInhibit(uint cookie) { released.storeRelease(int(cookie)); }
};

class TestScreenSaver : public QObject {
    Q_OBJECT

    QProcess m_bus;
    QThread m_thread;
    FakeScreenSaver *m_saver = nullptr;

private slots:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed (tools/install-deps.sh installs dbus)");
        m_bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
        QVERIFY(m_bus.waitForStarted());
        QVERIFY(m_bus.waitForReadyRead(5000));
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // Before the first use of the session bus in this process.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        // The fake answers on a thread of its own, so the blocking calls of
        // the code under test can be answered.
        m_saver = new FakeScreenSaver;
        m_saver->moveToThread(&m_thread);
        m_thread.start();
        QDBusConnection saverBus = QDBusConnection::connectToBus(QString::fromUtf8(address), "saver");
        QVERIFY(saverBus.isConnected());
        QVERIFY(saverBus.registerObject("/org/freedesktop/ScreenSaver", m_saver, QDBusConnection::ExportAllSlots));
        QVERIFY(saverBus.registerService("org.freedesktop.ScreenSaver"));
    }

    void holdsAndReleasesTheInhibit()
    {
        using namespace zor::win;
        setThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);
        QCOMPARE(m_saver->inhibits.loadAcquire(), 1);
        QVERIFY(screenSaverInhibited());
        // Asked again while held: one inhibit stays.
        setThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);
        QCOMPARE(m_saver->inhibits.loadAcquire(), 1);
        setThreadExecutionState(ES_CONTINUOUS);
        QTRY_COMPARE(m_saver->released.loadAcquire(), 77);
        QVERIFY(!screenSaverInhibited());
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus("saver");
        m_thread.quit();
        m_thread.wait();
        delete m_saver;
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished(3000);
        }
    }
};

QTEST_GUILESS_MAIN(TestScreenSaver)
#include "tst_screensaver.moc"
