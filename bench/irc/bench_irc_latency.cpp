// Notice latency through a private ngircd on loopback. A teacher client
// joined to the lesson's room sends time-stamped courseware notices at 100
// and at 1,000 per second for a bounded time; three receivers in the room take
// every one of them in the same run:
//   - the classroom: the chat client (IrcHandler over IrcConnection: socket,
//     line parsing, frame assembly, the day's chat log) handing each notice to
//     IrcMessageManager, whose signal marks the arrival; the classroom's
//     logging is on as in a lesson (its message handler into the day log);
//     the thread sleeps in a plain event loop between notices, as the GUI
//     thread does;
//   - bare: a blocking socket on its own thread that does nothing but read
//     lines, with the classroom socket's TCP options (no delay, quick
//     acknowledgement renewed after every read);
//   - plain: the same reader without any option. ngircd sends without
//     TCP_NODELAY, so a small write waits while the receiver holds back its
//     acknowledgement of the previous one; this column shows what that costs.
// The sender writes one notice per write() with TCP_NODELAY, as the
// classroom's own client sends, and stamps each notice just before it.
// Several rounds per rate, the rates taking turns (ZOR_BENCH_IRC_ROUNDS, 3;
// ZOR_BENCH_IRC_SECONDS, 3); each round prints p50, p99 and the maximum of
// every receiver, the CPU time of the classroom's and the bare reader's
// threads, how late the sender's own timer woke (the scheduler's delay, no
// network in it), and the machine's load average.

#include "IrcHandler.h"
#include "IrcMessageManager.h"
#include "IrcTestPeers.h"
#include "MessageHandler.h"
#include "NgircdFixture.h"
#include "TestEnv.h"
#include "ZorLog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kRoom[] = "#c_1001";
const char kStudent[] = "s_5_1001_5678_1";
const char kTeacher[] = "t_5_1001_77";

int envInt(const char *name, int fallback)
{
    const char *v = std::getenv(name);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

std::string loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    const QList<QByteArray> w = f.readAll().split(' ');
    return w.size() >= 3 ? (w[0] + ' ' + w[1] + ' ' + w[2]).toStdString() : "?";
}

// The notice the teacher sends: a courseware message as the teacher's page
// relays them, carrying the send time in its arguments.
std::string noticeLine(qint64 stampNs)
{
    return std::string("PRIVMSG ") + kRoom
           + R"( :{"data":{"api":"courseware","command":{"args":{"t":")" + std::to_string(stampNs)
           + R"("},"function":"transferMessageSend"}},"type":"201"})" + "\r\n";
}

// A plain blocking IRC client: registers, joins, and reads lines.
class RawClient {
public:
    explicit RawClient(bool socketOptions) : m_options(socketOptions) {}
    bool open(quint16 port, const std::string &nick)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
            return false;
        if (m_options) {
            const int on = 1;
            ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
        send("NICK " + nick + "\r\nUSER " + nick + " 0 * :" + nick + "\r\n");
        std::string line;
        while (readLine(line)) {
            if (line.rfind("PING", 0) == 0)
                send("PONG" + line.substr(4) + "\r\n");
            if (line.find(" 001 ") != std::string::npos)
                break;
        }
        send(std::string("JOIN ") + kRoom + "\r\n");
        while (readLine(line)) {
            if (line.find(" 366 ") != std::string::npos)  // end of the names list: joined
                return true;
        }
        return false;
    }
    void send(const std::string &s) { (void)!::write(m_fd, s.data(), s.size()); }
    bool readLine(std::string &line)
    {
        for (;;) {
            const size_t nl = m_buf.find('\n', m_pos);
            if (nl != std::string::npos) {
                line.assign(m_buf, m_pos, nl - m_pos);
                m_pos = nl + 1;
                return true;
            }
            m_buf.erase(0, m_pos);
            m_pos = 0;
            char chunk[65536];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            if (m_options) {
                const int on = 1;
                ::setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
            }
            m_buf.append(chunk, size_t(n));
        }
    }
    void shutdown() { ::shutdown(m_fd, SHUT_RDWR); }
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    bool m_options;
    int m_fd = -1;
    std::string m_buf;
    size_t m_pos = 0;
};

