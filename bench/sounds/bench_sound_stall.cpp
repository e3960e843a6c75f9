// How long the GUI thread stalls when the classroom's sounds first play: the
// lateness of a 5 ms timer on the GUI thread, its longest, in a fresh process
// per case, so every sound is played for the first time:
//   - room entry: the main window has the sound players built (as when it
//     enters the room) and waits until they are;
//   - first countdown: a countdown from 2 s shown over the window, through
//     its last-three sound and into its repeating closing sound;
//   - first praise: the praise animation with its cheering sound;
//   - reference: the same sound played the way it was before, a media player
//     built and started on the GUI thread at first play (after listing the
//     audio outputs there), once for the countdown's sound and once for the
//     praise's.
// Each case runs with an audio output (a PulseAudio null sink started by the
// benchmark, or GStreamer's fakeaudiosink where pulseaudio is not installed)
// and without one (no sound server reachable). "heard after" is the time from
// the request to play until the media player reports playing.
//
// The costly part of building a media player (trying every video sink for one
// to draw into) happens on X11 only: run under an X server, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/app/bench_sound_stall
// ZOR_BENCH_SOUND_ROUNDS (3) rounds per case; median and maximum printed.

#include "CountDownWidget.h"
#include "PraiseAnimation.h"
#include "SoundPlayer.h"

#include <QApplication>
#include <QAudioDeviceInfo>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int kTickMs = 5;

// Longest lateness of a 5 ms timer on the calling thread since the last take().
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_worst = std::max(m_worst, now - m_last - qint64(kTickMs) * 1000000);
            m_last = now;
            if (m_onTick)
                m_onTick();
        });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
    }
    double take()
    {
        const double ms = std::max<qint64>(m_worst, 0) / 1e6;
        m_worst = 0;
        return ms;
    }
    void onTick(std::function<void()> f) { m_onTick = std::move(f); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
    std::function<void()> m_onTick;
};

// Runs the event loop until done() or the time is up; true when done.
bool spinUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

QString resource(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/") + name;
}

// Room entry: the players of the three sounds are built on the sound thread
// while the window goes on; waits until they are (or until it is plain that
// there is no audio output and none will be).
double enterRoom(StallMeter &meter)
{
    meter.take();
    CountDownWidget::prepareSounds();
    PraiseAnimation::prepareSound();
    spinUntil([] { return SoundPlayer::mediaPlayerCount() >= 3; }, 15000);
    spinFor(100);
    return meter.take();
}

int childCountdown()
{
    QWidget host;
    host.resize(1280, 720);
    host.show();
    spinFor(300);
    StallMeter meter;
    const double entry = enterRoom(meter);

    QElapsedTimer clock;
    qint64 lastThreeAsked = -1, lastThreeHeard = -1, finishedAsked = -1, finishedHeard = -1;
    auto *w = new CountDownWidget(2, &host);
    QObject::connect(w->lastThreePlayer(), &SoundPlayer::playingChanged, [&](bool on) {
        if (on && lastThreeHeard < 0)
            lastThreeHeard = clock.elapsed();
    });
    QObject::connect(w->finishedPlayer(), &SoundPlayer::playingChanged, [&](bool on) {
        if (on && finishedHeard < 0)
            finishedHeard = clock.elapsed();
    });
    meter.onTick([&] {
        if (lastThreeAsked < 0 && w->lastThreePlayer()->isStarted())
            lastThreeAsked = clock.elapsed();
        if (finishedAsked < 0 && w->finishedPlayer()->isStarted())
            finishedAsked = clock.elapsed();
    });
    clock.start();
    w->show();
    spinUntil([&] { return finishedHeard >= 0 || (finishedAsked >= 0 && clock.elapsed() > finishedAsked + 3000); },
              20000);
    spinFor(300);
    const double stall = meter.take();
    meter.onTick({});
    delete w;
    std::printf("RESULT entry=%.1f stall=%.1f heard=%lld heard2=%lld players=%d\n", entry, stall,
                lastThreeHeard >= 0 && lastThreeAsked >= 0 ? lastThreeHeard - lastThreeAsked : -1LL,
                finishedHeard >= 0 && finishedAsked >= 0 ? finishedHeard - finishedAsked : -1LL,
                SoundPlayer::mediaPlayerCount());
    return 0;
}

