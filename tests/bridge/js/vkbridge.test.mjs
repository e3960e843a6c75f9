import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makePage } from './fakepage.mjs';

function readyPage(options) {
  const page = makePage(options);
  page.tick();           // the channel comes up
  page.sent.length = 0;  // forget the ready message
  return page;
}

test('opens the channel on any user agent and sends the ready message', () => {
  for (const userAgent of ['Mozilla/5.0 (X11; Linux x86_64) QtWebEngine/5.15.8', '', 'Windows NT 10.0']) {
    const page = makePage({ userAgent });
    assert.equal(page.sent.length, 0);
    page.tick();
    assert.deepEqual(page.sent, [{ data: { status: 'ready' }, plugin: 'qwebChannel.webview' }], userAgent);
  }
});

test('vkbridge posts bridge_ready to its own window, vkbridgeEx does not', () => {
  const page = makePage();
  page.tick();
  assert.deepEqual(page.posted, [{ data: '{"type":"bridge_ready"}', targetOrigin: '*' }]);
  const ex = makePage({ script: 'vkbridgeEx' });
  ex.tick();
  assert.deepEqual(ex.posted, []);
  assert.equal(ex.sent.length, 1);
});

test('fires VkBridgeReady once with the bridge, newClient already set', () => {
  let fired = [];
  let newClientThen;
  const page = makePage({ before: (p) => p.window.document.addEventListener('VkBridgeReady', (e) => {
    fired.push(e.bridge);
    newClientThen = p.window.newClient;
  }) });
  assert.equal(fired.length, 1);
  assert.equal(fired[0], page.window._vkbridge);
  assert.strictEqual(newClientThen, true);
  assert.strictEqual(page.window.newClient, true);
});

test('sending before the channel is up fails instead of losing the message silently', () => {
  const page = makePage({ channel: true });
  assert.throws(() => page.window._vkbridge.invoke({ plugin: 'p', data: {} }), /not ready/);
});

test('keeps a request callback while complete is 0 and drops it after the last reply', () => {
  const page = readyPage();
  const calls = [];
  page.window._vkbridge.invoke({ plugin: 'common.toast', sdkVersion: '1.0.1', data: {} }, (r) => calls.push(r));
  page.window._vkbridge.invoke({ plugin: 'common.toast', sdkVersion: '1.0.1', data: {} }, (r) => calls.push(r));
  const [first, second] = page.sent.map((m) => m.callbackId);
  assert.match(first, /^cb_1_\d+$/);
  assert.match(second, /^cb_2_\d+$/);
  assert.notEqual(first, second);

  page.reply({ callbackId: first, complete: 0, status: 1, data: { n: 1 } });
  page.reply(JSON.stringify({ callbackId: first, complete: 0, status: 1, data: { n: 2 } }));
  page.reply({ callbackId: first, complete: '0', status: 1, data: { n: 3 } }); // not the number 0: last
  page.reply({ callbackId: first, complete: 0, status: 1, data: { n: 4 } });    // gone by now
  assert.deepEqual(calls.map((c) => c.data.n), [1, 2, 3]);

  page.reply({ callbackId: second, status: 1, data: { n: 5 } }); // no complete member: last
  page.reply({ callbackId: second, status: 1, data: { n: 6 } });
  page.reply({ callbackId: '', data: { n: 7 } });
  page.reply('not json');
  assert.deepEqual(calls.map((c) => c.data.n), [1, 2, 3, 5]);
});

test('calls event listeners in registration order and never from a reply', () => {
  const page = readyPage();
  const order = [];
  const bridge = page.window._vkbridge;
  bridge.onListenEvent('custom', (e) => order.push(['a', e.data.v]));
  bridge.onListenEvent('custom', () => { throw new Error('a broken listener'); });
  bridge.onListenEvent('custom', (e) => order.push(['b', e.data.v]));
  bridge.onListenEvent('custom');    // ignored: no listener
  bridge.onListenEvent('', () => order.push(['never']));

  page.event('custom', { v: 1 });
  page.event('custom', { v: 2 });
  page.event('nobody', { v: 3 });
  page.reply({ callbackId: 'custom', complete: 1, data: { v: 4 } });
  assert.deepEqual(order, [['a', 1], ['b', 1], ['a', 2], ['b', 2]]);
});

const config = {
  teachingOrigins: ['https://teach.example', 'not an origin'],
  // As the program writes them: punycode names, IPv6 in brackets.
  coursewareOrigins: ['https://cdn.example:8443', 'https://xn--bcher-kva.cn:443', 'http://[::1]:8080'],
};

