#pragma once
// The replay-information reply of a lesson ("data" of the answer to
// replayEnterUrl) read into the configuration record, and the download tasks
// of its board data files.
//
// Read from "data":
//   "configs": "videoFile", "videoPath" (array of prefixes), "appId", "appKey"
//   "stuInfo"."psim": "psId", "psPwd"
//   "planInfo": "id", "name", "replay_size" (960 when absent), and
//               "teacherId" (text or number): the teacher whose packets the
//               timeline draws in role 0
//   "videoTime": [{"startTime", "endTime"}] in ms on the lesson clock
//   "replayData": [{"url", "md5"}] the board data files in lesson order
// A missing key leaves its fields as they were.

#include "ReplayDataDownLoader.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

#include <functional>

class QObject;
struct ContextData;

namespace replay {
namespace ReplayInfo {

// Fills the record; returns "replayData" (empty when absent).
QJsonArray apply(ContextData &record, const QJsonObject &data);

// One task per entry, state waiting, local path
// folder + "MMddhhmmss" of `now` + "_" + i + "_" + the url's file name.
QVector<ReplayDataDownLoader::DataResource> dataTasks(const QJsonArray &list, const QString &folder,
                                                       const QDateTime &now);

// Posts `body` to the record's replayEnterUrl (tag "getReplayEnterUrl",
// 5000 ms); the answer goes to `done`, called in `context`'s thread.
void request(QObject *context, const QJsonObject &body,
             std::function<void(bool ok, const QJsonValue &reply, const QString &error)> done);

// A downloader (child of `parent`) of the board data files into the user's
// cache folder; without that folder every task is refused (and logged).
ReplayDataDownLoader *startDataDownload(QObject *parent, const QJsonArray &files);

}  // namespace ReplayInfo
}  // namespace replay