int childPraise()
{
    QWidget host;
    host.resize(1920, 1080);
    host.show();
    spinFor(300);
    StallMeter meter;
    const double entry = enterRoom(meter);

    QElapsedTimer clock;
    qint64 heard = -1;
    clock.start();
    if (!PraiseAnimation::start(QStringLiteral("小明"), nullptr, &host))
        return 1;
    QPointer<MovieSource> source = PraiseAnimation::current();
    QObject::connect(source->sound(), &SoundPlayer::playingChanged, [&](bool on) {
        if (on && heard < 0)
            heard = clock.elapsed();
    });
    spinUntil([&] { return !source; }, 10000);
    spinFor(300);
    std::printf("RESULT entry=%.1f stall=%.1f heard=%lld heard2=-1 players=%d\n", entry, meter.take(), heard,
                SoundPlayer::mediaPlayerCount());
    return 0;
}

// The way it was: outputs listed and the player built on the GUI thread at
// first play.
int childReference(const QString &sound, bool loop)
{
    QWidget host;
    host.resize(1280, 720);
    host.show();
    spinFor(300);
    StallMeter meter;
    spinFor(100);
    meter.take();
    QElapsedTimer clock;
    clock.start();
    qint64 heard = -1;
    QMediaPlayer *player = nullptr;
    if (!QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty()) {
        player = new QMediaPlayer(&host);
        const QMediaContent media(QUrl::fromLocalFile(resource(sound)));
        if (loop) {
            auto *playlist = new QMediaPlaylist(player);
            playlist->addMedia(media);
            playlist->setPlaybackMode(QMediaPlaylist::CurrentItemInLoop);
            player->setPlaylist(playlist);
        } else {
            player->setMedia(media);
        }
        QObject::connect(player, &QMediaPlayer::stateChanged, [&](QMediaPlayer::State s) {
            if (s == QMediaPlayer::PlayingState && heard < 0)
                heard = clock.elapsed();
        });
        player->setVolume(50);
        player->stop();
        player->play();
    }
    spinUntil([&] { return heard >= 0; }, 5000);
    spinFor(300);
    std::printf("RESULT entry=-1 stall=%.1f heard=%lld heard2=-1 players=%d\n", meter.take(), heard, player ? 1 : 0);
    return 0;
}

int child(const QString &which)
{
    if (which == QLatin1String("countdown"))
        return childCountdown();
    if (which == QLatin1String("praise"))
        return childPraise();
    if (which == QLatin1String("ref-countdown"))
        return childReference(QStringLiteral("countdown_last3.mp3"), false);
    if (which == QLatin1String("ref-praise"))
        return childReference(QStringLiteral("rqhhs.mp3"), false);
    if (which == QLatin1String("warm")) {
        // Builds GStreamer's plug-in registry in the benchmark's home once,
        // so that no case pays for it.
        QMediaPlayer player;
        return player.isAvailable() ? 0 : 1;
    }
    return 2;
}

// --- the parent: audio set-ups, cases, rounds, table ---------------------------

struct Result {
    double entry = -1, stall = -1;
    long heard = -1, heard2 = -1;
    int players = 0;
    bool ok = false;
};

Result runChild(const QString &which, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), which});
    Result r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("RESULT "))
            continue;
        for (const QByteArray &field : line.mid(7).split(' ')) {
            const int eq = field.indexOf('=');
            const QByteArray k = field.left(eq), v = field.mid(eq + 1);
            if (k == "entry")
                r.entry = v.toDouble();
            else if (k == "stall")
                r.stall = v.toDouble();
            else if (k == "heard")
                r.heard = v.toLong();
            else if (k == "heard2")
                r.heard2 = v.toLong();
            else if (k == "players")
                r.players = v.toInt();
        }
        r.ok = true;
    }
    return r;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A PulseAudio server with only a null sink, in a folder of its own.
class NullSink {
public:
    explicit NullSink(const QString &runtime) : m_runtime(runtime)
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (exe.isEmpty())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.setStandardErrorFile(runtime + QStringLiteral("/pulseaudio.log"));
        m_server.start(exe, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                             QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
                             QStringLiteral("--load=module-native-protocol-unix"),
                             QStringLiteral("--load=module-null-sink sink_name=bench_null")});
        if (!m_server.waitForStarted(5000))
            return;
        m_ready = spinUntil([&] { return QFile::exists(runtime + QStringLiteral("/pulse/native")); }, 10000);
    }
    ~NullSink()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished();
            }
        }
    }
    bool isReady() const { return m_ready; }

private:
    QString m_runtime;
    QProcess m_server;
    bool m_ready = false;
};

