#include "Lesson.h"

#include <QFile>
#include <QJsonDocument>

namespace zor::dev {

static QJsonObject builtInLesson()
{
    return QJsonObject{
        {"planId", 1001},
        {"teacherId", 2001},
        {"teacherName", "Ms Lin"},
        {"studentId", 3001},
        {"userName", "demo_student"},
        {"nickName", "Demo"},
        {"name", "Demo Student"},
        {"englishName", "Demo"},
        {"sex", "1"},
        {"avatar", ""},
        {"title", "Fractions, lesson 1"},
        {"subjectIds", "2"},
        {"subjectName", "Maths"},
        {"gradeIds", "3"},
        {"gradeName", "Grade 3"},
        {"type", 2},
        {"mode", 0},
        {"coursewareType", 1},
        {"evaluationOpen", 1},
        {"token", ""},  // empty: a random token is issued at start
        {"chat", QJsonObject{{"appId", "dev0001"},
                             {"appKey", "dev-app-key-0000000001"},
                             {"stuIrcId", "stu3001"},
                             {"ircRooms", "#zor_1001"},
                             {"psId", "ps_stu_3001"},
                             {"psPwd", "dev-chat-pass"}}},
        {"rtc", QJsonObject{{"studentUid", 3001},
                            {"studentToken", "dev-rtc-student-token"},
                            {"teacherUid", 2001},
                            {"virtualTeacherUid", 9001}}},
        {"nowTime", 0},  // 0: the service's own clock
    };
}

Lesson::Lesson() : m_values(builtInLesson()) {}

void Lesson::overlay(const QJsonObject &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if ((it.key() == "chat" || it.key() == "rtc") && it.value().isObject()) {
            QJsonObject merged = m_values.value(it.key()).toObject();
            const QJsonObject part = it.value().toObject();
            for (auto p = part.begin(); p != part.end(); ++p)
                merged.insert(p.key(), p.value());
            m_values.insert(it.key(), merged);
        } else {
            m_values.insert(it.key(), it.value());
        }
    }
}

bool Lesson::load(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "cannot read lesson file " + path + ": " + f.errorString();
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (!doc.isObject()) {
        if (error)
            *error = "lesson file " + path + " is not a JSON object: " + pe.errorString();
        return false;
    }
    overlay(doc.object());
    return true;
}

int Lesson::planId() const { return number("planId"); }
int Lesson::teacherId() const { return number("teacherId"); }
int Lesson::studentId() const { return number("studentId"); }
QString Lesson::token() const { return text("token"); }
void Lesson::setToken(const QString &token) { m_values.insert("token", token); }
QJsonObject Lesson::chat() const { return m_values.value("chat").toObject(); }
QJsonObject Lesson::rtc() const { return m_values.value("rtc").toObject(); }
QString Lesson::text(const QString &key) const { return m_values.value(key).toVariant().toString(); }
int Lesson::number(const QString &key) const { return m_values.value(key).toVariant().toInt(); }

}  // namespace zor::dev
