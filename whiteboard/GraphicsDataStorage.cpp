#include "GraphicsDataStorage.h"

#include "SoakTrace.h"

#include "GraphicsDataPackage.h"
#include "LockedSingleton.h"
#include "WhiteboardLog.h"

#include <algorithm>
#include <utility>

namespace {

const QByteArray kOwnRole = QByteArrayLiteral("stu");
const QByteArray kOtherRole = QByteArrayLiteral("tea");

// Two redo records describe the same step.
bool sameStep(const GraphicsData &a, const GraphicsData &b)
{
    return a.penWidth == b.penWidth && a.color == b.color && a.fontSize == b.fontSize
        && a.text == b.text && a.points == b.points;
}

}  // namespace

GraphicsDataStorage::GraphicsDataStorage(GraphicsDataPackage *codec, QObject *parent)
    : QObject(parent), m_codec(codec ? codec : GraphicsDataPackage::instance())
{
    connect(m_codec, &GraphicsDataPackage::sendPacketData, this, &GraphicsDataStorage::noteOwnPacket,
            Qt::DirectConnection);
    connect(m_codec, &GraphicsDataPackage::sendSavedData, this, &GraphicsDataStorage::save_self_data,
            Qt::DirectConnection);
}

void GraphicsDataStorage::noteOwnPacket(const PacketContent &packet)
{
    slot(packet.coursewareId, packet.pageId).ownPackets.insert(PacketMark(packet.msgId, packet.timestamp));
}

GraphicsDataStorage *GraphicsDataStorage::instance()
{
    return lockedSingleton<GraphicsDataStorage>();
}

void GraphicsDataStorage::setUserId(const QString &userId)
{
    m_userId = userId;
    m_userIdUtf8 = userId.toUtf8();
}

GraphicsDataStorage::PageSlot &GraphicsDataStorage::slot(const QByteArray &coursewareId, const QByteArray &pageId)
{
    return m_pages(coursewareId, pageId);
}

PageScribbleData &GraphicsDataStorage::page(const QByteArray &coursewareId, const QByteArray &pageId)
{
    return slot(coursewareId, pageId).data;
}

void GraphicsDataStorage::clearMaps(PageSlot &slot)
{
    slot.points = PagePoints();
    PageScribbleData &p = slot.data;
    p.ownElements.clear();
    p.ownStrokes.clear();
    p.ownUndoneStrokes.clear();
    p.otherElements.clear();
    p.otherStrokes.clear();
    p.otherUndoneStrokes.clear();
}

void GraphicsDataStorage::applyToMaps(const GraphicsData &d, QMap<int, GraphicsData> &elements,
                                      QMap<int, GraphicsData> &strokes, QMap<int, GraphicsData> &undone,
                                      StrokePointIndex &points)
{
    switch (d.actionType) {
    case GraphicsAction::PenRedo:
        if (!undone.isEmpty()) {
            auto first = undone.begin();
            strokes.insert(first.key(), first.value());
            undone.erase(first);
        }
        break;
    case GraphicsAction::PenUndo:
        if (!strokes.isEmpty()) {
            auto last = std::prev(strokes.end());
            undone.insert(last.key(), last.value());
            strokes.erase(last);
        }
        break;
    case GraphicsAction::Draw:
        if (d.isPenStroke()) {
            auto it = strokes.find(d.graphicId);
            if (it == strokes.end()) {
                // A new stroke holds the piece's points already (shared with
                // the record, not copied).
                it = strokes.insert(d.graphicId, d);
                it.value().phase = StrokePhase::End;
                points.forget(d.graphicId);
            } else {
                points.appendNew(d.graphicId, it.value().points, d.points);
            }
            if (!undone.isEmpty()) {
                for (auto u = undone.cbegin(); u != undone.cend(); ++u) {
                    if (u.key() != d.graphicId)
                        points.forget(u.key());
                }
                undone.clear();
            }
            break;
        }
        Q_FALLTHROUGH();
    case GraphicsAction::Update:
        elements.insert(d.graphicId, d);
        break;
    case GraphicsAction::Delete:
        for (int id : d.idList)
            elements.remove(id);
        break;
    default:
        break;
    }
}

