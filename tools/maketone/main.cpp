// Writes the device check's test sound: raw 16-bit signed little-endian mono
// PCM at 16000 samples a second, one second long (a 0.4 s two-note chime and
// silence), so that a player looping it gives a beep a second.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out.pcm>\n", argv[0]);
        return 2;
    }
    const int rate = 16000;
    const double pi = 3.14159265358979323846;
    std::vector<unsigned char> out;
    out.reserve(rate * 2);
    for (int i = 0; i < rate; ++i) {
        const double t = double(i) / rate;
        double v = 0.0;
        if (t < 0.4) {
            const double freq = t < 0.2 ? 660.0 : 880.0;
            const double local = t < 0.2 ? t : t - 0.2;
            // 10 ms fades keep the note edges from clicking.
            const double fade = std::fmin(1.0, std::fmin(local / 0.01, (0.2 - local) / 0.01));
            v = 12000.0 * fade * std::sin(2 * pi * freq * t);
        }
        const int16_t s = int16_t(std::lround(v));
        out.push_back(uint8_t(uint16_t(s) & 0xff));
        out.push_back(uint8_t(uint16_t(s) >> 8));
    }
    std::FILE *f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
