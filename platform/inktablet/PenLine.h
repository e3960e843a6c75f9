#pragma once
// The pen simulator's byte stream: split into lines (at most kMaxLineBytes
// each; a longer one is dropped whole) and each line read as one device
// event. Outside bytes: nothing here trusts them.

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QVector>

#include <string>

namespace inkt {

constexpr int kMaxLineBytes = 4096;

struct PenLine {
    enum Kind { Invalid, Status, Size, Pen, Points };
    Kind kind = Invalid;
    int status = 0;          // Status, Pen
    std::string name;        // Status
    int width = 0;           // Size, device units (0 to 1,000,000)
    int height = 0;
    QVector<QPoint> points;  // Points, in order
    QString error;           // Invalid: why
};

// One line, without its line end.
PenLine parsePenLine(const QByteArray &line);

class PenLineReader {
public:
    void append(const QByteArray &bytes);
    // The next whole line (without its end); false when none is complete.
    bool next(QByteArray &line);
    // Lines dropped for their length since the last call.
    int takeDropped();
    void clear();

private:
    QByteArray m_buffer;
    bool m_skipping = false;  // inside an over-long line: drop up to its end
    int m_dropped = 0;
};

}  // namespace inkt