int parent()
{
    const char *roundsEnv = std::getenv("ZOR_BENCH_SOUND_ROUNDS");
    const int rounds = roundsEnv && std::atoi(roundsEnv) > 0 ? std::atoi(roundsEnv) : 3;
    std::printf("platform %s; %d rounds per case\n", qPrintable(QGuiApplication::platformName()), rounds);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        std::printf("note: not on X11 (xcb); the media back end's video-sink probe does not run here\n");

    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/home");
    const QString withRuntime = dir.path() + QStringLiteral("/with");
    const QString withoutRuntime = dir.path() + QStringLiteral("/without");
    for (const QString &d : {home, withRuntime, withoutRuntime}) {
        QDir().mkpath(d);
        QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.insert(QStringLiteral("HOME"), home);
    base.remove(QStringLiteral("PULSE_SERVER"));
    base.remove(QStringLiteral("QT_GSTREAMER_PLAYBIN_AUDIOSINK"));

    NullSink sink(withRuntime);
    QProcessEnvironment withOutput = base;
    withOutput.insert(QStringLiteral("XDG_RUNTIME_DIR"), withRuntime);
    QString withName = QStringLiteral("PulseAudio null sink");
    if (!sink.isReady()) {
        withOutput.insert(QStringLiteral("QT_GSTREAMER_PLAYBIN_AUDIOSINK"), QStringLiteral("fakeaudiosink"));
        withName = QStringLiteral("GStreamer fakeaudiosink (pulseaudio not found)");
    }
    QProcessEnvironment withoutOutput = base;
    withoutOutput.insert(QStringLiteral("XDG_RUNTIME_DIR"), withoutRuntime);

    runChild(QStringLiteral("warm"), withoutOutput);

    struct Case {
        const char *label;
        const char *child;
    };
    const Case cases[] = {{"first countdown", "countdown"},
                          {"  reference: player built on the GUI thread", "ref-countdown"},
                          {"first praise", "praise"},
                          {"  reference: player built on the GUI thread", "ref-praise"}};
    const std::pair<QString, QProcessEnvironment> outputs[] = {{withName, withOutput},
                                                               {QStringLiteral("no audio output"), withoutOutput}};

    bool allUnder = true;
    for (const auto &output : outputs) {
        std::printf("\n== audio: %s\n", qPrintable(output.first));
        std::printf("%-46s %22s %22s %18s %8s\n", "case", "room entry stall ms", "GUI stall ms", "heard after ms",
                    "players");
        std::printf("%-46s %22s %22s %18s %8s\n", "", "median / max", "median / max", "median", "");
        for (const Case &c : cases) {
            std::vector<double> entry, stall, heard;
            int players = 0, failed = 0;
            for (int r = 0; r < rounds; ++r) {
                const Result res = runChild(QLatin1String(c.child), output.second);
                if (!res.ok) {
                    ++failed;
                    continue;
                }
                if (res.entry >= 0)
                    entry.push_back(res.entry);
                stall.push_back(res.stall);
                if (res.heard >= 0)
                    heard.push_back(res.heard);
                players = res.players;
            }
            const bool reference = QByteArray(c.child).startsWith("ref-");
            const double worst = stall.empty() ? -1 : *std::max_element(stall.begin(), stall.end());
            const double worstEntry = entry.empty() ? -1 : *std::max_element(entry.begin(), entry.end());
            if (!reference && (worst < 0 || worst >= 50 || worstEntry >= 50))
                allUnder = false;
            char entryText[64] = "-";
            if (!entry.empty())
                std::snprintf(entryText, sizeof entryText, "%.1f / %.1f", median(entry), worstEntry);
            char stallText[64] = "failed";
            if (!stall.empty())
                std::snprintf(stallText, sizeof stallText, "%.1f / %.1f", median(stall), worst);
            char heardText[32] = "not heard";
            if (!heard.empty())
                std::snprintf(heardText, sizeof heardText, "%.0f", median(heard));
            std::printf("%-46s %22s %22s %18s %8d%s\n", c.label, entryText, stallText, heardText, players,
                        failed ? " (some rounds failed)" : "");
        }
    }
    std::printf("\ngoal: the GUI thread's longest stall under 50 ms at room entry, first countdown and first "
                "praise: %s\n",
                allUnder ? "met" : "NOT met");
    return allUnder ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--child"));
    if (at >= 0 && at + 1 < args.size())
        return child(args.at(at + 1));
    return parent();
}
