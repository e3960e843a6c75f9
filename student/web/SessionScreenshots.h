#pragma once
// Pictures of the whole display at the stages of a session, for people to
// look at after an unattended run. Off unless ZOR_SCREENSHOT_DIR names a
// folder; then each stage is saved there as <nn>-<stage>.png a moment after
// it is reached, and while the classroom runs the display is taken every few
// seconds (the classroom's own windows included).

#include <QObject>
#include <QString>
#include <QTimer>

class SessionScreenshots : public QObject
{
    Q_OBJECT
public:
    explicit SessionScreenshots(QObject *parent = nullptr);

    bool isEnabled() const { return !m_folder.isEmpty(); }
    // Saves the display after delayMs under the stage's name.
    void capture(const QString &stage, int delayMs = 1500);
    // Repeats "classroom" pictures until stopRepeating().
    void startRepeating(int intervalMs = 4000);
    void stopRepeating();

private:
    void saveNow(const QString &stage);

    QString m_folder;
    int m_count = 0;
    QTimer m_repeat;
};
