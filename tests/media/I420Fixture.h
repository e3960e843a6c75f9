#pragma once
// Solid-colour I420 frames with padded rows, for feeding the frame path.

#include <RtcEngine.h>

#include <QColor>

#include <cstdint>
#include <vector>

struct I420Fixture {
    int width = 0, height = 0, yStride = 0, cStride = 0;
    std::vector<uint8_t> y, u, v;

    // BT.601 limited-range values of a colour; rows padded by 16 bytes.
    I420Fixture(int w, int h, uint8_t Y, uint8_t U, uint8_t V)
        : width(w), height(h), yStride(w + 16), cStride((w + 1) / 2 + 16)
    {
        y.assign(size_t(yStride) * h, Y);
        u.assign(size_t(cStride) * ((h + 1) / 2), U);
        v.assign(size_t(cStride) * ((h + 1) / 2), V);
    }
    static I420Fixture red(int w, int h) { return I420Fixture(w, h, 81, 90, 240); }
    static I420Fixture green(int w, int h) { return I420Fixture(w, h, 145, 54, 34); }
    static I420Fixture blue(int w, int h) { return I420Fixture(w, h, 41, 240, 110); }
    static I420Fixture black(int w, int h) { return I420Fixture(w, h, 16, 128, 128); }

    rtc::RTCVideoFrame frame() const
    {
        rtc::RTCVideoFrame f;
        f.width = width;
        f.height = height;
        f.yStride = yStride;
        f.uStride = f.vStride = cStride;
        f.yBuffer = y.data();
        f.uBuffer = u.data();
        f.vBuffer = v.data();
        return f;
    }
};

inline bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}
