#include "ReplayLogic.h"

namespace replay {

int nextUrlIndex(int last, int count)
{
    if (count <= 0)
        return -1;
    // The index is shared by every window and may predate a shorter list.
    return (qMax(-1, last) + 1) % count;
}

int nextStallWaitMs(int &counter)
{
    int n = counter;
    if (n >= 5 || n < 1)
        n = 1;
    counter = n + 1;
    return n * 5000;
}

VideoLayout keepRatio(const QSize &area)
{
    const int W = area.width();
    const int H = area.height();
    int w, h;
    if (qint64(W) * 720 > qint64(H) * 1280) {
        w = int(qint64(H) * 1280 / 720);
        h = H;
    } else {
        w = W;
        h = int(qint64(W) * 720 / 1280);
    }
    const int x = (W - w) / 2;
    const int y = (H - h) / 2;
    const int a = int(qint64(w) * 960 / 1280);
    return {QRect(x, y, a, h), QRect(x + a, y, w - a, h)};
}

QRect boardPart(const QSize &frame)
{
    return QRect(0, 0, frame.width() * 96 / 128, frame.height());
}

QRect headPart(const QSize &frame)
{
    return QRect(frame.width() * 96 / 128, 0, frame.width() * 32 / 128, frame.height());
}

void cutFrame(const QImage &frame, int boardWidth, const QSize &headSize, QImage *board, QImage *head)
{
    if (board && boardWidth > 0)
        *board = frame.copy(boardPart(frame.size()))
                     .scaled(boardWidth, boardWidth * 3 / 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                     .convertToFormat(QImage::Format_RGBA8888);
    if (head && !headSize.isEmpty())
        *head = frame.copy(headPart(frame.size()))
                    .scaled(headSize, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .convertToFormat(QImage::Format_RGBA8888);
}

QString formatTime(qint64 seconds)
{
    if (seconds < 3600)
        return QString::asprintf("%02d:%02d", int(seconds / 60), int(seconds % 60));
    return QString::asprintf("%02d:%02d:%02d", int(seconds / 3600), int(seconds % 3600 / 60), int(seconds % 60));
}

QString timeLabel(float position, int duration)
{
    return QStringLiteral("%1 / %2").arg(formatTime(qint64(position)), formatTime(duration));
}

int speedCodeFor(const QString &label)
{
    if (label == QLatin1String("0.8x"))
        return 6;
    if (label == QLatin1String("1.25x"))
        return 15;
    if (label == QLatin1String("1.5x"))
        return 20;
    return 10;
}

bool shouldSaveProgress(bool playRestore, qint64 nowMs, qint64 &lastSaveMs, float position, int duration)
{
    if (!playRestore)
        return false;
    if (lastSaveMs != 0 && nowMs - lastSaveMs <= 20000)
        return false;
    // A clock reading of 0 would look like "never saved".
    lastSaveMs = qMax<qint64>(1, nowMs);
    return duration - position > 30;
}

float clampPosition(float position, int duration)
{
    if (!(position > 0))  // also NaN
        return 0;
    if (duration > 0 && position > duration)
        return float(duration);
    return position;
}

QString progressKey(const QString &planId, const QString &userId)
{
    return QStringLiteral("####%1####%2####").arg(planId, userId);
}

}  // namespace replay
