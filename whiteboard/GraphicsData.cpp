#include "GraphicsData.h"

#include <QColor>
#include <QStringList>

namespace {

// "x&y#x&y..." -> points; false when a point is not exactly two parts.
bool parsePoints(const QString &text, QVector<QPointF> &out)
{
    out.clear();
    if (text.isEmpty())
        return true;
    const QStringList parts = text.split(QLatin1Char('#'));
    out.reserve(parts.size());
    for (const QString &part : parts) {
        const QStringList xy = part.split(QLatin1Char('&'));
        if (xy.size() != 2) {
            out.clear();
            return false;
        }
        out.append(QPointF(xy.at(0).toFloat(), xy.at(1).toFloat()));
    }
    return true;
}

}  // namespace

GraphicsData GraphicsData::fromElementJson(const QJsonObject &obj, bool *valid)
{
    GraphicsData d;
    d.graphicId = obj.value(QStringLiteral("id")).toInt();
    d.actionType = qint16(obj.value(QStringLiteral("actionType")).toInt());
    d.graphicsType = qint16(obj.value(QStringLiteral("graphicsType")).toInt());
    d.penWidth = qint16(obj.value(QStringLiteral("penWidth")).toInt());
    if (d.graphicsType == GraphicsKind::Text) {
        d.text = obj.value(QStringLiteral("text")).toString().toUtf8();
        d.fontSize = qint16(obj.value(QStringLiteral("fontsize")).toInt());
        d.contentY = qint16(obj.value(QStringLiteral("contentY")).toInt());
    }
    const QString color = obj.value(QStringLiteral("color")).toString();
    if (color.startsWith(QLatin1Char('#'))) {
        const QColor c(color);
        d.color = c.red() * 65536 + c.green() * 256 + c.blue();
    }
    d.roleType = obj.value(QStringLiteral("roleType")).toString().toUtf8();

    bool ok = parsePoints(obj.value(QStringLiteral("points")).toString(), d.points);
    if (ok && d.actionType != GraphicsAction::Draw)
        ok = parsePoints(obj.value(QStringLiteral("points_old")).toString(), d.oldPoints);
    if (valid)
        *valid = ok;
    return d;
}

QString pageKey(const QByteArray &coursewareId, const QByteArray &pageId)
{
    return QString::fromUtf8(coursewareId) + QLatin1Char('_') + QString::fromUtf8(pageId);
}

QString pageKey(const QString &coursewareId, const QString &pageId)
{
    return coursewareId + QLatin1Char('_') + pageId;
}
