#include "ChatPeers.h"

#include "ScriptTimeline.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>

namespace zor::dev {

using zor::irc::IrcConnection;
using zor::irc::IrcMessage;

namespace {

IrcConnection::Options optionsFor(const ChatLogin &login)
{
    IrcConnection::Options o;
    o.host = login.host;
    o.port = login.port;
    o.password = login.password;
    o.nick = login.nick;
    o.realName = login.nick;
    for (const QString &room : login.rooms)
        o.channels << (room.startsWith('#') || room.startsWith('&') ? room : QLatin1Char('#') + room);
    o.burstLines = login.burstLines;
    o.lineIntervalMs = login.lineIntervalMs;
    o.minBackoffMs = 500;
    o.maxBackoffMs = 5000;
    return o;
}

bool isStudentNick(const QString &nick)
{
    return nick.startsWith(QLatin1String("s_")) || nick.startsWith(QLatin1String("ws_"));
}

}  // namespace

// ---------------------------------------------------------------------------

TeacherSimulator::TeacherSimulator(QObject *parent) : QObject(parent)
{
    connect(&m_conn, &IrcConnection::messageReceived, this, &TeacherSimulator::onMessage);
    // The student's status reports answer the script's "1000" requests; its
    // answers to a quick question show in the service's log too.
    connect(&m_conn, &IrcConnection::bodyReceived, this,
            [](const QByteArray &command, const QString &sender, const QString &, const QByteArray &body) {
                if (command != "NOTICE" && command != "PRIVMSG")
                    return;
                const QJsonObject o = QJsonDocument::fromJson(body).object();
                const QString type = o.value(QStringLiteral("type")).toString();
                if (command == "NOTICE" && type == QLatin1String("1001"))
                    qInfo().noquote() << "[devservice] teacher got status report from" << sender
                                      << QString::fromUtf8(body);
                if (type == QLatin1String("1003"))
                    qInfo().noquote() << "[devservice] student" << sender << "answered"
                                      << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
            });
    connect(&m_conn, &IrcConnection::statusChanged, this, [this](bool up) {
        if (!up)
            m_students.clear();
        if (up && !m_preludePlayed) {
            m_preludePlayed = true;
            playPrelude();
        }
        if (up && m_script.value(QStringLiteral("startWhen")).toString() == QLatin1String("now"))
            begin();
    });
}

bool TeacherSimulator::loadScript(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read ") + path;
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (!doc.isObject() || !doc.object().value(QStringLiteral("steps")).isArray()) {
        if (error)
            *error = path + QStringLiteral(" is not a lesson script: ") + pe.errorString();
        return false;
    }
    m_script = doc.object();
    return true;
}

void TeacherSimulator::start(const ChatLogin &login)
{
    m_login = login;
    m_begun = false;
    delete m_timeline;
    m_preludePlayed = false;
    m_topic = QJsonObject();
    m_conn.open(optionsFor(login));
}

void TeacherSimulator::stop()
{
    delete m_timeline;
    m_conn.close();
}

void TeacherSimulator::trackPresence(const IrcMessage &msg)
{
    const QString nick = msg.nick.toLower();
    const bool away = m_students.isEmpty();
    if (msg.command == "JOIN" && isStudentNick(msg.nick)) {
        m_students.insert(nick);
    } else if (msg.command == "353") {
        for (QByteArray n : msg.param(3).split(' ')) {
            const QString name = QString::fromUtf8(n.replace('@', "").replace('+', ""));
            if (isStudentNick(name))
                m_students.insert(name.toLower());
        }
    } else if (msg.command == "PART" || msg.command == "QUIT") {
        m_students.remove(nick);
    } else if (msg.command == "KICK") {
        m_students.remove(QString::fromUtf8(msg.param(1)).toLower());
    } else if (msg.command == "NICK" && m_students.remove(nick)) {
        if (isStudentNick(QString::fromUtf8(msg.param(0))))
            m_students.insert(QString::fromUtf8(msg.param(0)).toLower());
    }
    if (away && !m_students.isEmpty())
        emit studentArrived();
    if (!holding())
        sendHeld();
}

bool TeacherSimulator::holding() const
{
    return m_paused || (m_holdWhileAway && (m_students.isEmpty() || !m_conn.isUp()));
}

void TeacherSimulator::setPaused(bool paused)
{
    m_paused = paused;
    if (!holding())
        sendHeld();
}

void TeacherSimulator::sendHeld()
{
    const QList<QJsonObject> held = std::exchange(m_held, {});
    for (const QJsonObject &step : held)
        playStep(step);
}

void TeacherSimulator::onMessage(const IrcMessage &msg)
{
    trackPresence(msg);
    if (m_begun)
        return;
    bool student = false;
    if (msg.command == "JOIN")
        student = isStudentNick(msg.nick);
    else if (msg.command == "353")
        for (QByteArray n : msg.param(3).split(' '))
            student = student || isStudentNick(QString::fromUtf8(n.replace('@', "").replace('+', "")));
    if (student)
        begin();
}

void TeacherSimulator::begin()
{
    if (m_begun)
        return;
    qInfo().noquote() << "[devservice] teacher" << m_conn.nick() << "starts the lesson script";
    m_begun = true;
    emit begun();
    delete m_timeline;
    m_timeline = new ScriptTimeline(this);
    const QJsonArray steps = m_script.value(QStringLiteral("steps")).toArray();
    qint64 last = 0;
    for (int i = 0; i < steps.size(); ++i) {
        const QJsonObject step = steps.at(i).toObject();
        const qint64 at = qint64(step.value(QStringLiteral("at")).toDouble());
        last = qMax(last, at);
        m_timeline->add(at, [this, i, step] {
            playStep(step);
            emit stepPlayed(i, step);
        });
    }
    // Added last at the last time, so it plays after every step.
    m_timeline->add(last, [this] { emit finished(); });
    m_timeline->start();
}

void TeacherSimulator::playStep(const QJsonObject &step)
{
    const bool chat = step.value(QStringLiteral("notice")).isObject() || step.value(QStringLiteral("topic")).isObject();
    if (chat && holding()) {
        m_held.append(step);
        return;
    }
    QByteArray body;
    QByteArray command;
    if (step.value(QStringLiteral("notice")).isObject()) {
        command = "PRIVMSG";
        body = QJsonDocument(step.value(QStringLiteral("notice")).toObject()).toJson(QJsonDocument::Compact);
    } else if (step.value(QStringLiteral("topic")).isObject()) {
        command = "TOPIC";
        const QJsonObject part = step.value(QStringLiteral("topic")).toObject();
        for (auto it = part.begin(); it != part.end(); ++it)
            m_topic.insert(it.key(), it.value());
        body = QJsonDocument(m_topic).toJson(QJsonDocument::Compact);
    }
    if (command.isEmpty())
        return;
    bool sent = false;
    for (const QString &room : m_conn.options().channels) {
        const int r = m_conn.sendBody(command, room, body);
        sent = sent || r == 0;
        qInfo().noquote() << "[devservice] teacher" << command << room << QString::fromUtf8(body)
                          << (r == 0 ? "sent" : "NOT SENT");
    }
    if (sent && command == "PRIVMSG")
        emit noticeSent(step.value(QStringLiteral("notice")).toObject());
}

void TeacherSimulator::playPrelude()
{
    // Said once per log-in, before any student is there: the history bot
    // keeps these lines for the first page a joining student asks for.
    const QJsonArray steps = m_script.value(QStringLiteral("prelude")).toArray();
    auto *timeline = new ScriptTimeline(this);
    timeline->setDeleteWhenFinished(true);
    for (const QJsonValue &v : steps) {
        const QJsonObject step = v.toObject();
        timeline->add(qint64(step.value(QStringLiteral("at")).toDouble()), [this, step] {
            if (m_conn.isUp())
                playStep(step);
        });
    }
    timeline->start();
}

// ---------------------------------------------------------------------------

HistoryBot::HistoryBot(QObject *parent) : QObject(parent)
{
    connect(&m_conn, &IrcConnection::bodyReceived, this, &HistoryBot::onBody);
    connect(&m_conn, &IrcConnection::messageReceived, this, &HistoryBot::onMessage);
}

void HistoryBot::start(const ChatLogin &login)
{
    m_members.clear();
    m_conn.open(optionsFor(login));
}

void HistoryBot::stop()
{
    m_conn.close();
}

void HistoryBot::onMessage(const IrcMessage &msg)
{
    const QString nick = msg.nick.toLower();
    if (msg.command == "353") {
        QSet<QString> &set = m_members[QString::fromUtf8(msg.param(2)).toLower()];
        for (QByteArray n : msg.param(3).split(' ')) {
            while (!n.isEmpty() && QByteArray("@+%~&").contains(n.at(0)))
                n.remove(0, 1);
            if (!n.isEmpty())
                set.insert(QString::fromUtf8(n).toLower());
        }
    } else if (msg.command == "JOIN") {
        m_members[QString::fromUtf8(msg.param(0)).toLower()].insert(nick);
    } else if (msg.command == "PART") {
        m_members[QString::fromUtf8(msg.param(0)).toLower()].remove(nick);
    } else if (msg.command == "KICK") {
        m_members[QString::fromUtf8(msg.param(0)).toLower()].remove(QString::fromUtf8(msg.param(1)).toLower());
    } else if (msg.command == "QUIT") {
        for (auto &set : m_members)
            set.remove(nick);
    } else if (msg.command == "NICK") {
        for (auto &set : m_members)
            if (set.remove(nick))
                set.insert(QString::fromUtf8(msg.param(0)).toLower());
    }
}

void HistoryBot::onBody(const QByteArray &command, const QString &sender, const QString &target,
                        const QByteArray &body)
{
    if (command == "PRIVMSG" && m_conn.isOwnNick(target)) {
        const QList<QByteArray> words = body.split(' ');
        bool ok = false;
        const qint64 cursor = words.value(2).toLongLong(&ok);
        if (words.size() == 3 && words.at(0) == "HISTORY" && ok)
            answer(sender, QString::fromUtf8(words.at(1)), cursor);
        else if (words.size() == 2 && words.at(0) == "TOPIC")
            answerTopic(sender, QString::fromUtf8(words.at(1)));
        return;
    }
    if ((command == "TOPIC" || command == "332") && (target.startsWith('#') || target.startsWith('&'))) {
        m_topics.insert(target.toLower(), {sender, QString::fromUtf8(body)});
        return;
    }
    if (command != "PRIVMSG" || !(target.startsWith('#') || target.startsWith('&')))
        return;
    if (!QJsonDocument::fromJson(body).isObject())
        return;
    QList<Item> &list = m_items[target.toLower()];
    // The time is also the paging cursor ("older than"), so two items of a
    // room never share one: a page ending inside a millisecond would skip
    // the rest of that millisecond.
    qint64 time = QDateTime::currentMSecsSinceEpoch();
    if (!list.isEmpty() && time <= list.last().time)
        time = list.last().time + 1;
    list.append({sender, QString::fromUtf8(body), time});
    while (list.size() > keepPerRoom)
        list.removeFirst();
}

void HistoryBot::answerTopic(const QString &requester, const QString &channel)
{
    const QString key = channel.toLower();
    if (!m_members.value(key).contains(requester.toLower()) || !m_topics.contains(key)) {
        qInfo().noquote() << "[devservice] topic of" << channel << "not given to" << requester;
        return;
    }
    const Topic &t = m_topics[key];
    const QJsonObject reply{{QStringLiteral("type"), QStringLiteral("topic")},
                            {QStringLiteral("channel"), channel},
                            {QStringLiteral("setter"), t.setter},
                            {QStringLiteral("topic"), t.text}};
    m_conn.sendBody("NOTICE", requester, QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

void HistoryBot::answer(const QString &requester, const QString &channel, qint64 cursor)
{
    const QString key = channel.toLower();
    if (!m_members.value(key).contains(requester.toLower())) {
        qInfo().noquote() << "[devservice] history refused:" << requester << "is not in" << channel;
        return;
    }
    QJsonArray items;
    const QList<Item> list = m_items.value(key);
    for (int i = list.size() - 1; i >= 0 && items.size() < pageSize; --i) {
        const Item &it = list.at(i);
        if (cursor != 0 && it.time >= cursor)
            continue;
        items.append(QJsonObject{{QStringLiteral("nick"), it.nick},
                                 {QStringLiteral("content"), it.content},
                                 {QStringLiteral("time"), double(it.time)}});
    }
    const QJsonObject reply{{QStringLiteral("type"), QStringLiteral("history")},
                            {QStringLiteral("channel"), channel},
                            {QStringLiteral("cursor"), double(cursor)},
                            {QStringLiteral("items"), items}};
    m_conn.sendBody("NOTICE", requester, QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

}  // namespace zor::dev
