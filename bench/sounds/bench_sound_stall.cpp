// How long the GUI thread stalls when the classroom's sounds first play: the
// lateness of a 5 ms timer on the GUI thread, in a fresh process per case, so
// that every sound plays for the first time:
//   - nothing played: the machine's own lateness over 10 s, for scale;
//   - room entry: the main window has the sound players built (as when it
//     enters the room) and goes on until they are;
//   - first countdown: a countdown from 2 s shown over the window, through its
//     last-three sound and into its repeating closing sound; "around a sound"
//     is the longest stall from the tick that asks for a sound to half a
//     second after, "whole case" includes the countdown's own first showing;
//   - first praise: the praise animation with its cheering sound, from the
//     name's frames asked for (as the classroom does, right before the start)
//     to its end; "around a sound" covers the asking, the start and half a
//     second after. How long the asking held the GUI thread is also printed
//     apart, with when the first frame showed;
//   - reference: the same sound played the way it was before, a media player
//     built and started on the GUI thread at first play (after listing the
//     audio outputs there), once with the countdown's sound and once with the
//     praise's.
// Each case runs with an audio output (a PulseAudio null sink started by the
// benchmark, or GStreamer's fakeaudiosink where pulseaudio is not installed)
// and without one (no sound server reachable). "heard after" is the time from
// the request to play until the media player reports playing (5 ms steps).
// "longest at" says when the longest stall of the whole case ended, in ms
// after the countdown was made or the praise started, one figure a round.
//
// The costly part of building a media player (trying every video sink for one
// to draw into) happens on X11 only: run under an X server, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/app/bench_sound_stall
// ZOR_BENCH_SOUND_ROUNDS (3) rounds per case; median and maximum printed.
// Exits 1 when a stall at room entry or around a sound reaches 50 ms.

#include "CountDownWidget.h"
#include "PraiseAnimation.h"
#include "SoundPlayer.h"

#include <QApplication>
#include <QAudioDeviceInfo>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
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
#include <memory>
#include <vector>

namespace {

constexpr int kTickMs = 5;

// Lateness of a 5 ms timer on the calling thread: every tick since the
// last take(), in ms after it.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = nowMs();
            m_ticks.push_back({m_last, now, std::max(0.0, now - m_last - kTickMs)});
            m_last = now;
            if (m_onTick)
                m_onTick();
        });
        m_clock.start();
        m_timer.start();
    }
    double nowMs() const { return (m_clock.nsecsElapsed() - m_mark) / 1e6; }
    // The longest lateness of a tick whose wait overlaps from..to.
    double maxBetween(double from, double to) const
    {
        double worst = 0;
        for (const Tick &t : m_ticks)
            if (t.end >= from && t.begin <= to)
                worst = std::max(worst, t.late);
        return worst;
    }
    // When the longest lateness ended.
    double worstAt() const
    {
        const Tick *worst = nullptr;
        for (const Tick &t : m_ticks)
            if (!worst || t.late > worst->late)
                worst = &t;
        return worst ? worst->end : -1;
    }
    // The longest lateness since the last take(); starts again from now.
    double take()
    {
        const double worst = maxBetween(-1e9, 1e9);
        const double now = nowMs();
        m_mark = m_clock.nsecsElapsed();
        m_last -= now;
        m_ticks.clear();
        return worst;
    }
    void onTick(std::function<void()> f) { m_onTick = std::move(f); }

private:
    struct Tick {
        double begin, end, late;
    };
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_mark = 0;
    double m_last = 0;
    std::vector<Tick> m_ticks;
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

