#include "LineItemArrow.h"

#include "BoardLog.h"

#include <QMetaMethod>
#include <QVariant>

#include <cmath>

ArrowHead LineItemArrow::arrowHead(double x1, double y1, double x2, double y2)
{
    const float dx = float(x2) - float(x1);
    const float dy = float(y2) - float(y1);
    const float a = float(std::atan2(double(dy), double(dx))) - 0.5f;
    const float b = float(std::atan2(double(dx), double(dy))) - 0.5f;
    ArrowHead h;
    h.x3 = float(x2) - float(std::cos(a)) * 16;
    h.y3 = float(y2) - float(std::sin(a)) * 16;
    h.x4 = float(x2) - float(std::sin(b)) * 16;
    h.y4 = float(y2) - float(std::cos(b)) * 16;
    return h;
}

void LineItemArrow::calcArrowPoints(int x1, int y1, int x2, int y2)
{
    const ArrowHead h = arrowHead(x1, y1, x2, y2);
    const QVariant x3(int(h.x3)), y3(int(h.y3)), x4(int(h.x4)), y4(int(h.y4));
    // The function is declared on this instance by the arrow file.
    const QMetaObject *mo = metaObject();
    for (int i = mo->methodCount() - 1; i >= staticMetaObject.methodCount(); --i) {
        const QMetaMethod m = mo->method(i);
        if (m.name() == "updateArrowLinePoints" && m.parameterCount() == 4) {
            m.invoke(this, Qt::AutoConnection, Q_ARG(QVariant, x3), Q_ARG(QVariant, y3), Q_ARG(QVariant, x4),
                     Q_ARG(QVariant, y4));
            return;
        }
    }
    qCWarning(lcBoard) << "LineItemArrow: the arrow file declares no updateArrowLinePoints";
}

int LineItemArrow::distanceToSegment(int x0, int y0, int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2)
        return 0;
    const double num = std::abs(double(y0 - y1) * (x2 - x1) - double(x0 - x1) * (y2 - y1));
    const double den = std::sqrt(double(y2 - y1) * (y2 - y1) + double(x2 - x1) * (x2 - x1));
    return int(num / den);
}
