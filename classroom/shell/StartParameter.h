#pragma once
// The classroom's start parameter: where it comes from, how each key is read,
// and the records it fills.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

struct ContextRecord;
class DataCenter;

// Ways of reading one value of the parameter; other JSON types give the
// empty value.
namespace startparam {
QString textAny(const QJsonValue &v);      // strings as they are, numbers as decimal text
QString string(const QJsonValue &v);       // JSON strings only
int intAny(const QJsonValue &v);           // numbers and numeric strings
int intNumber(const QJsonValue &v);        // JSON numbers only
qint64 int64Any(const QJsonValue &v);      // as intAny, 64 bits
int stringAsInt(const QJsonValue &v);      // JSON strings only, base-10 integer

// Longest start parameter taken.
constexpr int kMaxBytes = 1024 * 1024;

// The parameter's bytes: the one real argument (as UTF-8) when there is exactly one, else the file dataJsonPath. False,
// with the reason in *error, when the file is needed and cannot be read, or when the parameter is longer than kMaxBytes
// (a file is then read no further).
bool loadBytes(const QStringList &realArguments, const QString &dataJsonPath, QByteArray *out,
               QString *error = nullptr);

// Empty for a JSON object; otherwise a log line that names the parse error
// and the length, never the content.
QString describeNonObject(const QByteArray &bytes);

// The bytes as a JSON object; anything else gives an empty object.
QJsonObject parseObject(const QByteArray &bytes);

// The parameter with its credentials masked, for the log and the diagnostic
// copy. Text that is not JSON is masked by pattern.
QByteArray masked(const QByteArray &bytes);
}  // namespace startparam

// What the classroom keeps of its start parameter apart from the room record.
struct StartParameter {
    // Kept by the application object.
    QString startSingleRecord;
    QString stopSingleRecord;
    QString olMaiDianUrl;
    QString thumbsUpListUrl;
    QString outRoomUrl;       // "urlArray" entry "outRoomUrl"
    QString olToken;
    QString token;
    QString version;          // the process-wide start-parameter version
    QString host;
    QString userId;
    QString uid;
    QString ipcName;
    // For DataCenter.
    int coursewareType = 1;
    QString classEvaluationUrl;
    int evaluationOpen = 0;
    int planId = 0;
    QString uploadConfigUrl;
    QString logPath;
    // Body of the enter-room request (with "enterRoomUrl").
    QJsonObject enterRoomRequest;
    // Hosts of the service's URLs in the parameter (and its "host"): the only
    // hosts the classroom's credentials are sent to.
    QStringList serviceHosts;

    // Reads every key in its order, writing the record's fields on the way.
    static StartParameter read(const QJsonObject &param, ContextRecord &record);
    // Stores the DataCenter values (token and uid included).
    void storeIn(DataCenter *center) const;
};
