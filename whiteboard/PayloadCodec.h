#pragma once
// The drawing attributes of a packet, in QDataStream form (big-endian,
// doubles as 64-bit IEEE, byte arrays and lists with a 32-bit count).

#include "GraphicsData.h"

namespace payload {

// How points travel: the classroom writes QPointF (two 64-bit doubles); the
// student program's recordings carry QPoint (two signed 32-bit integers) and
// read only the Update and Draw payloads, without an image address.
enum class PointForm { Double, Int32 };

// Writes the payload of a record: the attributes and points for Update and
// Draw (text, font size and content offset for text boxes), the id list for
// Delete, nothing for every other action.
QByteArray encode(const GraphicsData &data, PointForm form = PointForm::Double);

// Reads a payload into `out` for the given action. Fields that could not be
// read keep their defaults and a list that runs past the end is emptied.
// Returns false when the payload was truncated or claimed more data than it
// holds; no count from the payload ever sizes an allocation beyond the bytes
// that are really there.
bool decode(qint16 actionType, const QByteArray &bytes, GraphicsData &out,
            PointForm form = PointForm::Double);

}  // namespace payload