// A reader thread collecting the latency of every stamped line.
class RawReceiver {
public:
    explicit RawReceiver(bool socketOptions) : client(socketOptions) {}
    void start()
    {
        m_thread = std::thread([this] {
            std::string line;
            while (client.readLine(line)) {
                const size_t t = line.find("\"t\":\"");
                if (t == std::string::npos)
                    continue;
                const double ms = (nowNs() - std::stoll(line.substr(t + 5))) / 1e6;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_ms.push_back(ms);
            }
        });
    }
    // CPU time of the reading thread so far.
    double cpuMs()
    {
        clockid_t id;
        timespec ts{};
        if (!m_thread.joinable() || pthread_getcpuclockid(m_thread.native_handle(), &id) != 0
            || clock_gettime(id, &ts) != 0)
            return 0;
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    }
    std::vector<double> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<double> out;
        out.swap(m_ms);
        return out;
    }
    void stop()
    {
        client.shutdown();
        if (m_thread.joinable())
            m_thread.join();
    }
    RawClient client;

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<double> m_ms;
};

struct Figures {
    double p50 = 0, p99 = 0, max = 0;
    size_t count = 0;
};

Figures figures(std::vector<double> ms)
{
    Figures f;
    f.count = ms.size();
    if (ms.empty())
        return f;
    std::sort(ms.begin(), ms.end());
    f.p50 = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    f.max = ms.back();
    return f;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = envInt("ZOR_BENCH_IRC_SECONDS", 3);
    const int rounds = envInt("ZOR_BENCH_IRC_ROUNDS", 3);
    zortest::TempHome home;

    // The classroom's logging set up the way its start-up does.
    const QString logDir = home.home() + "/zor_kx_student/logs";
    if (!ZorLog::getInstance()->setLogFileInfo(logDir, "bench.log")) {
        std::fprintf(stderr, "no log file\n");
        return 1;
    }
    ZorLog::getInstance()->setEnableFunc(true);
    const QtMessageHandler previous = qInstallMessageHandler(qtMessageHandler);

    // The server process is watched from a thread of its own, so that its
    // output pipe and exit notifier are not in the classroom thread's event
    // loop (they are not there in a lesson).
    QThread serverThread;
    serverThread.start();
    QObject serverHome;
    serverHome.moveToThread(&serverThread);
    std::unique_ptr<zortest::NgircdFixture> server;
    bool serverUp = false;
    QMetaObject::invokeMethod(
        &serverHome,
        [&] {
            server = std::make_unique<zortest::NgircdFixture>();
            serverUp = server->start();
        },
        Qt::BlockingQueuedConnection);
    auto stopServer = [&] {
        QMetaObject::invokeMethod(&serverHome, [&] { server.reset(); }, Qt::BlockingQueuedConnection);
        serverThread.quit();
        serverThread.wait();
    };
    if (!serverUp) {
        std::fprintf(stderr, "ngircd did not start\n");
        stopServer();
        return 1;
    }
    const quint16 port = server->port();
    writeIrcSettings(port);

    // The classroom's receiver, on this thread's event loop.
    zor::irc::IrcHandler chat;
    IrcMessageManager *manager = IrcMessageManager::instance();
    chat.subscribeMsg(QStringLiteral("201"), manager);
    std::vector<double> classroomMs;
    QObject::connect(manager, &IrcMessageManager::emitTransferMessage, [&](const QJsonObject &notice) {
        const QString t = notice.value(QStringLiteral("data"))
                              .toObject()
                              .value(QStringLiteral("command"))
                              .toObject()
                              .value(QStringLiteral("args"))
                              .toObject()
                              .value(QStringLiteral("t"))
                              .toString();
        bool ok = false;
        const qint64 sent = t.toLongLong(&ok);
        if (ok)
            classroomMs.push_back((nowNs() - sent) / 1e6);
    });
    bool joined = false;
    QObject::connect(&chat, &zor::irc::IrcHandler::connectStatus,
                     [&](bool up, const QString &, const QString &) { joined = up; });
    const zor::irc::PMInfo info{kStudent, "Lily", "Lily", "1001", "5", "0", "beijing"};
    chat.connectServer("app", "key", logDir + "/chat", info, kStudent, QString(), {kRoom}, true, 0);
    {
        QEventLoop wait;
        QObject::connect(&chat, &zor::irc::IrcHandler::connectStatus, &wait, &QEventLoop::quit);
        QTimer::singleShot(10000, &wait, &QEventLoop::quit);
        if (!joined)
            wait.exec();
    }
    if (!joined) {
        std::fprintf(stderr, "the classroom receiver did not join\n");
        stopServer();
        return 1;
    }

    RawReceiver bare(true);
    RawReceiver plain(false);
    RawClient sender(true);
    if (!bare.client.open(port, "bare1") || !plain.client.open(port, "plain1") || !sender.open(port, kTeacher)) {
        std::fprintf(stderr, "raw clients did not join\n");
        stopServer();
        return 1;
    }
    bare.start();
    plain.start();
    // Drains what the server sends the sender (nothing but pings) so that it
    // never blocks.
    std::thread senderReader([&] {
        std::string line;
        while (sender.readLine(line)) {
            if (line.rfind("PING", 0) == 0)
                sender.send("PONG" + line.substr(4) + "\r\n");
        }
    });

    std::printf("notice latency through ngircd on loopback (ms): %d rounds of %d s per rate, the rates taking "
                "turns; load average at start %s\n",
                rounds, seconds, loadAverage().c_str());
    std::printf("  classroom: IrcHandler -> IrcMessageManager with the lesson's logging; bare: blocking reader, "
                "same TCP options; plain: blocking reader, no TCP options\n");
    struct Summary {
        std::vector<double> classroom, bare, plain, late;
    };
    Summary summary[2];
    bool complete = true;
    for (int round = 0; round < rounds; ++round) {
        for (int r = 0; r < 2; ++r) {
            const int rate = r == 0 ? 100 : 1000;
            classroomMs.clear();
            bare.take();
            plain.take();
            const int total = rate * seconds;
            QEventLoop loop;
            std::vector<double> lateMs;
            lateMs.reserve(size_t(total));
            std::thread sending([&] {
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < total; ++i) {
                    const auto due = start + std::chrono::microseconds(i * 1000000LL / rate);
                    std::this_thread::sleep_until(due);
                    const qint64 now = nowNs();
                    // How late the sender woke: the scheduler's share of any delay.
                    lateMs.push_back((now - std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               due.time_since_epoch()).count()) / 1e6);
                    sender.send(noticeLine(now));
                }
                // Time for the last notices to arrive, then back to the main thread.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
            });
            const double cpu0 = threadCpuMs();
            const double bareCpu0 = bare.cpuMs();
            loop.exec();
            const double cpu = threadCpuMs() - cpu0;
            const double bareCpu = bare.cpuMs() - bareCpu0;
            sending.join();
            const Figures c = figures(classroomMs);
            const Figures b = figures(bare.take());
            const Figures p = figures(plain.take());
            const Figures w = figures(lateMs);
            complete = complete && c.count == size_t(total) && b.count == size_t(total) && p.count == size_t(total);
            summary[r].classroom.push_back(c.p99);
            summary[r].bare.push_back(b.p99);
            summary[r].plain.push_back(p.p99);
            summary[r].late.push_back(w.p99);
            std::printf("%5d/s  classroom p50 %.3f p99 %.3f max %.3f (%zu of %d, %.0f ms CPU)   bare p50 %.3f p99 %.3f "
                        "max %.3f (%zu, %.0f ms CPU)   plain p50 %.3f p99 %.3f max %.3f (%zu)   sender woke late p50 %.3f "
                        "p99 %.3f max %.3f   load %s\n",
                        rate, c.p50, c.p99, c.max, c.count, total, cpu, b.p50, b.p99, b.max, b.count, bareCpu, p.p50,
                        p.p99, p.max, p.count, w.p50, w.p99, w.max, loadAverage().c_str());
            std::fflush(stdout);
        }
    }
    for (int r = 0; r < 2; ++r) {
        const Summary &s = summary[r];
        const double best = *std::min_element(s.classroom.begin(), s.classroom.end());
        std::printf("%5d/s  p99 best / median: classroom %.3f / %.3f   bare %.3f / %.3f   plain %.3f / %.3f   "
                    "sender woke late %.3f / %.3f   goal classroom p99 < 5: %s\n",
                    r == 0 ? 100 : 1000, best, median(s.classroom), *std::min_element(s.bare.begin(), s.bare.end()),
                    median(s.bare), *std::min_element(s.plain.begin(), s.plain.end()), median(s.plain),
                    *std::min_element(s.late.begin(), s.late.end()), median(s.late),
                    median(s.classroom) < 5 ? "met (median)" : best < 5 ? "met (best only)" : "not met");
    }
    std::printf("load average at end %s\n", loadAverage().c_str());

    bare.stop();
    plain.stop();
    sender.shutdown();
    senderReader.join();
    chat.disconnectServer();
    stopServer();
    qInstallMessageHandler(previous);
    ZorLog::destroyInstance();
    if (!complete)
        std::fprintf(stderr, "not every notice arrived at every receiver\n");
    return complete ? 0 : 1;
}