// A window shown and settled, and the meter on the GUI thread from then on.
struct Stage {
    Stage(int width, int height)
    {
        host.resize(width, height);
        host.show();
        spinFor(300);
        meter = std::make_unique<StallMeter>();
        spinFor(100);
        meter->take();
    }
    QWidget host;
    std::unique_ptr<StallMeter> meter;
};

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
    Stage stage(1280, 720);
    StallMeter &meter = *stage.meter;
    const double entry = enterRoom(meter);

    double lastThreeAsked = -1, lastThreeHeard = -1, finishedAsked = -1, finishedHeard = -1;
    auto *w = new CountDownWidget(2, &stage.host);
    QObject::connect(w->lastThreePlayer(), &SoundPlayer::playingChanged, [&](bool on) {
        if (on && lastThreeHeard < 0)
            lastThreeHeard = meter.nowMs();
    });
    QObject::connect(w->finishedPlayer(), &SoundPlayer::playingChanged, [&](bool on) {
        if (on && finishedHeard < 0)
            finishedHeard = meter.nowMs();
    });
    meter.onTick([&] {
        if (lastThreeAsked < 0 && w->lastThreePlayer()->isStarted())
            lastThreeAsked = meter.nowMs();
        if (finishedAsked < 0 && w->finishedPlayer()->isStarted())
            finishedAsked = meter.nowMs();
    });
    w->show();
    spinUntil([&] { return finishedHeard >= 0 || (finishedAsked >= 0 && meter.nowMs() > finishedAsked + 3000); },
              20000);
    spinFor(300);
    meter.onTick({});
    // The sounds are asked for on the tick that finds them due: around each,
    // from the tick before to half a second after.
    double sounds = 0;
    for (double asked : {lastThreeAsked, finishedAsked})
        if (asked >= 0)
            sounds = std::max(sounds, meter.maxBetween(asked - 2 * kTickMs, asked + 500));
    const double at = meter.worstAt();
    const double stall = meter.take();
    delete w;
    std::printf("RESULT entry=%.1f stall=%.1f sounds=%.1f at=%.0f heard=%.0f players=%d\n", entry, stall, sounds, at,
                lastThreeHeard >= 0 && lastThreeAsked >= 0 ? std::max(0.0, lastThreeHeard - lastThreeAsked) : -1.0,
                SoundPlayer::mediaPlayerCount());
    return 0;
}

int childPraise()
{
    Stage stage(1920, 1080);
    StallMeter &meter = *stage.meter;
    const double entry = enterRoom(meter);

    // The steps of PraiseAnimation::start: the name's frames asked for, then
    // the start. What composing them costs the GUI thread counts in the case
    // and around the sound; it is also given apart ("compose"), with when the
    // first frame showed.
    QElapsedTimer clock;
    double heard = -1, firstFrame = -1;
    QPointer<MovieSource> source = new MovieSource(nullptr, &stage.host);
    QObject::connect(source.data(), &MovieSource::finished, source.data(), [&source] {
        source->stop();
        source->deleteLater();
    });
    QObject::connect(source->sound(), &SoundPlayer::playingChanged, [&](bool on) {
        if (on && heard < 0)
            heard = meter.nowMs();
    });
    QObject::connect(source.data(), &MovieSource::imageAvailable, [&](const QImage &) {
        if (firstFrame < 0)
            firstFrame = meter.nowMs();
    });
    meter.take();
    clock.start();
    source->setPraiseName(QStringLiteral("小明"));
    const qint64 composeMs = clock.elapsed();
    const double composeEnd = meter.nowMs();
    source->start();
    spinUntil([&] { return !source; }, 10000);
    spinFor(300);
    // The sound is asked for by start(), right after the frames.
    const double composeStall = meter.maxBetween(-kTickMs, composeEnd);
    const double sounds = meter.maxBetween(-kTickMs, composeEnd + 500);
    const double at = meter.worstAt();
    const double stall = meter.take();
    std::printf("RESULT entry=%.1f stall=%.1f sounds=%.1f at=%.0f heard=%.0f players=%d compose=%lld "
                "composestall=%.1f firstframe=%.0f\n",
                entry, stall, sounds, at, heard, SoundPlayer::mediaPlayerCount(), composeMs, composeStall,
                firstFrame);
    return 0;
}

// Nothing played: how late the timer is on this machine anyway.
int childBaseline()
{
    Stage stage(1280, 720);
    spinFor(10000);
    std::printf("RESULT entry=-1 stall=%.1f sounds=-1 at=-1 heard=-1 players=0\n", stage.meter->take());
    return 0;
}

