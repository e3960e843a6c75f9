// Notice throughput inside the classroom: IRC lines read from a loopback
// socket, parsed (IrcProtocol), joined by the frame assembler, handed by the
// chat client to IrcMessageManager and dispatched to its signals, with the
// classroom's logging on as in a lesson (the Qt message handler into the day
// log, function names on, and the chat log). A small in-process server plays
// the chat service: it logs the client in and then writes a prepared block of
// teacher notices (one in ten framed over several lines) as fast as the
// socket takes it.
//
// Printed from the same run (the modes take turns round by round, so that
// each meets the same load on the machine), best and median of the rounds:
//   - the classroom with logging on (the figure with the goal, >= 50,000/s),
//   - the same with logging off,
//   - the bare reference: the same bytes split into lines and every body read
//     with QJsonDocument, nothing else.

#include "BufferedLogFile.h"
#include "IrcHandler.h"
#include "IrcMessageManager.h"
#include "IrcProtocol.h"
#include "IrcTestPeers.h"
#include "MessageHandler.h"
#include "TestEnv.h"
#include "ZorLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kRoom[] = "#c_1001";
const char kStudent[] = "s_5_1001_5678_1";
const char kTeacherPrefix[] = "t_5_1001_77!t@127.0.0.1";
constexpr int kNotices = 100000;
constexpr int kRounds = 5;

// The block of lines the server sends per round, and how many notices it holds.
struct Block {
    QByteArray bytes;
    int lines = 0;
    int notices = 0;
};

Block makeBlock(int notices)
{
    const QList<QByteArray> small{
        R"({"status":1,"total":60,"type":"301"})",
        R"({"status":2,"type":"302"})",
        R"({"status":1,"type":"303"})",
        R"({"options":"A,B,C,D","queTye":1,"status":1,"type":"1002"})",
        R"({"data":{"api":"courseware","command":{"args":{"page":3,"step":1},"function":"transferMessageSend"}},"type":"201"})",
    };
    // A courseware message too long for one line: framed.
    const QByteArray big = QJsonDocument(QJsonObject{
                                             {"type", "201"},
                                             {"data", QJsonObject{{"api", "courseware"},
                                                                  {"command", QJsonObject{{"function", "transferMessageSend"},
                                                                                          {"args", QString(1200, 'q')}}}}}})
                               .toJson(QJsonDocument::Compact);
    const QByteArray head = QByteArray(":") + kTeacherPrefix + " PRIVMSG " + kRoom + " :";
    const int budget = zor::irc::bodyBudget(int(qstrlen(kTeacherPrefix)) + 1, "PRIVMSG", kRoom);
    Block b;
    quint32 id = 1;
    for (int i = 0; i < notices; ++i) {
        if (i % 10 == 9) {
            for (const QByteArray &frame : zor::irc::encodeBody(big, budget, id++)) {
                b.bytes += head + frame + "\r\n";
                ++b.lines;
            }
        } else {
            b.bytes += head + small.at(i % small.size()) + "\r\n";
            ++b.lines;
        }
        ++b.notices;
    }
    return b;
}

// The chat service's side: one client at a time, logged in and joined, then
// one block per round on request.
class BlockServer {
public:
    bool listen()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 4) != 0
            || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return false;
        m_port = ntohs(a.sin_port);
        return true;
    }
    quint16 port() const { return m_port; }

    // Serves the next client on its own thread.
    void serve(const Block *block)
    {
        m_thread = std::thread([this, block] { run(block); });
    }
    void sendBlock()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_wanted;
        m_wake.notify_all();
    }
    void finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            if (m_client >= 0)
                ::shutdown(m_client, SHUT_RDWR);
            m_wake.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
        m_stop = false;
        m_wanted = m_sent = 0;
    }
    ~BlockServer()
    {
        finish();
        if (m_listen >= 0)
            ::close(m_listen);
    }

