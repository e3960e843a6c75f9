// Pages of the student centre: the class list the learning centre shows
// (".../student/start/student.html#/login?isagree=..."), whose buttons call
// the learning centre's page commands over the page bridge, and the lesson
// evaluation page, which reaches "webobject" over the student program's
// WebSocket channel (ws://127.0.0.1:12346) and reports a submitted
// evaluation to it as {"type":1,"data":...}.

#include "DevService.h"
#include "RouteRegistry.h"
#include "ServicePaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using zor::http::Request;
using zor::http::Response;

namespace {

const char kClassList[] = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Class list</title>
<style>
body { font-family: sans-serif; margin: 0; background: #f5f6fa; color: #212831; }
main { padding: 20px 28px; }
.card { background: #fff; border-radius: 8px; padding: 14px 20px; margin-bottom: 12px; box-shadow: 0 1px 4px rgba(0,0,0,.08); }
button { font-size: 14px; padding: 6px 18px; border: 0; border-radius: 16px; background: #ff5e50; color: #fff; margin-right: 6px; }
button.plain { background: #e8ebf2; color: #212831; }
#log { font-family: monospace; font-size: 12px; color: #858c96; white-space: pre-wrap; }
</style></head>
<body><main>
<div class="card"><h3>我的课程</h3>
  <p><b>三年级数学提高班</b> · 第@PLAN@讲 · 王老师</p>
  <button id="join">进入教室</button><button id="replay">查看回放</button>
  <button id="evaluate" class="plain">去评价</button><button id="look" class="plain">查看评价</button></div>
<div class="card"><button id="courseware" class="plain">课件</button><button id="papers" class="plain">试卷</button></div>
<div class="card"><div id="log"></div></div>
</main>
<script>
var planId = @PLAN@;
function log(t) { document.getElementById('log').textContent += t + '\n'; }
function send(plugin, data) {
  window._vkbridge.invoke({ plugin: plugin, sdkVersion: '1.0.1', data: data });
  log(plugin + ' ' + JSON.stringify(data));
}
var lesson = { classId: planId, course_type: 0, grade_type: 1 };
document.getElementById('join').onclick = function () { send('learn.joinLiveRoom', Object.assign({ replay: false }, lesson)); };
document.getElementById('replay').onclick = function () { send('learn.joinLiveRoom', Object.assign({ replay: true }, lesson)); };
document.getElementById('evaluate').onclick = function () { send('learn.setEvaluate', lesson); };
document.getElementById('look').onclick = function () { send('learn.lookEvaluation', lesson); };
document.getElementById('courseware').onclick = function () { send('learn.checkCourseware', { path: 'courseware/' + planId }); };
document.getElementById('papers').onclick = function () { send('learn.lookPapers', {}); };
window.learnDo = function (id) { document.getElementById(id).click(); };
</script></body></html>
)HTML";

const char kEvaluation[] = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Evaluation</title>
<style>
body { font-family: sans-serif; margin: 0; background: #fff; color: #212831; }
main { padding: 28px 36px; }
.stars span { font-size: 30px; color: #ffb400; cursor: pointer; }
button { font-size: 15px; padding: 8px 26px; border: 0; border-radius: 18px; background: #ff5e50; color: #fff; }
</style></head>
<body><main>
<h2>课程评价</h2>
<p id="what"></p>
<p class="stars"><span>★</span><span>★</span><span>★</span><span>★</span><span>☆</span></p>
<p><textarea rows="3" cols="50">老师讲得很清楚。</textarea></p>
<button id="submit">提交评价</button>
</main>
<script src="qwebchannel.js"></script>
<script>
var route = location.hash.replace(/^#\//, '');
document.getElementById('what').textContent = route.split('?')[0];
// The program opens its channel with the page; a refused or dropped
// connection is tried again.
function connectChannel() {
  var socket = new WebSocket('ws://127.0.0.1:12346');
  socket.onopen = function () {
    new QWebChannel(socket, function (channel) { window.webobject = channel.objects.webobject; });
  };
  socket.onclose = function () { window.webobject = null; setTimeout(connectChannel, 500); };
}
connectChannel();
function submit() {
  if (!window.webobject) { setTimeout(submit, 100); return; }
  window.webobject.receiveText(JSON.stringify({ type: 1, data: 'submitted ' + route.split('?')[0] }));
}
document.getElementById('submit').onclick = submit;
window.evaluateSubmit = submit;
</script></body></html>
)HTML";

}  // namespace

ZOR_DEV_ROUTES(learnPageRoutes)
{
    const QString start = QString::fromLatin1(zor::dev::paths::kStudentStart);
    service.route("GET", start + "/student.html", [&service](const Request &) {
        QByteArray page(kClassList);
        page.replace("@PLAN@", QByteArray::number(service.lesson().planId()));
        return Response::text(page, "text/html; charset=utf-8");
    });
    service.routePrefix("GET", QString::fromLatin1(zor::dev::paths::kClassEvaluation), [](const Request &) {
        return Response::text(kEvaluation, "text/html; charset=utf-8");
    });
    // Qt's channel client, which the evaluation page loads beside itself.
    service.route("GET", QString::fromLatin1(zor::dev::paths::kClassEvaluation) + "/qwebchannel.js", [](const Request &) {
        QFile js(QStringLiteral(ZOR_DEV_QWEBCHANNEL_JS));
        if (!js.open(QIODevice::ReadOnly))
            return Response::json(R"({"code":404,"msg":"no channel script"})", 404);
        return Response::text(js.readAll(), "application/javascript; charset=utf-8");
    });
}
