#include "SoakLesson.h"

#include <QJsonArray>
#include <QStringList>

#include <cmath>

namespace zor::dev {

namespace {

QJsonObject noticeStep(qint64 at, QJsonObject notice)
{
    return QJsonObject{{"at", double(at)}, {"notice", notice}};
}

// The courseware's page turn as the teacher's client sends it: the board
// follows it (and tells the scribble worker the page it shows).
QJsonObject pageTurnNotice(int page)
{
    const QString current = QString::number(page);
    return QJsonObject{
        {"type", "201"},
        {"data", QJsonObject{{"api", "courseware"},
                             {"command", QJsonObject{{"function", "pageTurn"},
                                                     {"page", page},
                                                     {"bridge", QJsonObject{{"type", "pageTurning"}, {"page", page}}},
                                                     {"pageTurn", QJsonObject{{"courseid", "cw-1001"},
                                                                              {"currentPage", current}}}}}}}};
}

// One of the soak's notices: a chat line, a countdown shown and hidden, an
// answering card opened and closed, in a fixed cycle.
QJsonObject soakNotice(int seq)
{
    QJsonObject n;
    switch (seq % 10) {
    case 0:
    case 5:
        n = {{"type", "130"}, {"msg", QStringLiteral("soak line %1").arg(seq)}, {"name", "Ms Lin"}};
        break;
    case 1:
    case 6:
        n = {{"type", "301"}, {"status", 1}, {"total", 30}};
        break;
    case 2:
    case 7:
        n = {{"type", "1002"}, {"status", "beginAnswer"}, {"queTye", 1}, {"options", "A,B,C,D"}, {"stuAnswer", ""}};
        break;
    case 3:
    case 8:
        n = {{"type", "301"}, {"status", 0}, {"total", 0}};
        break;
    default:
        n = {{"type", "1002"}, {"status", "endAnswer"}, {"queTye", 1}, {"options", "A,B,C,D"},
             {"stuAnswer", ""}, {"answer", "B"}, {"result", 0}};
        break;
    }
    n.insert("seq", seq);
    return n;
}

// A short wavy stroke somewhere on the 960 x 720 board.
QJsonArray strokePoints(int n)
{
    const double x0 = 60 + (n * 97) % 800;
    const double y0 = 60 + (n * 61) % 560;
    QJsonArray pts;
    for (int i = 0; i < 8; ++i)
        pts.append(QJsonArray{x0 + i * 10, y0 + 12 * std::sin((n + i) * 0.7)});
    return pts;
}

}  // namespace

bool SoakPlan::parse(const QString &text, SoakPlan *plan, QString *error)
{
    SoakPlan p;
    const QStringList parts = text.split(':');
    bool ok = parts.size() <= 3;
    if (ok) {
        p.minutes = parts.at(0).toDouble(&ok);
        ok = ok && p.minutes > 0 && p.minutes <= 24 * 60;
    }
    if (ok && parts.size() > 1) {
        const QStringList rates = parts.at(1).split(',');
        ok = rates.size() == 2;
        if (ok)
            p.noticesPerSecond = rates.at(0).toInt(&ok);
        if (ok)
            p.strokesPerSecond = rates.at(1).toInt(&ok);
        ok = ok && p.noticesPerSecond >= 0 && p.noticesPerSecond <= 200 && p.strokesPerSecond >= 0
             && p.strokesPerSecond <= 200;
    }
    if (ok && parts.size() > 2) {
        const QStringList restarts = parts.at(2).split(',');
        ok = restarts.size() == 3;
        int *fields[] = {&p.chatRestarts, &p.relayRestarts, &p.mediaRestarts};
        for (int i = 0; ok && i < 3; ++i) {
            *fields[i] = restarts.at(i).toInt(&ok);
            ok = ok && *fields[i] >= 0 && *fields[i] <= 100;
        }
    }
    if (!ok) {
        if (error)
            *error = QStringLiteral("soak plan \"%1\" is not minutes[:notices,strokes[:chat,relay,media]]").arg(text);
        return false;
    }
    *plan = p;
    return true;
}

QJsonObject soakScript(const SoakPlan &plan)
{
    QJsonArray steps;
    // The lesson opens as the sample lesson does: status, courseware, page.
    steps.append(noticeStep(1000, {{"type", "100"}, {"status", 1}, {"coursewareUrl", ""}}));
    steps.append(QJsonObject{{"at", 2000},
                             {"notice", QJsonObject{{"type", "201"},
                                                    {"data", QJsonObject{{"api", "courseware"},
                                                                         {"command", QJsonObject{
                                                                              {"function", "switchCourseware"},
                                                                              {"id", "cw-1001"},
                                                                              {"coursewareUrl", "@SERVICE_HTTPS@/vivadazive/courseware/slides/index.html"},
                                                                              {"currentPage", "1"}}}}}}}});
    steps.append(QJsonObject{{"at", 3000},
                             {"topic", QJsonObject{{"coursewareInfo", QJsonObject{{"coursewareId", "cw-1001"},
                                                                                  {"pageId", "1"}}}}}});

    const qint64 begin = kSoakLeadInMs;
    const qint64 end = begin + plan.lengthMs();
    // Events of the playing time in time order: notices, strokes, page turns.
    const qint64 noticeGap = plan.noticesPerSecond > 0 ? 1000 / plan.noticesPerSecond : 0;
    const qint64 strokeGap = plan.strokesPerSecond > 0 ? 1000 / plan.strokesPerSecond : 0;
    const qint64 turnGap = qint64(plan.pageTurnSeconds) * 1000;
    qint64 nextNotice = noticeGap ? begin : end;
    qint64 nextStroke = strokeGap ? begin + strokeGap / 2 : end;
    qint64 nextTurn = turnGap > 0 ? begin + turnGap : end;
    int seq = 0, stroke = 0, page = 1;
    while (true) {
        const qint64 at = std::min({nextNotice, nextStroke, nextTurn});
        if (at >= end)
            break;
        if (at == nextTurn) {
            page = page % 3 + 1;
            steps.append(QJsonObject{
                {"at", double(at)},
                {"topic", QJsonObject{{"coursewareInfo", QJsonObject{{"coursewareId", "cw-1001"},
                                                                     {"pageId", QString::number(page)}}}}}});
            steps.append(noticeStep(at, pageTurnNotice(page)));
            // As a teacher does, the board of a page met again is wiped
            // before it is drawn on: what the lesson keeps stays bounded.
            if (at >= begin + 3 * turnGap)
                steps.append(QJsonObject{{"at", double(at)},
                                         {"ink", QJsonObject{{"coursewareId", "cw-1001"},
                                                             {"pageId", QString::number(page)},
                                                             {"clear", true}}}});
            nextTurn += turnGap;
        } else if (at == nextNotice) {
            steps.append(noticeStep(at, soakNotice(++seq)));
            nextNotice = begin + qint64(seq) * 1000 / plan.noticesPerSecond;
        } else {
            ++stroke;
            // Appended, not braced: QJsonArray{points} is a copy of the
            // points to some compilers (eight strokes of two points each).
            QJsonArray strokes;
            strokes.append(strokePoints(stroke));
            steps.append(QJsonObject{{"at", double(at)},
                                     {"ink", QJsonObject{{"coursewareId", "cw-1001"},
                                                         {"pageId", QString::number(page)},
                                                         {"strokes", strokes}}}});
            nextStroke = begin + strokeGap / 2 + qint64(stroke) * 1000 / plan.strokesPerSecond;
        }
    }
    // Time for the last lines to arrive, then class over.
    steps.append(noticeStep(end + 3000, {{"type", "100"}, {"status", 2}}));
    return QJsonObject{{"startWhen", "studentJoins"}, {"steps", steps}};
}

QList<SoakRestart> soakRestarts(const SoakPlan &plan)
{
    const int counts[] = {plan.chatRestarts, plan.relayRestarts, plan.mediaRestarts};
    const char *names[] = {"chat", "relay", "media"};
    const int most = std::max({counts[0], counts[1], counts[2]});
    QList<SoakRestart> out;
    if (most == 0)
        return out;
    // Server j's restarts fall on the even division of the playing time for
    // its count, moved on by j thirds of the smallest division: no two
    // servers go away at once.
    const qint64 length = plan.lengthMs();
    const qint64 shift = length / (most + 1) / 3;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < counts[j]; ++i)
            out.append({kSoakLeadInMs + length * (i + 1) / (counts[j] + 1) + j * shift, QString::fromLatin1(names[j])});
    std::sort(out.begin(), out.end(), [](const SoakRestart &a, const SoakRestart &b) { return a.atMs < b.atMs; });
    return out;
}

}  // namespace zor::dev
