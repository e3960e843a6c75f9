#pragma once
// The soak lesson: a teacher that keeps a lesson busy for a given time, and
// the schedule on which the service's own servers are restarted meanwhile.
//
// Every notice carries "seq" (1, 2, ...) and every pen stroke is one "ink"
// step whose stroke the relay numbers with its graphic id, so the classroom's
// handling of each can be counted. The service writes what it sent and did
// into a ledger (soak-ledger.txt in its state folder), one line each:
//   notice <seq>            given to the chat server while the student was in
//   stroke <graphic id>     drawn by the teacher through the relay
//   restart <server> <phase>  "chat", "relay" or "media"; "down" or "up"
//   soak begin|end

#include <QJsonObject>
#include <QList>
#include <QString>

namespace zor::dev {

struct SoakPlan {
    double minutes = 60;
    int noticesPerSecond = 10;
    int strokesPerSecond = 20;
    int chatRestarts = 2;   // ngircd stopped and started again
    int relayRestarts = 2;  // the scribble relay
    int mediaRestarts = 1;  // the media room
    int pageTurnSeconds = 30;
    int downMs = 2000;      // how long a restarted server stays away

    // "minutes" or "minutes:notices,strokes:chat,relay,media"; false on
    // anything else.
    static bool parse(const QString &text, SoakPlan *plan, QString *error);
    qint64 lengthMs() const { return qint64(minutes * 60000.0); }
};

// When the soak's playing begins and ends (ms from the script's start): the
// lesson opens first (status, courseware, first page).
constexpr int kSoakLeadInMs = 6000;

// The lesson script (TeacherSimulator's format) for the plan: the lesson's
// opening, then notices (chat lines, countdowns, answering cards) and strokes
// at the plan's rates with page turns between (a page met again is wiped
// before it is drawn on), then class over.
QJsonObject soakScript(const SoakPlan &plan);

struct SoakRestart {
    qint64 atMs = 0;  // from the script's start
    QString server;   // "chat", "relay" or "media"
};
// The restarts of the plan, spread over the playing time and never two at
// the same moment.
QList<SoakRestart> soakRestarts(const SoakPlan &plan);

}  // namespace zor::dev
