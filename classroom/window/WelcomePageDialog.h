#pragma once
// The pre-class reminder page: lesson title, teacher and student names and
// four fixed reminders over a background picture. It lies over the
// courseware area of the main window until the lesson content is shown.

#include "QHori.h"

#include <QStringList>

class QLabel;

class WelcomePageDialog : public QHoriDialog {
    Q_OBJECT
public:
    // Made on first use as a frameless child of the main window's central
    // area (or without parent when there is no main window); starts hidden.
    static WelcomePageDialog *instance();

    void setContent(const QString &title, const QString &teacher, const QString &student);
    // Centres the page over the courseware area and shows it when it was
    // explicitly hidden.
    void showCentered();
    // The enter-room reply: a pending "blackOrder" (else "teachOrder") is
    // consumed and keeps the page hidden; with none pending it is shown.
    void showUnlessOrdered();

    // Pending reasons to keep the page hidden at room entry: "blackOrder"
    // (a blackboard was shown) and "teachOrder" (courseware was shown).
    static QStringList orders;

    QLabel *titleLabel() const { return m_title; }
    QLabel *teacherLabel() const { return m_teacher; }
    QLabel *studentLabel() const { return m_student; }

private:
    explicit WelcomePageDialog(QWidget *parent);
    QLabel *addLabel(const char *name, const QRect &geometry, const QString &style, const QString &text);

    QLabel *m_title = nullptr;
    QLabel *m_teacher = nullptr;
    QLabel *m_student = nullptr;
};
