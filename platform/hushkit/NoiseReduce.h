#pragma once
// Noise reduction of microphone frames. No noise reducer exists in this
// build: process() gives the frame back unchanged (and says so once).

#include <QByteArray>

class NoiseReduce {
public:
    bool init();
    QByteArray process(const QByteArray &frame);
};
