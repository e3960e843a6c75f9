#pragma once
// The replay window's rules on plain values: host rotation, stall waits,
// layout, the frame cut, time texts, speed codes and when progress is saved.

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

namespace replay {

// Index of the next host after `last` in a list of `count` (-1 when empty).
int nextUrlIndex(int last, int count);

// Wait before retrying after a stall; advances the counter (starts at 1):
// 5, 10, 15, 20, then 5 s again.
int nextStallWaitMs(int &counter);

struct VideoLayout {
    QRect board;
    QRect head;
};
// A 16:9 area fitted into `area`, centred, split 3 : 1 into board and head.
VideoLayout keepRatio(const QSize &area);

// Left 96/128 of the frame's width and the next 32/128, full height.
QRect boardPart(const QSize &frame);
QRect headPart(const QSize &frame);

// The two pictures of one RGB888 frame for the views: the board part scaled
// to boardWidth x boardWidth * 3 / 4, the head part to headSize, fast
// scaling, both RGBA8888. An empty size leaves its picture untouched.
void cutFrame(const QImage &frame, int boardWidth, const QSize &headSize, QImage *board, QImage *head);

// "mm:ss" below an hour, "hh:mm:ss" from an hour on.
QString formatTime(qint64 seconds);
QString timeLabel(float position, int duration);

// Speed menu label to the player's code ("1x" for anything unknown).
int speedCodeFor(const QString &label);

// Whether a progress report at `nowMs` on the window's clock is stored.
// `lastSaveMs` (0: never) is updated whenever the report counts as a save
// time, also when nothing is written near the end.
bool shouldSaveProgress(bool playRestore, qint64 nowMs, qint64 &lastSaveMs, float position, int duration);

// A stored position clamped into 0 ... duration (duration <= 0: only >= 0).
float clampPosition(float position, int duration);

// The key of one lesson and account in "ss.ini".
QString progressKey(const QString &planId, const QString &userId);

}  // namespace replay