private:
    void run(const Block *block)
    {
        const int fd = ::accept(m_listen, nullptr, nullptr);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_client = fd;
        }
        if (fd < 0)
            return;
        std::string in;
        auto waitFor = [&](const char *command) {
            for (;;) {
                const size_t at = in.find(command);
                if (at != std::string::npos && in.find('\n', at) != std::string::npos) {
                    in.clear();
                    return true;
                }
                char chunk[1024];
                const ssize_t n = ::read(fd, chunk, sizeof chunk);
                if (n <= 0)
                    return false;
                in.append(chunk, size_t(n));
            }
        };
        const std::string nick = kStudent;
        if (waitFor("USER ")) {
            write(fd, ":bench 001 " + nick + " :Welcome " + nick + "!s@127.0.0.1\r\n");
            if (waitFor("JOIN "))
                write(fd, ":" + nick + "!s@127.0.0.1 JOIN " + kRoom + "\r\n");
        }
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_wanted > m_sent; });
            if (m_stop)
                break;
            ++m_sent;
            lock.unlock();
            write(fd, std::string(block->bytes.constData(), size_t(block->bytes.size())));
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        ::close(fd);
        m_client = -1;
    }
    static void write(int fd, const std::string &s)
    {
        size_t done = 0;
        while (done < s.size()) {
            const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
            if (n <= 0)
                return;
            done += size_t(n);
        }
    }

    int m_listen = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_client = -1;
    int m_wanted = 0;
    int m_sent = 0;
    bool m_stop = false;
};

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void quietHandler(QtMsgType, const QMessageLogContext &, const QString &) {}

// One logged-in chat client of the classroom with its own server.
struct ClassroomPath {
    BlockServer server;
    std::unique_ptr<zor::irc::IrcHandler> chat;

