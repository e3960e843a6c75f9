// Paints the frames of the development service's lesson recording and writes
// them as raw RGB to stdout (1280 x 720, <fps> frames a second, <seconds>
// long): the left 960 columns are the board with the page number and, along
// the top edge, the second in 8 black/white blocks of 40 x 40 (most
// significant bit first); the right 320 columns the head video, a figure
// moving up and down.
//
//   replaymedia <seconds> <fps> | gst-launch-1.0 fdsrc ! rawvideoparse ...

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 30;
    const int fps = argc > 2 ? atoi(argv[2]) : 15;
    QImage frame(1280, 720, QImage::Format_RGB888);
    for (int n = 0; n < seconds * fps; ++n) {
        const int second = n / fps;
        frame.fill(QColor(240, 240, 230));
        QPainter p(&frame);
        for (int bit = 0; bit < 8; ++bit) {
            const bool on = (second >> (7 - bit)) & 1;
            p.fillRect(bit * 40, 0, 40, 40, on ? Qt::white : Qt::black);
        }
        p.setPen(QColor(30, 60, 120));
        QFont font = p.font();
        font.setPixelSize(120);
        p.setFont(font);
        p.drawText(QRect(0, 200, 960, 300), Qt::AlignCenter, QStringLiteral("Page %1").arg(second / 10 + 1));
        font.setPixelSize(40);
        p.setFont(font);
        p.drawText(QRect(0, 520, 960, 80), Qt::AlignCenter, QStringLiteral("second %1").arg(second));
        p.fillRect(960, 0, 320, 720, QColor(40, 50, 60));
        const int y = 100 + (n * 8) % 480;
        p.setBrush(QColor(250, 200, 120));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(1120, y), 60, 60);
        p.drawRect(1070, y + 70, 100, 120);
        p.end();
        for (int row = 0; row < 720; ++row)
            fwrite(frame.constScanLine(row), 1, 1280 * 3, stdout);
    }
    return 0;
}
