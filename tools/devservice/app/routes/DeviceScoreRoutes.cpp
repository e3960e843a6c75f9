// The hardware verdict of the student program's device report. Rules come
// from the lesson's "deviceScore" object (all optional):
//   "result":       a fixed answer ("达标", "不达标", "建议") for every report;
//   "minMemoryGB":  total memory needed (default 4);
//   "cpuPattern":   a regular expression the processor must match for "达标"
//                   (default: Intel i5 and up, Ryzen 5 and up, Xeon, EPYC).
// Enough memory with another processor is "建议"; too little memory
// "不达标".

#include "DevService.h"
#include "RouteRegistry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using zor::dev::DevService;
using zor::http::Request;
using zor::http::Response;

namespace {

QString verdictFor(const QJsonObject &rules, const QString &cpu, const QString &memory)
{
    if (rules.contains("result"))
        return rules.value("result").toString();
    const double minMemory = rules.value("minMemoryGB").toDouble(4.0);
    const QRegularExpression cpuOk(rules.value("cpuPattern").toString(
                                       QStringLiteral("i[5-9]-|Ryzen [5-9]|Xeon|EPYC")),
                                   QRegularExpression::CaseInsensitiveOption);
    // "可用 %1 GB / 共 %2 GB": the total is the second number.
    const QRegularExpressionMatch total = QRegularExpression(QStringLiteral("共\\s*([0-9.]+)\\s*GB")).match(memory);
    const double gb = total.hasMatch() ? total.captured(1).toDouble() : 0.0;
    // 4 GB machines report a little less than 4 usable.
    if (gb + 0.5 < minMemory)
        return QStringLiteral("不达标");
    return cpuOk.isValid() && cpuOk.match(cpu).hasMatch() ? QStringLiteral("达标") : QStringLiteral("建议");
}

}  // namespace

ZOR_DEV_ROUTES(deviceScoreRoutes)
{
    service.route("POST", "/vivadazive/api/device/score", [&service](const Request &req) {
        const QJsonDocument doc = QJsonDocument::fromJson(req.body);
        if (!doc.isObject() || !doc.object().value("cpuType").isString() || !doc.object().value("memory").isString())
            return DevService::failure(400, 400, "expected {\"cpuType\":text,\"memory\":text}");
        const QJsonObject rules = service.lesson().values().value("deviceScore").toObject();
        const QString verdict = verdictFor(rules, doc.object().value("cpuType").toString(),
                                           doc.object().value("memory").toString());
        const QJsonObject reply{{"errcode", 0}, {"errmsg", "ok"}, {"data", QJsonObject{{"test_result_str", verdict}}}};
        return Response::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    });
}
