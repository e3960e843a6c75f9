// The student program's start page: sign-in, the course list and "enter
// class" through the page bridge ("common.enterRoom" types 1 and 2), and a
// note when the program reports the lesson's evaluation ("listenEvaluate").
// With ?auto=<seconds> it signs in and enters class by itself after a
// visible countdown, for unattended runs.

#include "DevService.h"
#include "RouteRegistry.h"
#include "ServicePaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using zor::dev::DevService;
using zor::http::Request;
using zor::http::Response;

namespace {

const char kPage[] = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Student start</title>
<style>
body { font-family: sans-serif; margin: 0; background: #f4f6fb; color: #223; }
header { background: #2f6fed; color: #fff; padding: 18px 32px; font-size: 22px; }
main { padding: 24px 32px; }
.card { background: #fff; border-radius: 10px; padding: 18px 24px; margin-bottom: 16px; box-shadow: 0 1px 4px rgba(0,0,0,.12); }
button { font-size: 16px; padding: 8px 22px; border: 0; border-radius: 18px; background: #2f6fed; color: #fff; }
button:disabled { background: #9ab; }
#countdown { font-size: 20px; color: #e5533d; }
#note { display: none; background: #fff4d6; border: 1px solid #f0c36d; }
#log { font-family: monospace; font-size: 12px; color: #667; white-space: pre-wrap; }
</style></head>
<body>
<header>Student start page <span id="who"></span></header>
<main>
<div class="card" id="signin"><h3>Sign in</h3><button id="signinButton" disabled>Sign in</button></div>
<div class="card" id="courses" style="display:none"><h3>My courses</h3>
  <p><b id="title"></b> with <span id="teacher"></span>, lesson <span id="plan"></span></p>
  <button id="enterButton">Enter class</button> <span id="countdown"></span>
  <p><button id="replayButton">Watch replay</button> <button id="deviceButton">Device check</button></p></div>
<div class="card" id="note"><h3>Lesson over</h3><p id="noteText"></p></div>
<div class="card"><div id="log"></div></div>
</main>
<script>
var lesson = @LESSON@;
var account = @ACCOUNT@;
var replay = @REPLAY@;
function log(t) { document.getElementById('log').textContent += t + '\n'; }
function bridge() { return window._vkbridge; }
function command(type, data) {
  var d = Object.assign({ type: type }, data || {});
  bridge().invoke({ plugin: 'common.enterRoom', sdkVersion: '1.0.1', data: d });
}
function signIn() {
  command(1, account);
  document.getElementById('who').textContent = '- ' + lesson.nickName;
  document.getElementById('signin').style.display = 'none';
  document.getElementById('courses').style.display = 'block';
  log('signed in');
}
function enterClass() {
  document.getElementById('enterButton').disabled = true;
  command(2, lesson);
  log('enter class ' + lesson.planId);
}
function watchReplay() {
  command(3, { planId: lesson.planId, replayInfo: replay });
  log('watch replay ' + lesson.planId);
}
function autoRun(seconds) {
  var left = seconds;
  var show = function () { document.getElementById('countdown').textContent = 'entering class in ' + left + ' s'; };
  signIn();
  show();
  var timer = setInterval(function () {
    left--;
    if (left > 0) { show(); return; }
    clearInterval(timer);
    document.getElementById('countdown').textContent = '';
    enterClass();
  }, 1000);
}
function ready() {
  document.getElementById('title').textContent = lesson.title;
  document.getElementById('teacher').textContent = lesson.teacherName;
  document.getElementById('plan').textContent = lesson.planId;
  var b = document.getElementById('signinButton');
  b.disabled = false;
  b.onclick = signIn;
  document.getElementById('enterButton').onclick = enterClass;
  document.getElementById('replayButton').onclick = watchReplay;
  document.getElementById('deviceButton').onclick = function () {
    bridge().invoke({ plugin: 'common.openDeviceMonitor', sdkVersion: '1.0.1', data: {} });
  };
  // The program reloads the page when the classroom has ended: the note
  // outlives the reload.
  var showNote = function (d) {
    document.getElementById('note').style.display = 'block';
    document.getElementById('noteText').textContent = 'Please rate lesson ' + d.class_id + ' (course type ' + d.course_type + ').';
  };
  bridge().onListenEvent('listenEvaluate', function (event) {
    var d = event.data || {};
    sessionStorage.setItem('evaluation', JSON.stringify(d));
    showNote(d);
    log('listenEvaluate ' + JSON.stringify(d));
  });
  if (sessionStorage.getItem('evaluation')) { showNote(JSON.parse(sessionStorage.getItem('evaluation'))); }
  var params = new URLSearchParams(location.search);
  var auto = parseInt(params.get('auto') || '0', 10);
  // A page reloaded after the lesson stays signed in but does not enter again.
  if (auto > 0 && sessionStorage.getItem('lessonEntered') !== lesson.planId) {
    sessionStorage.setItem('lessonEntered', lesson.planId);
    autoRun(auto);
  } else if (sessionStorage.getItem('lessonEntered')) {
    signIn();
  }
}
// The bridge object exists at once; its channel connects a moment later, and
// a call before that throws: start once a first call goes through.
function whenConnected() {
  if (!bridge()) { setTimeout(whenConnected, 50); return; }
  try {
    bridge().invoke({ plugin: 'common.getVersion', sdkVersion: '1.0.1', data: {} }, function (reply) {
      log('version ' + reply.data);
    });
  } catch (e) { setTimeout(whenConnected, 50); return; }
  ready();
}
window.addEventListener('load', whenConnected);
</script>
</body></html>
)HTML";

}  // namespace

ZOR_DEV_ROUTES(studentPageRoutes)
{
    service.route("GET", zor::dev::paths::kStudentStart, [&service](const Request &) {
        QJsonObject lesson = service.startParameter();
        lesson.insert("type", 2);
        lesson.insert("course_type", 1);
        lesson.insert("grade_type", 0);
        const QJsonObject account{
            {"token", lesson.value("token")},
            {"uid", lesson.value("uid")},
            {"userId", lesson.value("userId").toString().toLongLong()},
        };
        QByteArray page(kPage);
        page.replace("@LESSON@", QJsonDocument(lesson).toJson(QJsonDocument::Compact));
        page.replace("@ACCOUNT@", QJsonDocument(account).toJson(QJsonDocument::Compact));
        // The two replay hosts of the recording (ReplayRoutes).
        const QJsonObject replay{
            {"replayHost", QJsonArray{service.serviceUrl("/replay/host1/"), service.serviceUrl("/replay/host2/")}},
            {"replayFile", "replay-lesson.webm"},
        };
        page.replace("@REPLAY@", QJsonDocument(replay).toJson(QJsonDocument::Compact));
        return Response::text(page, "text/html; charset=utf-8");
    });
    // The two agreement documents the consent dialog and the page link to.
    const auto agreement = [](const char *title) {
        return [title](const Request &) {
            const QByteArray page = QByteArray("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + title
                + "</title></head><body style=\"font-family:sans-serif;font-size:13px;color:#333\"><h3>" + title
                + "</h3><p>Development service copy of this document.</p></body></html>";
            return Response::text(page, "text/html; charset=utf-8");
        };
    };
    service.route("GET", "/vivadazive/page/agreement/user", agreement("User agreement"));
    service.route("GET", "/vivadazive/page/agreement/privacy", agreement("Privacy policy"));
}