test('matches message origins exactly and checks the source window', () => {
  const page = readyPage({ config });
  const cases = [
    // [origin, source, data, expected plugin or null]
    ['https://teach.example', 'frame', { type: 'pageTurning' }, 'courseware.teachingCourseware'],
    ['https://teach.example:443', 'frame', { type: 'x' }, 'courseware.teachingCourseware'],
    ['https://teach.example.evil.test', 'frame', { type: 'x' }, null],
    ['https://evil.test', 'frame', { type: 'x', note: 'https://teach.example' }, null],
    ['http://teach.example', 'frame', { type: 'x' }, null],
    ['https://teach.example:444', 'frame', { type: 'x' }, null],
    ['https://teach.example', 'stranger', { type: 'x' }, null],
    ['https://teach.example', 'nested', { type: 'x' }, 'courseware.teachingCourseware'],
    ['https://teach.example', 'popup', { type: 'x' }, null],
    ['https://cdn.example:8443', 'frame', { slidesCount: 3 }, 'courseware.liveCloudCourseware'],
    ['https://cdn.example', 'frame', { slidesCount: 3 }, null],
    ['https://xn--bcher-kva.cn', 'frame', { slidesCount: 3 }, 'courseware.liveCloudCourseware'],
    ['http://[::1]:8080', 'frame', { slidesCount: 3 }, 'courseware.liveCloudCourseware'],
    ['http://[::1]', 'frame', { slidesCount: 3 }, null],
    ['https://courseware.example', 'frame', '{"type":"pageChanged"}', 'courseware.liveCloudCourseware'],
    ['https://cdn.example:8443', 'frame', { type: 'next' }, null],
    ['https://courseware.example', 'frame', { type: 'last' }, null],
    ['null', 'self', { type: 'bridge_ready' }, 'courseware.liveCloudCourseware'],
    ['null', 'frame', { type: 'x' }, null],
  ];
  for (const [origin, source, data, plugin] of cases) {
    page.sent.length = 0;
    const win = { frame: page.frame, self: page.window, nested: page.nestedFrame, popup: page.popup }[source]
      || { name: 'other window' };
    page.message(data, origin, win);
    const label = `${origin} ${source} ${JSON.stringify(data)}`;
    if (plugin === null) {
      assert.equal(page.sent.length, 0, label);
    } else {
      assert.equal(page.sent.length, 1, label);
      assert.equal(page.sent[0].plugin, plugin, label);
      assert.equal(page.sent[0].sdkVersion, '1.0.1', label);
      assert.deepEqual(page.sent[0].data, typeof data === 'string' ? JSON.parse(data) : data, label);
    }
  }
});

test('teaching events are posted to the page itself, never to "*"', () => {
  const page = readyPage({ href: 'https://teach.example/lesson', config });
  page.posted.length = 0;
  page.event('teachingCourseware', { type: 'pageTurning', page: 2 });
  assert.deepEqual(page.posted, [{ data: { type: 'pageTurning', page: 2 }, targetOrigin: 'https://teach.example' }]);
});

test('calls only allow-listed player methods, with number arguments', () => {
  const page = readyPage();
  const calls = [];
  page.window.slideAPI = {
    gotoSlide(...args) { calls.push(['gotoSlide', ...args]); },
    scrollTo(...args) { calls.push(['scrollTo', ...args]); },
    currentSlideIndex() { return 4; },
    getSlideNotes() { return 'notes'; },
    slidesCount() { return 9; },
    destroy() { calls.push(['destroy']); },
  };
  page.window.stealCookies = () => calls.push(['stealCookies']);

  page.event('liveCloudCourseware', { type: 'gotoSlide', pageIndex: 3, stepIndex: 2 });
  page.event('liveCloudCourseware', { type: 'gotoSlide', pageIndex: 0, stepIndex: 1 });
  page.event('liveCloudCourseware', { type: 'scrollTo', scrollTop: 120 });
  page.event('liveCloudCourseware', { type: 'gotoSlide', pageIndex: '3; alert(1)', stepIndex: 2 });
  page.event('liveCloudCourseware', { type: 'gotoSlide', pageIndex: 3, stepIndex: { evil: 1 } });
  page.event('liveCloudCourseware', { type: 'scrollTo', scrollTop: () => 1 });
  page.event('liveCloudCourseware', { type: 'destroy' });
  page.event('liveCloudCourseware', { type: 'stealCookies' });
  page.event('liveCloudCourseware', { type: 'constructor' });
  assert.deepEqual(calls, [['gotoSlide', 2, 2], ['gotoSlide', 0, 1], ['scrollTo', 120]]);

  // Teachers' page turns may give indexes as texts of digits and no step.
  calls.length = 0;
  page.event('liveCloudCourseware', { type: 'gotoSlide', pageIndex: '3', stepIndex: '0' });
  page.event('liveCloudCourseware', { type: 'gotoSlide', pageIndex: '1', stepIndex: null });
  page.event('liveCloudCourseware', { type: 'gotoSlide', pageIndex: '0' });
  assert.deepEqual(calls, [['gotoSlide', 2, 0], ['gotoSlide', 0, null], ['gotoSlide', 0]]);

  // Without a player only the same names are looked up on the window.
  calls.length = 0;
  delete page.window.slideAPI;
  page.window.next = () => calls.push(['next']);
  page.event('liveCloudCourseware', { type: 'next' });
  page.event('liveCloudCourseware', { type: 'stealCookies' });
  assert.deepEqual(calls, [['next']]);
});

