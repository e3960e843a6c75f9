// Notice latency through a private ngircd on loopback. A sender joined to one
// channel sends time-stamped NOTICEs at 100 and at 1,000 per second for a
// bounded time; two receivers in the channel take every one of them:
// the classroom's IrcConnection on a Qt event loop, and as the bare
// reference a blocking socket that does nothing but read lines. Prints p50,
// p99 and the maximum of both, per rate, from the same run.

#include "IrcConnection.h"
#include "NgircdFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kChannel[] = "#latency";
constexpr int kSeconds = 3;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A plain blocking IRC client: registers, joins, and hands every line read
// to `onLine` on its own thread.
class RawClient {
public:
    bool open(quint16 port, const std::string &nick)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
            return false;
        send("NICK " + nick + "\r\nUSER " + nick + " 0 * :" + nick + "\r\n");
        std::string line;
        while (readLine(line)) {
            if (line.rfind("PING", 0) == 0)
                send("PONG" + line.substr(4) + "\r\n");
            if (line.find(" 001 ") != std::string::npos)
                break;
        }
        send(std::string("JOIN ") + kChannel + "\r\n");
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
            const size_t nl = m_buf.find('\n');
            if (nl != std::string::npos) {
                line = m_buf.substr(0, nl);
                m_buf.erase(0, nl + 1);
                return true;
            }
            char chunk[4096];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                return false;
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
    int m_fd = -1;
    std::string m_buf;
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

// The time stamp sent in a notice, as text after "t=".
bool stampOf(const QByteArray &text, qint64 &ns)
{
    if (!text.startsWith("t="))
        return false;
    bool ok = false;
    ns = text.mid(2).toLongLong(&ok);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    zortest::NgircdFixture server;
    if (!server.start()) {
        std::fprintf(stderr, "ngircd did not start\n");
        return 1;
    }

    // The classroom's receiver, on this thread's event loop.
    zor::irc::IrcConnection classroom;
    std::vector<double> classroomMs;
    bool joined = false;
    QObject::connect(&classroom, &zor::irc::IrcConnection::bodyReceived, &classroom,
                     [&](const QByteArray &command, const QString &, const QString &, const QByteArray &body) {
                         qint64 sent = 0;
                         if (command == "NOTICE" && stampOf(body, sent))
                             classroomMs.push_back((nowNs() - sent) / 1e6);
                     });
    QObject::connect(&classroom, &zor::irc::IrcConnection::statusChanged, &classroom,
                     [&](bool up, const QString &, const QString &) { joined = up; });
    zor::irc::IrcConnection::Options o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = server.port();
    o.nick = QStringLiteral("student1");
    o.channels = QStringList{QString::fromLatin1(kChannel)};
    classroom.open(o);
    QElapsedTimer waitJoin;
    waitJoin.start();
    while (!joined && waitJoin.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!joined) {
        std::fprintf(stderr, "the classroom receiver did not join\n");
        return 1;
    }

    RawClient bare;
    RawClient sender;
    if (!bare.open(server.port(), "bare1") || !sender.open(server.port(), "teacher1")) {
        std::fprintf(stderr, "raw clients did not join\n");
        return 1;
    }
    std::mutex bareMutex;
    std::vector<double> bareMs;
    std::thread bareThread([&] {
        std::string line;
        while (bare.readLine(line)) {
            const size_t t = line.find(":t=");
            if (t == std::string::npos)
                continue;
            const double ms = (nowNs() - std::stoll(line.substr(t + 3))) / 1e6;
            std::lock_guard<std::mutex> lock(bareMutex);
            bareMs.push_back(ms);
        }
    });
    // Drains what the server sends the sender (nothing but pings) so that it
    // never blocks.
    std::thread senderReader([&] {
        std::string line;
        while (sender.readLine(line)) {
            if (line.rfind("PING", 0) == 0)
                sender.send("PONG" + line.substr(4) + "\r\n");
        }
    });

    std::printf("notice latency through ngircd on loopback, %d s per rate (ms)\n", kSeconds);
    for (int rate : {100, 1000}) {
        classroomMs.clear();
        {
            std::lock_guard<std::mutex> lock(bareMutex);
            bareMs.clear();
        }
        const int total = rate * kSeconds;
        std::atomic<bool> sent{false};
        std::thread sending([&] {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < total; ++i) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000LL / rate));
                sender.send(std::string("NOTICE ") + kChannel + " :t=" + std::to_string(nowNs()) + "\r\n");
            }
            sent = true;
        });
        QElapsedTimer bound;
        bound.start();
        while ((!sent || classroomMs.size() < size_t(total)) && bound.elapsed() < (kSeconds + 5) * 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        sending.join();
        QThread::msleep(200);
        const Figures c = figures(classroomMs);
        std::vector<double> bareCopy;
        {
            std::lock_guard<std::mutex> lock(bareMutex);
            bareCopy = bareMs;
        }
        const Figures b = figures(bareCopy);
        std::printf("%5d/s  classroom p50 %.3f p99 %.3f max %.3f (%zu of %d)   bare p50 %.3f p99 %.3f max %.3f "
                    "(%zu of %d)   goal p99 < 5\n",
                    rate, c.p50, c.p99, c.max, c.count, total, b.p50, b.p99, b.max, b.count, total);
        std::fflush(stdout);
    }

    bare.shutdown();
    sender.shutdown();
    bareThread.join();
    senderReader.join();
    classroom.close();
    server.stop();
    return 0;
}