// The way it was: outputs listed and the player built on the GUI thread at
// first play.
int childReference(const QString &sound)
{
    Stage stage(1280, 720);
    QElapsedTimer clock;
    clock.start();
    qint64 heard = -1;
    QMediaPlayer *player = nullptr;
    if (!QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty()) {
        player = new QMediaPlayer(&stage.host);
        player->setMedia(QUrl::fromLocalFile(resource(sound)));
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
    const double stall = stage.meter->take();
    std::printf("RESULT entry=-1 stall=%.1f sounds=%.1f at=-1 heard=%lld players=%d\n", stall, stall, heard,
                player ? 1 : 0);
    return 0;
}

int child(const QString &which)
{
    if (which == QLatin1String("countdown"))
        return childCountdown();
    if (which == QLatin1String("praise"))
        return childPraise();
    if (which == QLatin1String("baseline"))
        return childBaseline();
    if (which == QLatin1String("ref-countdown"))
        return childReference(QStringLiteral("countdown_last3.mp3"));
    if (which == QLatin1String("ref-praise"))
        return childReference(QStringLiteral("rqhhs.mp3"));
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
    double heard = -1, sounds = -1, at = -1, players = 0;
    double compose = -1, composeStall = -1, firstFrame = -1;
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
            const std::pair<const char *, double *> known[] = {
                {"entry", &r.entry},   {"stall", &r.stall},     {"heard", &r.heard},
                {"sounds", &r.sounds}, {"at", &r.at},           {"compose", &r.compose},
                {"composestall", &r.composeStall}, {"firstframe", &r.firstFrame}, {"players", &r.players}};
            for (const auto &f : known)
                if (k == f.first)
                    *f.second = v.toDouble();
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
    const Case cases[] = {{"nothing played (this machine's own lateness)", "baseline"},
                          {"first countdown", "countdown"},
                          {"  reference: player built on the GUI thread", "ref-countdown"},
                          {"first praise, its frames asked for first", "praise"},
                          {"  reference: player built on the GUI thread", "ref-praise"}};
    const std::pair<QString, QProcessEnvironment> outputs[] = {{withName, withOutput},
                                                               {QStringLiteral("no audio output"), withoutOutput}};

    auto medianMax = [](const std::vector<double> &v) {
        if (v.empty())
            return QStringLiteral("-");
        return QStringLiteral("%1 / %2")
            .arg(median(v), 0, 'f', 1)
            .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 1);
    };
    bool allUnder = true;
    for (const auto &output : outputs) {
        std::printf("\n== audio: %s\n", qPrintable(output.first));
        std::printf("%-46s %16s %16s %16s %14s %10s %7s\n", "case", "room entry", "whole case",
                    "around a sound", "longest at", "heard", "players");
        std::printf("%-46s %16s %16s %16s %14s %10s\n", "", "stall ms", "stall ms", "stall ms", "ms, rounds",
                    "after ms");
        std::printf("%-46s %16s %16s %16s\n", "", "median / max", "median / max", "median / max");
        std::vector<double> compose, composeStall, firstFrame;
        for (const Case &c : cases) {
            std::vector<double> entry, stall, sounds, heard;
            QStringList ats;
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
                if (res.sounds >= 0)
                    sounds.push_back(res.sounds);
                if (res.heard >= 0)
                    heard.push_back(res.heard);
                if (res.compose >= 0) {
                    compose.push_back(res.compose);
                    composeStall.push_back(res.composeStall);
                    if (res.firstFrame >= 0)
                        firstFrame.push_back(res.firstFrame);
                }
                if (res.at >= 0)
                    ats << QString::number(res.at, 'f', 0);
                players = int(res.players);
            }
            const QByteArray child(c.child);
            if (child == "countdown" || child == "praise") {
                for (const std::vector<double> *v : {&entry, &sounds})
                    if (v->empty() || *std::max_element(v->begin(), v->end()) >= 50)
                        allUnder = false;
            }
            QString heardText = QStringLiteral("-");
            if (!heard.empty())
                heardText = QString::number(median(heard), 'f', 0);
            else if (child != "baseline")
                heardText = QStringLiteral("not heard");
            std::printf("%-46s %16s %16s %16s %14s %10s %7d%s\n", c.label, qPrintable(medianMax(entry)),
                        qPrintable(medianMax(stall)), qPrintable(medianMax(sounds)),
                        ats.isEmpty() ? "-" : qPrintable(ats.join(QLatin1Char(','))), qPrintable(heardText), players,
                        failed ? " (some rounds failed)" : "");
        }
        if (!compose.empty())
            std::printf("the praise's 16 frames asked for before it starts: the GUI thread held %.0f ms median, "
                        "stall until the start %s ms; first frame shown %.0f ms after (median)\n",
                        median(compose), qPrintable(medianMax(composeStall)), median(firstFrame));
    }
    std::printf("\ngoal: the GUI thread's longest stall under 50 ms at room entry and around the first "
                "countdown's and the first praise's sounds: %s\n",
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
