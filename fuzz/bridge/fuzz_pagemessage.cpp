// Page messages are outside bytes: any text must parse into a request, reach
// the plug-ins of a full table from an allowed page, and every script that
// goes back to the page must be one call whose argument is a JSON object
// with the five reply members. A reply carries the request's callback id.

#include "ClassroomPlugins.h"
#include "VkBridge.h"
#include "VkIrcNotice.h"
#include "VkJSRequest.h"
#include "VkJSUtils.h"
#include "VkPluginManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QMap<QString, QVariant> fullTable()
{
    QMap<QString, QVariant> table;
    const char *const rows[][2] = {
        {"courseware.teachingcourseware", "x.TeachingCoursewarePlugin"},
        {"courseware.livecloudcourseware", "x.LiveCloudCoursewarePlugin"},
        {"qwebchannel.webview", "x.WebviewPlugin"},
        {"common.mediastatechanged", "x.CoursewareMediaStatePlugin"},
        {"common.classevaluation", "x.ClassEvaluationPlugin"},
        {"common.toast", "x.ToastPlugin"},
        {"broken.path", "x."},
    };
    for (const auto &row : rows)
        table.insert(QString::fromLatin1(row[0]),
                     QVariant(QJsonObject{{QStringLiteral("path"), QString::fromLatin1(row[1])}}));
    return table;
}

void checkScript(const QString &script, const QString &callbackId)
{
    static const QString reply = QStringLiteral("window.handleMessageFromNative(");
    static const QString event = QStringLiteral("window.handleListenEventFromNative(");
    const bool isReply = script.startsWith(reply);
    if (!isReply && !script.startsWith(event))
        std::abort();
    if (!script.endsWith(QLatin1Char(')')))
        std::abort();
    const int start = isReply ? reply.size() : event.size();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(script.mid(start, script.size() - start - 1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        std::abort();
    const QJsonObject o = doc.object();
    if (o.keys() != QStringList{"callbackId", "complete", "data", "errorMessage", "status"})
        std::abort();
    if (isReply && o.value(QStringLiteral("callbackId")).toString() != callbackId)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        VkIrcNotice::setSender([](const QByteArray &) { return 0; });
        registerClassroomPlugins();
        return true;
    }();
    Q_UNUSED(quiet);
    static VkPluginManager manager(fullTable());
    static const bool allowed = [] {
        VkOriginAllowList list;
        list.addOrigin(QStringLiteral("https://courseware.example"));
        manager.setAllowList(list);
        return true;
    }();
    Q_UNUSED(allowed);

    const QByteArray message(reinterpret_cast<const char *>(data), int(size));
    VkBridge page;
    page.setPageUrl(QUrl(QStringLiteral("https://courseware.example/deck/doc.html")));
    QStringList scripts;
    QObject::connect(&page, &VkBridge::sigResponse, [&scripts](const QString &s) { scripts.append(s); });

    std::unique_ptr<VkJSRequest> request(VkJSUtils::instance()->createJsRequest(message));
    manager.exec(request.get(), &page);
    for (const QString &script : scripts)
        checkScript(script, request->getCallbackId());
    return 0;
}
