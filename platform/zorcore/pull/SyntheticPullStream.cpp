#include "SyntheticPullStream.h"

namespace zor {
namespace pull {

SyntheticPullStream::SyntheticPullStream(QObject *parent) : PullStream(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SyntheticPullStream::runStep);
}

void SyntheticPullStream::setScript(const QList<Step> &steps, int durationSeconds)
{
    m_steps = steps;
    m_duration = durationSeconds;
}

bool SyntheticPullStream::login(const LoginInfo &info)
{
    calls << QStringLiteral("login(%1,%2)").arg(info.appId, info.userId);
    return PullStream::login(info);
}

bool SyntheticPullStream::logout()
{
    calls << QStringLiteral("logout()");
    return PullStream::logout();
}

void SyntheticPullStream::enableCutImage(bool on)
{
    calls << QStringLiteral("enableCutImage(%1)").arg(on);
}

bool SyntheticPullStream::enablePrint(bool on)
{
    calls << QStringLiteral("enablePrint(%1)").arg(on);
    return true;
}

bool SyntheticPullStream::playFile(const QString &url, int seconds)
{
    calls << QStringLiteral("playFile(%1,%2)").arg(url).arg(seconds);
    m_timer.stop();
    if (!acceptsUrl(url)) {
        QMetaObject::invokeMethod(this, &PullStream::playerNotFluent, Qt::QueuedConnection);
        return false;
    }
    m_next = 0;
    if (!m_steps.isEmpty()) {
        emit durationChange(m_duration);
        m_timer.start(m_steps.first().delayMs);
    }
    return true;
}

bool SyntheticPullStream::speedPlay(int code)
{
    calls << QStringLiteral("speedPlay(%1)").arg(code);
    return rateForCode(code) > 0;
}

bool SyntheticPullStream::skip(float seconds)
{
    calls << QStringLiteral("skip(%1)").arg(double(seconds));
    return true;
}

bool SyntheticPullStream::pauseOrPlay()
{
    calls << QStringLiteral("pauseOrPlay()");
    return true;
}

bool SyntheticPullStream::setVolume(float volume)
{
    calls << QStringLiteral("setVolume(%1)").arg(double(volume));
    return true;
}

bool SyntheticPullStream::stop()
{
    calls << QStringLiteral("stop()");
    m_timer.stop();
    return true;
}

void SyntheticPullStream::runStep()
{
    if (m_next >= m_steps.size())
        return;
    const Step step = m_steps.at(m_next++);
    switch (step.kind) {
    case Step::Frame:
        deliverFrame(step.frame);
        emit progressBarChange(step.position, m_duration);
        break;
    case Step::Stall:
        emit playerNotFluent();
        break;
    case Step::End:
        emit videoPlayFinished(m_duration);
        return;
    }
    if (m_next < m_steps.size())
        m_timer.start(m_steps.at(m_next).delayMs);
}

}  // namespace pull
}  // namespace zor