test('answers slide questions through the live courseware plug-in', () => {
  const page = readyPage();
  page.window.slideAPI = { currentSlideIndex: () => 4, getSlideNotes: () => 'n', slidesCount: () => 9 };
  page.event('liveCloudCourseware', { type: 'currentSlideIndex' });
  page.event('liveCloudCourseware', { type: 'getSlideNotes' });
  page.event('liveCloudCourseware', { type: 'slidesCount' });
  assert.deepEqual(page.sent, [
    { plugin: 'courseware.liveCloudCourseware', sdkVersion: '1.0.1', data: { currentSlideIndex: 5 } },
    { plugin: 'courseware.liveCloudCourseware', sdkVersion: '1.0.1', data: { slidesNotes: 'n' } },
    { plugin: 'courseware.liveCloudCourseware', sdkVersion: '1.0.1', data: { slidesCount: 9 } },
  ]);

  // A slide document keeps its count and its goto on the window.
  const slides = readyPage({ href: 'https://courseware.example/deck/doc.html' });
  const gone = [];
  slides.window.slidesCount = 12;
  slides.window.enableGotoSlide = false;
  slides.window.gotoSlide = (...a) => gone.push(a);
  slides.event('liveCloudCourseware', { type: 'slidesCount' });
  slides.event('liveCloudCourseware', { type: 'gotoSlide', pageIndex: 3, stepIndex: 1 });
  slides.event('liveCloudCourseware', { type: 'gotoSlide', pageIndex: '5', stepIndex: null });
  slides.event('liveCloudCourseware', { type: 'gotoSlide', pageIndex: 'x', stepIndex: 1 });
  assert.deepEqual(slides.sent[0].data, { slidesCount: 12 });
  assert.deepEqual(gone, [[2, 1], [4, null]]);
  assert.equal(slides.window.enableGotoSlide, true);
});

test('reports windowOnLoaded once, after the channel is up, then offers notifyUpdateCanvasArea', () => {
  const page = makePage();
  // Channel script not there yet: a page whose QWebChannel arrives late.
  const late = makePage({ channel: false });
  late.window.qt = { webChannelTransport: {} };
  late.window.playerReadyFlag = true;
  late.tick(3); // the load check fails while the channel is down and keeps trying
  assert.equal(late.sent.length, 0);
  assert.equal(late.window.webAdapter, undefined);

  late.provideChannel();
  late.tick(); // channel up, ready message, then the load report
  late.tick(3);
  assert.deepEqual(late.sent, [
    { data: { status: 'ready' }, plugin: 'qwebChannel.webview' },
    { data: { type: 'windowOnLoaded' }, plugin: 'courseware.liveCloudCourseware' },
  ]);
  late.window.webAdapter.notifyUpdateCanvasArea(812.5);
  assert.deepEqual(late.sent[2], { plugin: 'courseware.liveCloudCourseware', sdkVersion: '1.0.1', data: { type: 'pageHeight', data: 812.5 } });

  // No player yet: no report.
  page.tick(5);
  assert.deepEqual(page.sent.map((m) => m.plugin), ['qwebChannel.webview']);
  page.window.slideAPI = {};
  page.tick(2);
  assert.deepEqual(page.sent.map((m) => m.data.type || m.data.status), ['ready', 'windowOnLoaded']);
});

test('a second copy of the script in the same document changes nothing', () => {
  const page = readyPage();
  const bridge = page.window._vkbridge;
  page.runScriptAgain();
  assert.equal(page.window._vkbridge, bridge);
  page.tick();
  page.message({ type: 'pageChanged' }, 'https://courseware.example', page.frame);
  assert.equal(page.sent.length, 1, 'one message listener, one channel');
});

test('console lines show bridge traffic without secret values', () => {
  const page = readyPage();
  page.window._vkbridge.invoke({ plugin: 'common.enterRoom', data: { token: 'tok-1', user: { password: 'pw-2', name: 'li' }, AppKey: 'k-3' } }, () => {});
  page.reply({ callbackId: page.sent[0].callbackId, data: { sessionToken: 'sid-4', page: 1 } });
  page.event('custom', { accessToken: 'tok-5' });
  page.reply('{"callbackId":"x","data":{"token":"tok-6"');
  const all = page.logs.join('\n');
  for (const secret of ['tok-1', 'pw-2', 'k-3', 'sid-4', 'tok-5', 'tok-6']) {
    assert.ok(!all.includes(secret), `${secret} reached the console`);
  }
  assert.ok(all.includes('common.enterRoom') && all.includes('"name":"li"'), all);
  assert.equal(page.sent[0].data.token, 'tok-1', 'the page still sends the real value');
});
