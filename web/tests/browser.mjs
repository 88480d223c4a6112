// A small driver for headless Chromium through its DevTools protocol, over
// the pipe Chromium opens with --remote-debugging-pipe (no WebSocket client
// needed), and the pieces the browser tests and the page benchmark share:
// starting the page's server, waiting for the first frame, clicking and
// typing as a user would, and reading screenshots pixel by pixel.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { createServer } from '../serve.mjs';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// [SECTION] Chromium and its protocol

export class Browser {
  static async launch() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cidrova-chromium-'));
    // The flags that work on a machine without a display, GPU or network:
    // WebGL 2 through SwiftShader, no background connections.
    const child = spawn(CHROMIUM, [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
      '--no-first-run', '--no-default-browser-check', '--window-size=1000,700',
      `--user-data-dir=${profile}`, '--remote-debugging-pipe', 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });  // its own process group
    child.stderr.resume();  // Chromium's own log; the page's console is read through the protocol
    const browser = new Browser(child, profile);
    await browser.send('Browser.getVersion');
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end = buffer.indexOf(0); end >= 0; end = buffer.indexOf(0)) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!waiting) return;
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of [...this.listeners]) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }

  on(listener) { this.listeners.push(listener); }

  // The next event named `method` (of `sessionId`) that `match` accepts.
  waitForEvent(method, sessionId, match = () => true, timeoutMs = 20000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.listeners = this.listeners.filter((l) => l !== listener);
        reject(new Error(`no ${method} within ${timeoutMs} ms`));
      }, timeoutMs);
      const listener = (m) => {
        if (m.method !== method || (sessionId && m.sessionId !== sessionId) || !match(m.params)) return;
        clearTimeout(timer);
        this.listeners = this.listeners.filter((l) => l !== listener);
        resolve(m.params);
      };
      this.listeners.push(listener);
    });
  }

  // A context of its own: storage (localStorage, IndexedDB, the private
  // file system), permissions and downloads apart from every other's, as
  // another browser profile has them.
  async newContext() {
    const { browserContextId } = await this.send('Target.createBrowserContext', { disposeOnDetach: true });
    return browserContextId;
  }

  // A tab, in the default context or in `browserContextId`'s.
  async newPage(width, height, pixelRatio = 1, browserContextId = undefined) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', browserContextId });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
      { width, height, deviceScaleFactor: pixelRatio, mobile: false });
    return page;
  }

  async close() {
    this.send('Browser.close').catch(() => {});
    await Promise.race([this.exited, new Promise((r) => setTimeout(r, 5000))]);
    // Chromium's helper processes (renderer, GPU) may outlive the browser
    // process for a moment and still write into the profile.
    try {
      process.kill(-this.child.pid, 'SIGKILL');
    } catch (e) {
      // the group is gone already
    }
    await this.exited;
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

// [SECTION] A page

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    // What the page reports as errors: uncaught exceptions, console.error
    // and failed loads.
    this.errors = [];
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.exceptionThrown') {
        const details = m.params.exceptionDetails;
        this.errors.push(`${details.text} ${details.exception?.description ?? ''}`.trim());
      }
      if (m.method === 'Runtime.consoleAPICalled' && m.params.type === 'error') {
        this.errors.push(m.params.args.map((a) => a.value ?? a.description).join(' '));
      }
      if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error') this.errors.push(m.params.entry.text);
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }
  waitForEvent(method, match, timeoutMs) { return this.browser.waitForEvent(method, this.sessionId, match, timeoutMs); }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.value;
  }

  // Navigates (or reloads) and waits until the program drew its first
  // frame; returns the milliseconds from navigation to that frame.
  async open(url) {
    const loaded = this.waitForEvent('Page.loadEventFired');
    if (url) await this.send('Page.navigate', { url });
    else await this.send('Page.reload', { ignoreCache: true });
    await loaded;
    await waitUntil(() => this.evaluate('document.body.dataset.ready === "1"'), 'the first frame');
    await this.evaluate('Module.cidrova.probe(true)');
    return this.evaluate('window.cidrovaFirstFrameMs');
  }

  // The rectangle of a named item, once it is drawn and stays where it is
  // (ImGui places a popup one frame after it appears).
  async rect(name) {
    let found = null;
    await waitUntil(async () => {
      const read = () => this.evaluate(`Module.cidrova.probeRect(${JSON.stringify(name)})`);
      found = await read();
      if (found === null) return false;
      await new Promise((r) => setTimeout(r, 150));
      return JSON.stringify(await read()) === JSON.stringify(found);
    }, `the item "${name}"`);
    return found;
  }

  async click(x, y, button = 'left') {
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button, clickCount: 1 });
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button, clickCount: 1 });
  }

  async clickItem(name, button = 'left') {
    const [x0, y0, x1, y1] = await this.rect(name);
    await this.click((x0 + x1) / 2, (y0 + y1) / 2, button);
  }

  // Clicks a text field and waits for its border in the theme's `accent`:
  // a key that reached the program in the frame of the click would be
  // taken before the click places the caret, which then drops a selection
  // the key made (Control+A).
  async focusField(name, accent) {
    const [x0, y0, x1] = await this.rect(name);
    await this.clickItem(name);
    await this.waitForScreen((s) => s.hex((x0 + x1) / 2, y0) === accent, `${name} focused`);
  }

  // Replaces a text field's text with what a user types: a click into it
  // (with `accent`, waited for as focusField waits), Control+A, the keys.
  async fill(name, text, accent) {
    if (accent) await this.focusField(name, accent);
    else await this.clickItem(name);
    await this.control('a');
    await this.type(text);
  }

  // Types text as key presses, as a keyboard would; "\n" is Return.
  async type(text) {
    for (const ch of text) {
      const key = ch === '\n' ? { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 } : { key: ch, ...keyOf(ch) };
      await this.send('Input.dispatchKeyEvent', { type: 'keyDown', text: ch === '\n' ? '\r' : ch, ...key });
      await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    }
  }

  // Control with a key: "a", "5". `commands` are the editing commands the
  // key stands for ("paste"), which a desktop's key bindings would run.
  async control(ch, commands = []) {
    const control = { key: 'Control', code: 'ControlLeft', windowsVirtualKeyCode: 17, modifiers: 2 };
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...control });
    const key = { key: ch, ...keyOf(ch), modifiers: 2, commands };
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...control, modifiers: 0 });
  }

  // Command with a key, as browsers on a Mac report it: the key's keyup
  // never comes while Command is held, here for `holdMs`.
  async command(ch, holdMs = 0) {
    const meta = { key: 'Meta', code: 'MetaLeft', windowsVirtualKeyCode: 91, modifiers: 4 };
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...meta });
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: ch, ...keyOf(ch), modifiers: 4 });
    await new Promise((r) => setTimeout(r, holdMs));
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...meta, modifiers: 0 });
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return decodePng(Buffer.from(data, 'base64'));
  }

  // Waits until `test(screenshot)` holds; returns the last screenshot.
  async waitForScreen(test, what) {
    let shot = null;
    await waitUntil(async () => test(shot = await this.screenshot()), what);
    return shot;
  }
}

