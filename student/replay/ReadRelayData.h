#pragma once
// Reads one downloaded board data file of a recording: records of
// (4 bytes, int32 length L, L bytes of body), each body a time, a type and a
// board packet (type 11) or a JSON message (type 10; page turns are "105").
// Any bytes are safe: a damaged file yields fewer records, never a read past
// the end, and readDatas is emitted exactly once.

#include "ReplayDataTypes.h"

#include <QObject>

namespace replay {

class ReadRelayData : public QObject {
    Q_OBJECT
public:
    // Files above this size are not read; the setting [replay] MaxDataFileMB
    // of setting.ini changes it.
    static constexpr qint64 kDefaultMaxBytes = 64LL * 1024 * 1024;
    static qint64 maxFileBytes();

    explicit ReadRelayData(QObject *parent = nullptr);

    // Reads the whole file and emits readDatas once, before returning.
    void readFile(const QString &path, int index);
    // The same for bytes already in memory (the file's content).
    static void parse(const QByteArray &bytes, int index, QList<IrcData> &turns, ReplayData &data);

signals:
    void readDatas(QList<replay::IrcData> &ircDatas, replay::ReplayData &data);
};

}  // namespace replay
