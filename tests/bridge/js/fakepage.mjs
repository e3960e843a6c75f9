// A minimal page for the bridge script: a window with a fake web channel,
// hand-driven timers, and records of what the script sends and posts.
import fs from 'node:fs';
import vm from 'node:vm';

export const scripts = {
  vkbridge: process.env.VKBRIDGE_JS,
  vkbridgeEx: process.env.VKBRIDGE_EX_JS,
};

export function makePage({
  script = 'vkbridge',
  href = 'https://courseware.example/player/index.html',
  config,
  channel = true,
  userAgent = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 QtWebEngine/5.15.8 Chrome/87.0 Safari/537.36',
  before,
} = {}) {
  const path = scripts[script];
  if (!path) throw new Error(`set VKBRIDGE_JS and VKBRIDGE_EX_JS to the generated scripts`);
  const sent = [];
  const posted = [];
  const timers = [];
  const listeners = {};
  const documentListeners = {};
  const frame = { name: 'child frame' };
  const logs = [];

  const ctx = {
    console: { log(...args) { logs.push(args.map(String).join(' ')); } },
    navigator: { userAgent },
    location: { href, origin: new URL(href).protocol === 'file:' ? 'null' : new URL(href).origin },
    URL,
    setInterval(fn, ms) { const t = { fn, ms, active: true }; timers.push(t); return t; },
    clearInterval(t) { if (t) t.active = false; },
    addEventListener(name, fn) { (listeners[name] ||= []).push(fn); },
    postMessage(data, targetOrigin) { posted.push({ data, targetOrigin }); },
    document: {
      createEvent() { return { initEvent(type) { this.type = type; } }; },
      dispatchEvent(e) { (documentListeners[e.type] || []).forEach((f) => f(e)); },
      addEventListener(name, fn) { (documentListeners[name] ||= []).push(fn); },
    },
  };
  if (config) ctx.vkBridgeConfig = config;
  if (channel) ctx.qt = { webChannelTransport: {} };
  vm.createContext(ctx);
  const window = vm.runInContext('this', ctx);
  ctx.window = window;
  ctx.parent = window;
  ctx.top = window;
  ctx.frames = [frame];
  frame.parent = window;
  const nestedFrame = { name: 'frame inside the child frame', parent: frame };
  const popup = { name: 'popup' };
  popup.parent = popup;

  const page = {
    window,
    frame,
    nestedFrame,
    popup,
    sent,
    posted,
    logs,
    documentListeners,
    // The channel object appears once Qt's channel script has run.
    provideChannel() {
      ctx.QWebChannel = function (transport, ready) {
        ready({ objects: { web_bridge: { invoke(text) { sent.push(JSON.parse(text)); } } } });
      };
    },
    // Runs every live timer once.
    tick(times = 1) {
      for (let i = 0; i < times; i++) timers.filter((t) => t.active).forEach((t) => t.fn());
    },
    // Delivers a window "message" event the way a browser would.
    message(data, origin, source = frame) {
      (listeners.message || []).forEach((f) => f({ data, origin, source }));
    },
    // Runs another copy of the bridge script in this document.
    runScriptAgain() { vm.runInContext(fs.readFileSync(path, 'utf8'), ctx, { filename: path }); },
    reply(obj) { window.handleMessageFromNative(obj); },
    event(name, data) { window.handleListenEventFromNative({ callbackId: name, complete: 1, status: 1, errorMessage: '', data }); },
  };
  if (before) before(page);
  if (channel) page.provideChannel();
  vm.runInContext(fs.readFileSync(path, 'utf8'), ctx, { filename: path });
  return page;
}