void GraphicsDataStorage::pushUndo(UndoEntry entry)
{
    if (entry.undoRecord.actionType == GraphicsAction::Clear)
        return;
    PageScribbleData &p = page(entry.undoRecord.coursewareId, entry.undoRecord.pageId);
    p.undoList.append(std::move(entry));
    emit undoChange(p.undoList.size());
}

void GraphicsDataStorage::recordOwn(GraphicsData &d, bool withHistory)
{
    if (withHistory) {
        if (d.actionType == GraphicsAction::Clear) {
            PageScribbleData &p = page(d.coursewareId, d.pageId);
            p.undoList.clear();
            emit undoChange(0);
            p.redoList.clear();
            emit redoChange(0);
        }

        // Most own packets (the pieces of a stroke) give no entry: the
        // records are copied only for those that do.
        if (d.actionType == GraphicsAction::Draw && d.phase == StrokePhase::End) {
            UndoEntry entry{d, d};
            if (!d.isPenStroke())
                entry.undoRecord.actionType = GraphicsAction::Delete;
            pushUndo(std::move(entry));
        } else if (d.actionType == GraphicsAction::Delete && !d.isPenStroke()
                   && d.phase == StrokePhase::End) {
            UndoEntry entry{d, d};
            entry.undoRecord.actionType = GraphicsAction::Draw;
            pushUndo(std::move(entry));
        } else if (d.actionType == GraphicsAction::Update) {
            UndoEntry entry{d, d};
            entry.undoRecord.points = d.oldPoints;
            pushUndo(std::move(entry));
        }
    }

    // Looked up after the history signals: their receivers may add pages.
    PageSlot &s = slot(d.coursewareId, d.pageId);
    PageScribbleData &p = s.data;
    if (d.actionType == GraphicsAction::Clear)
        clearMaps(s);
    else
        applyToMaps(d, p.ownElements, p.ownStrokes, p.ownUndoneStrokes, s.points.own);
}

void GraphicsDataStorage::onSendOriginData(GraphicsData &data)
{
    data.roleType = kOwnRole;
    recordOwn(data, true);
}

void GraphicsDataStorage::save_self_data(GraphicsData &data)
{
    data.roleType = kOwnRole;
    recordOwn(data, false);
}

GraphicsData GraphicsDataStorage::recvPacketContent(const PacketContent &packet)
{
    GraphicsData d;
    return decodeAndStore(packet, d) ? d : GraphicsData();
}

bool GraphicsDataStorage::decodeAndStore(const PacketContent &packet, GraphicsData &d)
{
    bool ok = true;
    d = m_codec->decodePacketContent(packet, &ok);
    if (!ok) {
        qCWarning(lcWhiteboard).nospace()
            << "dropped packet with malformed payload: action " << packet.actionType << " page "
            << pageKey(packet.coursewareId, packet.pageId)
            << " msgId " << packet.msgId << " size " << packet.payload.size();
        return false;
    }

    if (packet.userId == m_userIdUtf8) {
        d.roleType = kOwnRole;
        // The worker hands the student's own packets back: live echoes, and
        // replays of this run or of an earlier one. What this process sent
        // was stored when it left, and a replay is stored the first time it
        // comes; storing either again would repeat a pen undo, or let a late
        // clear wipe edits made after it.
        PageSlot &s = slot(packet.coursewareId, packet.pageId);
        const int before = s.ownPackets.size();
        s.ownPackets.insert(PacketMark(packet.msgId, packet.timestamp));
        if (s.ownPackets.size() == before)
            return true;
        recordOwn(d, true);
        return true;
    }

    d.roleType = kOtherRole;
    if (d.actionType == GraphicsAction::Laser)
        return true;
    PageSlot &s = slot(packet.coursewareId, packet.pageId);
    PageScribbleData &p = s.data;
    if (d.actionType == GraphicsAction::Clear)
        clearMaps(s);
    else
        applyToMaps(d, p.otherElements, p.otherStrokes, p.otherUndoneStrokes, s.points.other);
    if (d.phase == StrokePhase::End && d.actionType == GraphicsAction::Draw && d.graphicsType == GraphicsKind::Pen)
        qCInfo(lcSoak).nospace() << "stroke " << d.graphicId << " by " << packet.userId << " on "
                                 << pageKey(packet.coursewareId, packet.pageId);
    return true;
}

