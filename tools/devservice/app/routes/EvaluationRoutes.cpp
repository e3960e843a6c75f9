// The in-class evaluation page the classroom shows at class over (the
// lesson's token in its query; a wrong one gets 401), and the manual help
// requests (kept in the request log, answered with "error_code" 0).

#include "DevService.h"
#include "RouteRegistry.h"
#include "ServicePaths.h"

#include <QJsonDocument>
#include <QJsonObject>

using zor::dev::DevService;
using zor::http::Request;
using zor::http::Response;

namespace {

// Five stars and a send button; sending calls the evaluation plug-in through
// the page bridge, which closes the classroom's dialog. Unanswered, the page
// sends by itself after 15 s.
const char kEvaluationPage[] = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>课堂评价</title>
<style>
html, body { margin: 0; background: #2b2b2b; color: #ececec; font-family: sans-serif; }
h1 { font-size: 16px; font-weight: normal; text-align: center; margin: 22px 0 14px; }
#stars { text-align: center; font-size: 38px; letter-spacing: 10px; cursor: pointer; user-select: none; }
.star { color: #555; } .star.on { color: #ffc43a; }
#send { display: block; margin: 22px auto 0; width: 120px; height: 34px; border: 0; border-radius: 17px;
        background: #d53d33; color: #fff; font-size: 15px; }
#send:disabled { background: #666; }
#note { text-align: center; font-size: 12px; color: #999; margin-top: 10px; }
</style></head>
<body>
<h1>请为本节课打分</h1>
<div id="stars"></div>
<button id="send" disabled>提交评价</button>
<div id="note"></div>
<script>
(function () {
  var score = 0;
  var timer = null;
  var stars = document.getElementById('stars');
  for (var i = 1; i <= 5; ++i) {
    var s = document.createElement('span');
    s.className = 'star'; s.textContent = '\u2605'; s.setAttribute('data-score', i);
    stars.appendChild(s);
  }
  function show() {
    var all = stars.querySelectorAll('.star');
    for (var i = 0; i < all.length; ++i) all[i].className = i < score ? 'star on' : 'star';
    document.getElementById('send').disabled = score === 0;
  }
  window.rate = function (n) { score = n; show(); };
  stars.addEventListener('click', function (e) {
    var n = Number(e.target.getAttribute('data-score'));
    if (n) window.rate(n);
  });
  window.sendEvaluation = function () {
    if (timer) { clearInterval(timer); timer = null; }
    // The bridge may still be opening its channel: try again shortly.
    try {
      window._vkbridge.invoke({ plugin: 'common.classEvaluation', sdkVersion: '1.0.1',
                                data: { action: 'close', score: score } });
    } catch (e) {
      setTimeout(window.sendEvaluation, 200);
      return false;
    }
    document.getElementById('note').textContent = '感谢您的参与';
    return true;
  };
  document.getElementById('send').addEventListener('click', window.sendEvaluation);
  window.rate(5);
  // Nobody may be there to answer (a run on a private display): the page
  // sends its five stars by itself after a while, as a student would.
  var left = 15;
  timer = setInterval(function () {
    left -= 1;
    document.getElementById('note').textContent = left + ' 秒后自动提交';
    if (left <= 0) window.sendEvaluation();
  }, 1000);
})();
</script>
</body></html>
)HTML";

}  // namespace

ZOR_DEV_ROUTES(evaluationRoutes)
{
    namespace p = zor::dev::paths;
    service.route("GET", p::kClassEvaluation, [&service](const Request &req) {
        if (!service.tokenMatches(req.query.queryItemValue("token", QUrl::FullyDecoded)))
            return DevService::failure(401, 401, "token is invalid or has expired");
        return Response::text(QByteArray(kEvaluationPage), "text/html; charset=utf-8");
    });
    service.route("POST", p::kManualHelp, [](const Request &req) {
        const QJsonObject body = QJsonDocument::fromJson(req.body).object();
        if (body.value("type").toString().isEmpty())
            return Response::json(R"({"error_code":1,"msg":"no problem type"})");
        return Response::json(R"({"error_code":0,"msg":"ok"})");
    });
}
