#include "ReplayDataManager.h"

#include "Context.h"
#include "MainQuickWidget.h"

#include <QDebug>

namespace replay {

ReplayDataManager::ReplayDataManager(QObject *parent) : QObject(parent) {}

void ReplayDataManager::addIrcDatas(const QList<IrcData> &list, int index)
{
    int at = 0;
    while (at < m_turns.size() && m_turns.at(at).second <= index)
        ++at;
    m_turns.insert(at, qMakePair(list, index));
}

void ReplayDataManager::addReplayData(const ReplayData &data)
{
    int at = 0;
    while (at < m_files.size() && m_files.at(at).index >= data.index)
        ++at;
    m_files.insert(at, data);
}

void ReplayDataManager::resetDrawn()
{
    m_currentPage.clear();
    m_lastDrawn = 0;
    m_cursor.clear();
}

qint64 ReplayDataManager::lessonTime(qint64 p) const
{
    for (const auto &seg : m_segments) {
        const qint64 duration = qMax<qint64>(0, seg.second - seg.first);  // a reversed segment is empty
        if (p < duration)
            return seg.first + p;
        p -= duration;
    }
    return m_segments.isEmpty() ? 0 : m_segments.last().second;
}

StatusData ReplayDataManager::getPageNameByTimeStamp(qint64 t) const
{
    StatusData s;
    for (const auto &entry : m_turns) {
        for (const IrcData &turn : entry.first) {
            if (turn.timeStamp >= t)
                return s;
            s.pageName = turn.coursewareId + QLatin1Char('_') + turn.pageId;
            s.yOffset = turn.yOffset;
            s.width = turn.width;
            s.height = turn.height;
        }
    }
    qDebug() << "ReplayDataManager::getPageNameByTimeStamp" << s.pageName << s.yOffset;
    return s;
}

StatusData ReplayDataManager::getStatusByProgress(qint64 progressMs) const
{
    if (m_files.isEmpty())
        return StatusData();
    const qint64 t = lessonTime(progressMs);
    StatusData s = getPageNameByTimeStamp(t);
    s.timestamp = t;
    return s;
}

template <typename Board> void ReplayDataManager::show(const StatusData &status, Board &board)
{
    const qint64 t = status.timestamp;
    const QByteArray teacher = Context::instance()->data()->teacherId.toUtf8();
    if (status.pageName != m_currentPage || m_lastDrawn > t) {
        m_lastDrawn = 0;
        m_cursor.clear();
        board.clearBoard();
    }
    m_currentPage = status.pageName;
    for (const ReplayData &file : qAsConst(m_files)) {
        const auto page = file.pages.constFind(m_currentPage);
        if (page == file.pages.constEnd())
            continue;
        const QList<ReplayPacket> &packets = page->packets;
        int i = m_cursor.value(file.index, 0);
        for (; i < packets.size(); ++i) {
            const ReplayPacket &p = packets.at(i);
            if (p.time > t)
                break;
            if (p.time <= m_lastDrawn)
                continue;
            board.onExternalGraphicData(p.userId == teacher ? 0 : 1, p.data, true);
        }
        m_cursor.insert(file.index, i);
    }
    m_lastDrawn = t;
}

void ReplayDataManager::showData(const StatusData &status, MainQuickWidget *board)
{
    qDebug() << "ReplayDataManager::showData teaId:" << Context::instance()->data()->teacherId;
    if (board)
        show(status, *board);
}

void ReplayDataManager::showData(const StatusData &status, BoardSink &board)
{
    show(status, board);
}

}  // namespace replay