    bool start(const Block &block, const QString &chatLogDir)
    {
        if (!server.listen())
            return false;
        writeIrcSettings(server.port());
        server.serve(&block);
        chat = std::make_unique<zor::irc::IrcHandler>();
        for (const char *type : {"201", "301", "302", "303", "1002"})
            chat->subscribeMsg(QString::fromLatin1(type), IrcMessageManager::instance());
        bool up = false;
        QObject::connect(chat.get(), &zor::irc::IrcHandler::connectStatus,
                         [&up](bool flag, const QString &, const QString &) { up = flag; });
        zor::irc::PMInfo info{kStudent, "Lily", "Lily", "1001", "5", "0", "beijing"};
        chat->connectServer("app", "key", chatLogDir, info, kStudent, QString(), {kRoom}, true, 0);
        QElapsedTimer wait;
        wait.start();
        while (!up && wait.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QObject::disconnect(chat.get(), &zor::irc::IrcHandler::connectStatus, nullptr, nullptr);
        return up;
    }
    void stop()
    {
        if (chat)
            chat->disconnectServer();
        server.finish();
        chat.reset();
    }
};

struct Round {
    double wall = 0;  // notices per second
    double cpu = 0;   // notices per CPU second of this thread
    bool complete = false;
};

// One block through the path, until IrcMessageManager has emitted a signal
// for every notice.
Round runRound(ClassroomPath &path, const Block &block, int &count)
{
    count = 0;
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = threadCpuSeconds();
    path.server.sendBlock();
    while (count < block.notices && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Round r;
    r.complete = count == block.notices;
    r.wall = count / (clock.nsecsElapsed() / 1e9);
    r.cpu = count / (threadCpuSeconds() - cpu0);
    return r;
}

// The same bytes, split into lines and every body read, nothing else.
double bareRound(const Block &block)
{
    QElapsedTimer clock;
    clock.start();
    int bodies = 0;
    int start = 0;
    const QByteArray &b = block.bytes;
    for (;;) {
        const int nl = b.indexOf('\n', start);
        if (nl < 0)
            break;
        const int colon = b.indexOf(" :", start);
        const QByteArray text = b.mid(colon + 2, nl - 1 - (colon + 2));
        start = nl + 1;
        const QJsonObject o = QJsonDocument::fromJson(text).object();
        if (!o.value(QStringLiteral("type")).toString().isEmpty())
            ++bodies;
    }
    return bodies > 0 ? block.notices / (clock.nsecsElapsed() / 1e9) : 0;
}

qint64 sizeOfFolder(const QString &dir)
{
    qint64 total = 0;
    for (const QFileInfo &fi : QDir(dir).entryInfoList(QDir::Files))
        total += fi.size();
    return total;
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
    zortest::TempHome home;
    const Block block = makeBlock(kNotices);

    // The classroom's logging set up the way its start-up does.
    const QString logDir = home.home() + "/zor_kx_student/logs";
    const QString chatLogDir = logDir + "/chat";
    if (!ZorLog::getInstance()->setLogFileInfo(logDir, "bench.log")) {
        std::fprintf(stderr, "no log file\n");
        return 1;
    }
    ZorLog::getInstance()->setEnableFunc(true);
    const QtMessageHandler previous = qInstallMessageHandler(qtMessageHandler);

    // Two clients, one keeping the chat log and one not; the rounds
    // alternate between them so that both meet the same load on the machine.
    ClassroomPath logged, quiet;
    if (!logged.start(block, chatLogDir) || !quiet.start(block, QString())) {
        std::fprintf(stderr, "the chat client did not log in\n");
        return 1;
    }
    int count = 0;
    IrcMessageManager *manager = IrcMessageManager::instance();
    auto bump = [&count] { ++count; };
    QObject::connect(manager, &IrcMessageManager::emitCountDown, bump);
    QObject::connect(manager, &IrcMessageManager::emitPauseOrContinue, bump);
    QObject::connect(manager, &IrcMessageManager::emitProcessAuthorization, bump);
    QObject::connect(manager, &IrcMessageManager::emitAnswerStatus, bump);
    QObject::connect(manager, &IrcMessageManager::emitTransferMessage, bump);

    std::vector<double> onWall, onCpu, offWall, offCpu, bare;
    bool complete = true;
    // Round 0 warms the heap and the caches and is not counted.
    for (int round = 0; round <= kRounds; ++round) {
        qInstallMessageHandler(qtMessageHandler);
        const Round on = runRound(logged, block, count);
        qInstallMessageHandler(quietHandler);
        const Round off = runRound(quiet, block, count);
        const double b = bareRound(block);
        complete = complete && on.complete && off.complete;
        if (round == 0)
            continue;
        onWall.push_back(on.wall);
        onCpu.push_back(on.cpu);
        offWall.push_back(off.wall);
        offCpu.push_back(off.cpu);
        bare.push_back(b);
    }
    qInstallMessageHandler(previous);
    logged.stop();
    quiet.stop();
    ZorLog::getInstance()->flush();
    const qint64 logBytes = sizeOfFolder(logDir);
    const qint64 chatBytes = sizeOfFolder(chatLogDir);

    const double best = *std::max_element(onWall.begin(), onWall.end());
    const double bestBare = *std::max_element(bare.begin(), bare.end());
    std::printf("IRC notices parsed and dispatched in process: %d notices in %d lines per round "
                "(one in ten framed); %d rounds after one warm-up, the modes taking turns\n",
                block.notices, block.lines, kRounds);
    std::printf("                          notices/s best / median   per CPU second of the GUI thread, best\n");
    std::printf("  classroom, logging on : %9.0f / %9.0f      %9.0f   (log %.1f MB, chat log %.1f MB written)\n", best,
                median(onWall), *std::max_element(onCpu.begin(), onCpu.end()), logBytes / 1e6, chatBytes / 1e6);
    std::printf("  classroom, logging off: %9.0f / %9.0f      %9.0f\n", *std::max_element(offWall.begin(), offWall.end()),
                median(offWall), *std::max_element(offCpu.begin(), offCpu.end()));
    std::printf("  bare reference        : %9.0f / %9.0f                 (split lines, QJsonDocument per body)\n",
                bestBare, median(bare));
    std::printf("  ratio logging on / bare (best): %.2f\n", best / bestBare);
    std::printf("  goal logging on >= 50000 notices/s (best): %s\n", best >= 50000 ? "met" : "not met");
    if (!complete)
        std::fprintf(stderr, "not every notice was dispatched\n");
    ZorLog::destroyInstance();
    return complete ? 0 : 1;
}