int GraphicsDataStorage::drawRole(const QByteArray &userId, const QByteArray &ownUserId, int graphicsType)
{
    if (graphicsType == GraphicsKind::OtherStroke)
        return OtherRole;
    return (userId == "0" || userId == ownUserId) ? OwnRole : OtherRole;
}

void GraphicsDataStorage::onRecvOriginData(const PacketContent &packet)
{
    GraphicsData d;
    if (!decodeAndStore(packet, d))
        return;

    if (packet.coursewareId.startsWith("note")) {
        emit noteDataReceived(packet.userId == m_userIdUtf8 ? OwnRole : OtherRole, d, false);
        return;
    }
    qCDebug(lcWhiteboard).nospace() << "recv payload " << packet.payload.toHex() << " own user "
                                    << m_userId;
    emit remoteDataReceived(drawRole(packet.userId, m_userIdUtf8, d.graphicsType), d, false);
}

UndoEntry GraphicsDataStorage::undo(const QByteArray &coursewareId, const QByteArray &pageId)
{
    PageScribbleData &p = page(coursewareId, pageId);
    if (p.undoList.isEmpty())
        return UndoEntry();
    const UndoEntry entry = p.undoList.takeLast();
    emit undoChange(p.undoList.size());

    const GraphicsData &redo = entry.redoRecord;
    if (redo.actionType != GraphicsAction::Clear) {
        PageScribbleData &target = page(redo.coursewareId, redo.pageId);
        const bool known = std::any_of(target.redoList.cbegin(), target.redoList.cend(),
                                       [&](const UndoEntry &e) { return sameStep(e.redoRecord, redo); });
        if (!known) {
            target.redoList.append(entry);
            emit redoChange(target.redoList.size());
        }
    }
    return entry;
}

UndoEntry GraphicsDataStorage::redo(const QByteArray &coursewareId, const QByteArray &pageId)
{
    PageScribbleData &p = page(coursewareId, pageId);
    if (p.redoList.isEmpty())
        return UndoEntry();
    const UndoEntry entry = p.redoList.takeLast();
    emit redoChange(p.redoList.size());
    pushUndo(entry);
    return entry;
}

int GraphicsDataStorage::getUndoCount(const QByteArray &coursewareId, const QByteArray &pageId)
{
    return page(coursewareId, pageId).undoList.size();
}

int GraphicsDataStorage::getRedoCount(const QByteArray &coursewareId, const QByteArray &pageId)
{
    return page(coursewareId, pageId).redoList.size();
}

void GraphicsDataStorage::clearUndo(const QByteArray &coursewareId, const QByteArray &pageId)
{
    page(coursewareId, pageId).undoList.clear();
    emit undoChange(0);
}

void GraphicsDataStorage::clearRedo(const QByteArray &coursewareId, const QByteArray &pageId)
{
    page(coursewareId, pageId).redoList.clear();
    emit redoChange(0);
}

const PageScribbleData &GraphicsDataStorage::getPageData(const QString &coursewareId, const QString &pageId,
                                                         bool &found) const
{
    static const PageScribbleData empty;
    qCDebug(lcWhiteboard) << "page data" << pageKey(coursewareId, pageId);
    const PageSlot *s = m_pages.find(coursewareId.toUtf8(), pageId.toUtf8());
    found = s != nullptr;
    return found ? s->data : empty;
}

int GraphicsDataStorage::getMsgId(const QString &coursewareId, const QString &pageId, bool own) const
{
    return m_codec->getMsgId(coursewareId, pageId, own);
}
