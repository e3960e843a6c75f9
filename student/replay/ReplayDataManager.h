#pragma once
// The timeline of a recording's board data: which page showed at a playback
// position, and drawing that page's packets up to that moment. Moving forward
// on one page draws only what is new; moving back or changing page clears the
// board and redraws from the page's start.

#include "ReplayDataTypes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>

namespace replay {

class MainQuickWidget;

// What showData draws on: the replay board, or a recorder in tests and
// benchmarks.
class BoardSink {
public:
    virtual ~BoardSink() = default;
    virtual void clearBoard() = 0;
    virtual void onExternalGraphicData(int role, const GraphicsData &data, bool isReplay) = 0;
};

class ReplayDataManager : public QObject {
    Q_OBJECT
public:
    explicit ReplayDataManager(QObject *parent = nullptr);

    // Recorded stretches of the lesson clock (start, end in ms), in playback
    // order.
    void setTimeSegments(const QList<QPair<qint64, qint64>> &segments) { m_segments = segments; }
    void addIrcDatas(const QList<IrcData> &list, int index);
    void addReplayData(const ReplayData &data);

    // Playback position (ms) to lesson time, through the segments.
    qint64 lessonTime(qint64 progressMs) const;
    StatusData getStatusByProgress(qint64 progressMs) const;
    StatusData getPageNameByTimeStamp(qint64 time) const;

    void showData(const StatusData &status, MainQuickWidget *board);
    void showData(const StatusData &status, BoardSink &board);

    // Forgets what was drawn (the board was replaced): the next showData
    // clears and draws the page from its start.
    void resetDrawn();

    QString currentPage() const { return m_currentPage; }
    qint64 lastDrawnTime() const { return m_lastDrawn; }
    int fileCount() const { return m_files.size(); }

private:
    template <typename Board> void show(const StatusData &status, Board &board);

    QList<ReplayData> m_files;                     // descending index
    QList<QPair<QList<IrcData>, int>> m_turns;     // ascending index
    QList<QPair<qint64, qint64>> m_segments;
    QString m_currentPage;
    qint64 m_lastDrawn = 0;
    // Per file (by index): where the last walk over the current page stopped.
    // Every packet before it was at or before the last drawn time.
    QHash<int, int> m_cursor;
};

}  // namespace replay
