#pragma once
// The lesson the development service plays: identities, chat credentials,
// rooms, media ids and tokens. Built-in values, any of which a JSON file can
// replace (same keys; "chat" and "rtc" are merged member by member).

#include <QJsonObject>
#include <QString>

namespace zor::dev {

class Lesson {
public:
    Lesson();
    // Defaults overlaid with the file's members. False (and *error) when the
    // file cannot be read or is not a JSON object.
    bool load(const QString &path, QString *error = nullptr);
    void overlay(const QJsonObject &values);

    const QJsonObject &values() const { return m_values; }
    int planId() const;
    int teacherId() const;
    int studentId() const;
    // The student's service token; the service checks requests against it.
    QString token() const;
    void setToken(const QString &token);
    QJsonObject chat() const;
    QJsonObject rtc() const;
    QString text(const QString &key) const;
    int number(const QString &key) const;

private:
    QJsonObject m_values;
};

}  // namespace zor::dev
