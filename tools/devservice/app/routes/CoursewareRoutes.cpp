// Teaching courseware for the classroom's board: a cover (page 0) and four
// slides (pages 1 to 4), one shown at a time. The page speaks the teaching protocol through the page bridge:
// it reports "windowOnLoaded" with the slides' heights ("heightData"), turns
// to the teacher's page ("pageTurning"), scrolls ("scrollTo", answered with
// the page's own "scrollTo" report), and shows and answers "transferMessage".

#include "DevService.h"
#include "RouteRegistry.h"
#include "ServicePaths.h"

using zor::dev::DevService;
using zor::http::Request;
using zor::http::Response;

namespace {

const char kSlides[] = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Slides</title>
<style>
html, body { margin: 0; background: #fff; font-family: sans-serif; }
.slide { height: 720px; box-sizing: border-box; padding: 60px 80px; border-bottom: 4px solid #dde3f0; display: none; }
.slide.on { display: block; }
.slide h1 { font-size: 56px; color: #2f6fed; margin: 0 0 24px; }
.slide p { font-size: 30px; color: #334; }
#status { position: fixed; right: 12px; bottom: 8px; font: 14px monospace; color: #889; }
</style></head>
<body>
<div class="slide on" data-id="s0"><h1>Lesson 5</h1><p>Fractions, with your teacher.</p></div>
<div class="slide" data-id="s1"><h1>1 · Fractions</h1><p>A fraction names a part of a whole.</p><p>&#189; &nbsp; &#8531; &nbsp; &#188;</p></div>
<div class="slide" data-id="s2"><h1>2 · Halves</h1><p>Cut a pizza into two equal parts: each part is one half.</p></div>
<div class="slide" data-id="s3" style="height:1440px"><h1>3 · Adding</h1><p>&#188; + &#188; = &#189;</p><p style="margin-top:900px">Scroll down: &#8531; + &#8531; = &#8532;</p></div>
<div class="slide" data-id="s4"><h1>4 · Practice</h1><p>What is &#189; + &#188; ?</p></div>
<div id="status"></div>
<script>
(function () {
  var slides = document.querySelectorAll('.slide');
  var current = 0;
  function status(t) { document.getElementById('status').textContent = t; }
  function bridge() { return window._vkbridge; }
  function send(data) { bridge().invoke({ plugin: 'courseware.teachingCourseware', sdkVersion: '1.0.1', data: data }); }
  function show(page) {
    if (page < 0 || page >= slides.length) return;
    current = page;
    for (var i = 0; i < slides.length; ++i) slides[i].className = i === page ? 'slide on' : 'slide';
    window.scrollTo(0, 0);
    status('page ' + page + ' / ' + (slides.length - 1));
  }
  function onEvent(e) {
    var d = e && e.data ? e.data : {};
    if (d.type === 'scrollTo') {
      window.scrollTo(0, d.scrollTop || 0);
      send({ type: 'scrollTo', scrollTop: d.scrollTop || 0, page: current });
      status('page ' + current + ' scrolled to ' + (d.scrollTop || 0));
    } else if (d.type === 'transferMessageReceive') {
      status('message: ' + JSON.stringify(d).slice(0, 80));
    } else if (d.page !== undefined) {
      show(Number(d.page));
    }
  }
  function whenChannelUp(fn) {
    try { fn(); } catch (e) { setTimeout(function () { whenChannelUp(fn); }, 50); }
  }
  function start() {
    bridge().onListenEvent('teachingCourseware', onEvent);
    var heights = [];
    for (var i = 0; i < slides.length; ++i)
      heights.push({ page: i, pageHeight: parseInt(slides[i].style.height || '720', 10), pageId: slides[i].getAttribute('data-id') });
    show(0);
    whenChannelUp(function () { send({ type: 'windowOnLoaded', heightData: heights }); });
  }
  if (window._vkbridge) start(); else document.addEventListener('VkBridgeReady', start, { once: true });
})();
</script>
</body></html>
)HTML";

}  // namespace

ZOR_DEV_ROUTES(coursewareRoutes)
{
    service.route("GET", zor::dev::paths::kCoursewareSlides, [](const Request &) {
        return Response::text(QByteArray(kSlides), "text/html; charset=utf-8");
    });
}
