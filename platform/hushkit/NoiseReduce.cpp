#include "NoiseReduce.h"

#include <QDebug>

#include <atomic>

bool NoiseReduce::init() { return true; }

QByteArray NoiseReduce::process(const QByteArray &frame)
{
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        qInfo() << "[hushkit] no noise reducer in this build: frames pass unchanged";
    return frame;
}
