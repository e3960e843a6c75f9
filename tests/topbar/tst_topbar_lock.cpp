// Lock mode on the Xvfb screen. The classroom window asks for the window
// manager's "above" state without being hidden or made again, and keeps it
// when lock mode ends. No window manager runs here, so the test reads what
// Qt asks of one: the state property of a window not mapped yet, and the
// requests sent to the root window for a mapped one. A picture of the whole
// display goes to build/screenshots/ for people to look at.

#include "MainWindowHooks.h"
#include "StuMainWindow.h"
#include "TestEnv.h"
#include "TopSettingWidget.h"
#include "Wait.h"

#include "PixmapButton.h"

#include <QDir>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Counts hides and native window changes of a widget.
class HideCounter : public QObject {
public:
    int hides = 0;
    int winIdChanges = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide)
            ++hides;
        if (e->type() == QEvent::WinIdChange)
            ++winIdChanges;
        return false;
    }
};

// A second X connection that reads what the program asks of a window manager.
class WmWatcher {
public:
    WmWatcher()
    {
        m_c = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_state = atom("_NET_WM_STATE");
        m_above = atom("_NET_WM_STATE_ABOVE");
        m_fullScreen = atom("_NET_WM_STATE_FULLSCREEN");
    }
    ~WmWatcher() { xcb_disconnect(m_c); }
    bool ok() const { return !xcb_connection_has_error(m_c) && m_state && m_above && m_fullScreen; }

    // The atoms of a window's _NET_WM_STATE property.
    QList<xcb_atom_t> states(xcb_window_t w)
    {
        QList<xcb_atom_t> out;
        auto *r = xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, m_state, XCB_ATOM_ATOM, 0, 32), nullptr);
        if (r) {
            const auto *a = static_cast<const xcb_atom_t *>(xcb_get_property_value(r));
            for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
                out << a[i];
            free(r);
        }
        return out;
    }
    bool hasAbove(xcb_window_t w) { return states(w).contains(m_above); }

    // From now on the requests sent to the root window reach this connection
    // (window managers take them the same way).
    void listen()
    {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));  // in effect on return
    }

    // The "above" requests about `w` (1 add, 0 remove) sent before the next
    // full-screen request, which the test sends last as a marker: requests
    // from one connection arrive in order, so nothing is missed or guessed.
    QList<int> aboveRequestsBeforeFullScreen(xcb_window_t w)
    {
        QList<int> above;
        bool marker = false;
        const bool seen = zortest::waitUntil([&] {
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_c)) {
                if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto *m = reinterpret_cast<xcb_client_message_event_t *>(e);
                    if (m->window == w && m->type == m_state && m->format == 32) {
                        if (m->data.data32[1] == m_above || m->data.data32[2] == m_above)
                            above << int(m->data.data32[0]);
                        if (m->data.data32[1] == m_fullScreen || m->data.data32[2] == m_fullScreen)
                            marker = true;
                    }
                }
                free(e);
                if (marker)
                    return true;
            }
            return false;
        });
        if (!seen)
            above << -1;
        return above;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        auto *r = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_state = 0, m_above = 0, m_fullScreen = 0;
};

}  // namespace

class TestTopBarLock : public QObject {
    Q_OBJECT
    std::unique_ptr<zortest::TempHome> m_home;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the X11 platform");
        m_home = std::make_unique<zortest::TempHome>();
        QVERIFY(QDir().mkpath(QDir::homePath() + "/zor_kx_student"));
        MainWindowHooks::instance().availableGeometry = [] { return QRect(0, 0, 1024, 700); };
    }

    void lockKeepsTheWindowAboveWithoutMakingItAgain()
    {
        WmWatcher wm;
        QVERIFY(wm.ok());
        // The window makes its top bar, which applies lock mode before the
        // window shows: mapped, it carries the above state.
        StuMainWindow window;
        TopSettingWidget bar;
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);  // the window's own flags stay
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const xcb_window_t id = xcb_window_t(window.winId());
        QVERIFY2(wm.hasAbove(id), "the mapped window does not carry the above state");

        // Take the state away by hand, as another program could.
        const Qt::WindowFlags plain = window.windowFlags() & ~Qt::WindowStaysOnTopHint;
        window.overrideWindowFlags(plain);
        window.windowHandle()->setFlags(plain);

        HideCounter counter;
        window.installEventFilter(&counter);
        wm.listen();

        // Out of lock mode the minimise button comes back and the window is
        // put above all the same; in again, nothing more is asked.
        bar.processLockMode(false);
        QVERIFY(bar.minimizeButton()->isVisibleTo(&bar));
        QVERIFY(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        QVERIFY(window.windowHandle()->flags() & Qt::FramelessWindowHint);
        bar.processLockMode(true);
        QVERIFY(!bar.minimizeButton()->isVisibleTo(&bar));
        QVERIFY(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint);

        // No change hid the window or gave it another native window.
        QCOMPARE(counter.hides, 0);
        QCOMPARE(counter.winIdChanges, 0);
        QVERIFY(window.isVisible());
        QCOMPARE(xcb_window_t(window.winId()), id);

        const QString dir = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        QVERIFY(window.screen()->grabWindow(0).save(dir + "/classroom_lock_mode.png"));
        window.removeEventFilter(&counter);

        window.windowHandle()->setWindowState(Qt::WindowFullScreen);
        QCOMPARE(wm.aboveRequestsBeforeFullScreen(id), QList<int>{1});
    }
};

QTEST_MAIN(TestTopBarLock)
#include "tst_topbar_lock.moc"
