#include "SessionScreenshots.h"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

SessionScreenshots::SessionScreenshots(QObject *parent)
    : QObject(parent), m_folder(qEnvironmentVariable("ZOR_SCREENSHOT_DIR"))
{
    if (!m_folder.isEmpty())
        QDir().mkpath(m_folder);
    connect(&m_repeat, &QTimer::timeout, this, [this] { saveNow(QStringLiteral("classroom")); });
}

void SessionScreenshots::capture(const QString &stage, int delayMs)
{
    if (isEnabled())
        QTimer::singleShot(delayMs, this, [this, stage] { saveNow(stage); });
}

void SessionScreenshots::startRepeating(int intervalMs)
{
    if (isEnabled())
        m_repeat.start(intervalMs);
}

void SessionScreenshots::stopRepeating() { m_repeat.stop(); }

void SessionScreenshots::saveNow(const QString &stage)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QString path = QStringLiteral("%1/%2-%3.png").arg(m_folder).arg(++m_count, 2, 10, QLatin1Char('0')).arg(stage);
    if (screen->grabWindow(0).save(path))
        qInfo().noquote() << "[SessionScreenshots] saved" << path;
    else
        qWarning().noquote() << "[SessionScreenshots] could not save" << path;
}