function keyOf(ch) {
  if (/[0-9]/.test(ch)) return { code: `Digit${ch}`, windowsVirtualKeyCode: ch.charCodeAt(0) };
  if (/[a-z]/i.test(ch)) return { code: `Key${ch.toUpperCase()}`, windowsVirtualKeyCode: ch.toUpperCase().charCodeAt(0) };
  const others = { '.': ['Period', 190], '/': ['Slash', 191], ':': ['Semicolon', 186], ' ': ['Space', 32] };
  const [code, vk] = others[ch] || ['', 0];
  return { code, windowsVirtualKeyCode: vk };
}

export async function waitUntil(condition, what, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (await condition()) return;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// [SECTION] The page's server

// Serves the build folder on a free port; `requests` lists what was sent.
export async function servePage(buildDir) {
  const requests = [];
  const server = createServer(buildDir, (urlPath, bytes) => requests.push({ urlPath, bytes }));
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, requests, close: () => server.close() };
}

// [SECTION] Screenshots

// The PNG files Chromium writes: 8-bit RGB or RGBA, not interlaced.
export function decodePng(png) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG format');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`unexpected PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 3);
  const previous = Buffer.alloc(stride);
  const line = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let v = row[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 0xff;
    }
    for (let x = 0; x < width; x++) line.copy(pixels, (y * width + x) * 3, x * channels, x * channels + 3);
    line.copy(previous);
  }
  return {
    width,
    height,
    // "RRGGBB" of the pixel at (x, y).
    hex(x, y) {
      const i = (Math.round(y) * width + Math.round(x)) * 3;
      return [pixels[i], pixels[i + 1], pixels[i + 2]].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
    },
    // How many pixels of the rectangle are within `tolerance` of a colour.
    count(colour, x0 = 0, y0 = 0, x1 = width, y1 = height, tolerance = 0) {
      const want = [0, 2, 4].map((k) => parseInt(colour.substr(k, 2), 16));
      let n = 0;
      for (let y = y0; y < y1; y++) {
        for (let x = x0; x < x1; x++) {
          const i = (y * width + x) * 3;
          if (Math.abs(pixels[i] - want[0]) <= tolerance && Math.abs(pixels[i + 1] - want[1]) <= tolerance &&
              Math.abs(pixels[i + 2] - want[2]) <= tolerance) n++;
        }
      }
      return n;
    },
  };
}
