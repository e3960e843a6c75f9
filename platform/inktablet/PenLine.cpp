#include "PenLine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace inkt {

namespace {

bool isInt(const QJsonValue &v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    return d >= -2147483648.0 && d <= 2147483647.0 && d == double(qint64(d));
}

PenLine invalid(const char *why)
{
    PenLine l;
    l.error = QString::fromLatin1(why);
    return l;
}

}  // namespace

PenLine parsePenLine(const QByteArray &line)
{
    if (line.size() > kMaxLineBytes)
        return invalid("too long");
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return invalid("not a JSON object");
    const QJsonObject o = doc.object();
    const QString type = o.value(QLatin1String("type")).toString();
    PenLine l;
    if (type == QLatin1String("status") || type == QLatin1String("pen")) {
        const QJsonValue s = o.value(QLatin1String("status"));
        if (!isInt(s))
            return invalid("status");
        l.kind = type == QLatin1String("status") ? PenLine::Status : PenLine::Pen;
        l.status = s.toInt();
        if (l.kind == PenLine::Status)
            l.name = o.value(QLatin1String("name")).toString().toStdString();
    } else if (type == QLatin1String("size")) {
        const QJsonValue w = o.value(QLatin1String("w")), h = o.value(QLatin1String("h"));
        if (!isInt(w) || !isInt(h) || w.toInt() < 0 || h.toInt() < 0 || w.toInt() > 1000000 || h.toInt() > 1000000)
            return invalid("size");
        l.kind = PenLine::Size;
        l.width = w.toInt();
        l.height = h.toInt();
    } else if (type == QLatin1String("points")) {
        const QJsonArray points = o.value(QLatin1String("points")).toArray();
        l.kind = PenLine::Points;
        l.points.reserve(points.size());
        for (const QJsonValue &p : points) {
            const QJsonArray xy = p.toArray();
            if (xy.size() != 2 || !isInt(xy.at(0)) || !isInt(xy.at(1)))
                return invalid("point");
            l.points.append(QPoint(xy.at(0).toInt(), xy.at(1).toInt()));
        }
    } else {
        return invalid("unknown type");
    }
    return l;
}

void PenLineReader::append(const QByteArray &bytes)
{
    m_buffer.append(bytes);
}

bool PenLineReader::next(QByteArray &line)
{
    for (;;) {
        const int nl = m_buffer.indexOf('\n');
        if (nl < 0) {
            if (m_buffer.size() > kMaxLineBytes) {
                if (!m_skipping)
                    ++m_dropped;
                m_skipping = true;
                m_buffer.clear();
            }
            return false;
        }
        QByteArray candidate = m_buffer.left(nl);
        m_buffer.remove(0, nl + 1);
        if (m_skipping) {
            m_skipping = false;  // the end of a dropped line
            continue;
        }
        if (candidate.size() > kMaxLineBytes) {
            ++m_dropped;
            continue;
        }
        if (candidate.endsWith('\r'))
            candidate.chop(1);
        if (candidate.trimmed().isEmpty())
            continue;
        line = candidate;
        return true;
    }
}

int PenLineReader::takeDropped()
{
    const int n = m_dropped;
    m_dropped = 0;
    return n;
}

void PenLineReader::clear()
{
    m_buffer.clear();
    m_skipping = false;
}

}  // namespace inkt
