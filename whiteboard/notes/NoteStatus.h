#pragma once
// The pen device's status as the note boards show it and as the teacher is
// told it.

#include <QString>

namespace notestatus {

// 2 connected, 3 not connected, 0 and 1 a connection error, other: "".
inline QString text(int status)
{
    switch (status) {
    case 2: return QStringLiteral("手写板连接 ");
    case 3: return QStringLiteral("手写板未连接 ");
    case 0:
    case 1: return QStringLiteral("手写板连接异常 ");
    default: return QString();
    }
}

// The code the teacher gets: 1 connected, 0 not connected, 5 an error, -1 unknown.
inline int teacherCode(int status)
{
    switch (status) {
    case 2: return 1;
    case 3: return 0;
    case 0:
    case 1: return 5;
    default: return -1;
    }
}

}  // namespace notestatus
