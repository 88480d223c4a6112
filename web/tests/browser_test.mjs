// The browser build end to end in headless Chromium, as a user meets it:
// the page draws its first frame, a network typed into the calculator is
// calculated, Control+5 switches page, the theme and page survive a reload,
// a list loaded through the browser's file chooser is summarised and
// exported as a download whose bytes are the desktop export's, the fonts of
// Thai and Japanese arrive only when chosen, and nothing is logged as an
// error. Screens are checked by pixels, as the desktop smoke test does.
// Plans, the page's documents: opened, edited and saved as downloads
// without file pickers and through the File System Access API with them,
// their autosave offered back after a reload or a crash, and carried to
// another tab in a link.
//
//   node --test web/tests/browser_test.mjs   with CIDROVA_WEB_BUILD (the
//   build folder of `make web`) and CIDROVA_CLI (cidrova-cli, whose export
//   formats are the window's)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import { Browser, servePage, waitUntil } from './browser.mjs';

const BUILD = process.env.CIDROVA_WEB_BUILD || 'build-web';
const CLI = process.env.CIDROVA_CLI || 'build/cidrova-cli';

const ACCENT_DARK = '3B8AF0';
const ACCENT_LIGHT = '2B7AE0';
const SUCCESS = '59A14F';

describe('Cidrova in the browser', () => {
  let browser, site, page;
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'cidrova-web-test-'));

  before(async () => {
    site = await servePage(BUILD);
    browser = await Browser.launch();
    page = await browser.newPage(1000, 700);
  });

  after(async () => {
    await browser?.close();
    site?.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  });

  it('draws the dark calculator page, with a small English page', async () => {
    await page.open(site.url);
    const shot = await page.waitForScreen((s) => s.hex(400, 300) === '1E1E1E', 'the dark page');
    assert.equal(shot.hex(450, 40), '2A2A2A', 'toolbar');
    const [x0, y0, x1, y1] = await page.rect(`segment:Calculator`);
    assert.equal(shot.hex((x0 + x1) / 2, y0 + 3), ACCENT_DARK, 'the selected Calculator segment');
    assert.equal(await page.evaluate('document.getElementById("loading")'), null, 'loading indicator gone');
    assert.equal(await page.evaluate('document.title'), 'Cidrova');
    // No font of another script is fetched for English.
    const fetched = site.requests.map((r) => r.urlPath);
    assert.deepEqual(fetched.filter((p) => p.startsWith('/fonts/')), []);
    const bytes = site.requests.reduce((sum, r) => sum + r.bytes, 0);
    assert.ok(bytes <= 4 * 1024 * 1024, `the English page is ${bytes} bytes`);
  });

  it('calculates a network typed into the calculator', async () => {
    const accent = (s) => s.count(ACCENT_DARK, 0, 60, s.width, s.height);
    const before = accent(await page.screenshot());
    assert.ok(before < 500, `accent before typing: ${before}`);
    await page.clickItem('calculator/address');
    await page.type('192.168.1.130');
    await page.fill('calculator/prefix', '26');
    // The binary view's network-bit cells are accent blue.
    await page.waitForScreen((s) => accent(s) > 5000, 'the result');
    await page.rect('text:192.168.1.128/26');
  });

  it('copies through the browser\'s clipboard and pastes from it', async () => {
    await browser.send('Browser.grantPermissions',
      { origin: site.url.replace(/\/$/, ''), permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
    await page.clickItem('details/Network:', 'right');
    await page.clickItem('menu:Copy');
    await waitUntil(async () => (await page.evaluate('navigator.clipboard.readText()')) === '192.168.1.128',
      'the network on the clipboard');
    // Ctrl+V in the address field takes the browser's clipboard.
    await page.evaluate('navigator.clipboard.writeText("10.9.8.7")');
    await page.clickItem('calculator/address');
    await page.control('a');
    await page.control('v', ['paste']);
    await page.rect('text:10.9.8.0/26');
  });

  it('switches to the Overlap page with Control+5', async () => {
    await page.control('5');
    const [x0, y0, x1] = await page.rect('segment:Overlap');
    await page.waitForScreen((s) => s.hex((x0 + x1) / 2, y0 + 3) === ACCENT_DARK, 'the Overlap segment selected');
    await page.rect('overlap/load');
  });

  it('keeps theme and page in the browser storage across a reload', async () => {
    await page.clickItem('segment:\u2600 Light');
    await page.waitForScreen((s) => s.hex(400, 400) === 'F5F5F5', 'the light page');
    await waitUntil(async () => (await page.evaluate('localStorage.getItem("cidrova.ini")')) ===
      'theme=Light\nip_version=V4\ncalc_mode=Overlap\nlanguage=en\ncloud=none', 'the stored settings');
    await page.open();
    const [x0, y0, x1] = await page.rect('segment:Overlap');
    const shot = await page.waitForScreen((s) => s.hex(400, 400) === 'F5F5F5', 'the light page after reload');
    assert.equal(shot.hex((x0 + x1) / 2, y0 + 3), ACCENT_LIGHT, 'the Overlap segment after reload');
    // Back to dark for the tests that follow.
    await page.clickItem('segment:\ud83c\udf19 Dark');
    await page.waitForScreen((s) => s.hex(400, 400) === '1E1E1E', 'the dark page');
  });

  it('counts in a cloud\'s rules on the calculator and VLSM pages, one choice kept across a reload', async () => {
    await page.control('1');
    await page.clickItem('calculator/cloud');
    await page.clickItem('cloud:aws');
    await page.fill('calculator/address', '10.0.0.9');
    await page.fill('calculator/prefix', '24');
    // Five addresses of each AWS subnet are reserved: 251 of a /24 are left.
    await page.rect('text:251 hosts');
    await page.rect('text:10.0.0.4');
    await waitUntil(async () => (await page.evaluate('localStorage.getItem("cidrova.ini")')).endsWith('\ncloud=aws'),
      'the stored cloud');
    await page.open();
    await page.control('2');
    await page.rect('text:AWS');
    await page.clickItem('vlsm/cloud');
    await page.clickItem('cloud:none');
    await waitUntil(async () => (await page.evaluate('localStorage.getItem("cidrova.ini")')).endsWith('\ncloud=none'),
      'back to a plain network');
  });

  it('loads a list through the file chooser and exports the desktop bytes as downloads', async () => {
    const list = path.join(scratch, 'halves.txt');
    fs.writeFileSync(list, '192.168.0.0/24\r\n192.168.1.0/24\r\n');
    await page.control('3');
    await page.send('Page.setInterceptFileChooserDialog', { enabled: true });
    const chooser = page.waitForEvent('Page.fileChooserOpened');
    await page.clickItem('supernet/load');
    const { backendNodeId } = await chooser;
    // The user edits the field while the browser reads the file: the file
    // wins, and keys typed after it arrived do not bring the edit back.
    await page.clickItem('supernet/input');
    await page.type('10.0.0.0/8');
    await page.send('DOM.setFileInputFiles', { files: [list], backendNodeId });
    const green = (s) => s.count(SUCCESS, 0, 0, s.width, s.height, 30) >= 20;
    await page.waitForScreen(green, 'the green status line');
    await page.type('9');
    await new Promise((r) => setTimeout(r, 300));
    assert.ok(green(await page.screenshot()), 'the loaded list after a key');

    const downloads = path.join(scratch, 'downloads');
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    const cases = [
      // [format chosen in the dialog, the file name it gives, cidrova-cli's format]
      ['csv', 'export.csv', 'csv'],
      ['html', 'export.html', 'html'],
    ];
    for (const [choice, name, format] of cases) {
      await page.clickItem('supernet/export');
      await waitUntil(() => page.evaluate('document.getElementById("save-dialog").open'), 'the export dialog');
      await page.evaluate(`document.getElementById("save-type-${choice}").click()`);
      assert.equal(await page.evaluate('document.getElementById("save-name").value'), name);
      const done = browser.waitForEvent('Browser.downloadProgress', undefined, (p) => p.state === 'completed');
      const [x0, y0, x1, y1] = await page.evaluate(
        'Object.values(document.getElementById("save-confirm").getBoundingClientRect().toJSON()).slice(0, 4)')
        .then(([x, y, w, h]) => [x, y, x + w, y + h]);
      await page.click((x0 + x1) / 2, (y0 + y1) / 2);
      await done;
      const got = fs.readFileSync(path.join(downloads, name));
      const desktop = execFileSync(CLI, ['summarise', '--format', format, list]);
      assert.ok(got.equals(desktop), `${name} differs from the desktop export:\n${got}\n---\n${desktop}`);
      if (format === 'csv') assert.equal(got.toString(), '#,Summary Route,Total Addresses\n1,192.168.0.0/23,512\n');
    }
  });

  it('fetches a language\'s font only when it is chosen, and then draws every character', async () => {
    for (const code of ['ja', 'th']) {
      const asked = () => site.requests.some((r) => r.urlPath === `/fonts/${code}.${code === 'th' ? 'ttf' : 'otf'}`);
      assert.equal(asked(), false, `${code} font before choosing`);
      await page.clickItem('toolbar/lang');
      await page.clickItem(`lang:${code}`);
      await waitUntil(asked, `the ${code} font request`);
      await waitUntil(async () => (await page.evaluate('Module.cidrova.missingGlyphs()')) === 0,
        `every ${code} character drawn`);
      assert.equal(await page.evaluate('document.documentElement.lang'), code);
      const shot = await page.screenshot();
      assert.equal(shot.hex(400, 400), '1E1E1E', `${code}: the page`);
    }
    // Back to English, and stored so before the next test clears the
    // storage: the page's language follows (and the choice is stored) in the
    // frame after the click, which a page in the background does not draw.
    await page.clickItem('toolbar/lang');
    await page.clickItem('lang:en');
    await waitUntil(async () => (await page.evaluate('document.documentElement.lang')) === 'en', 'English again');
  });

  it('works on every page, in both themes, in English, Japanese and Thai', async () => {
    // The first blocks of the subnet map and the overlap bars, by index.
    const CATEGORY = ['4E79A7', 'F28E2B', 'E15759', '76B7B2'];
    // How much of a rectangle of the screen is within a shade of a colour.
    const share = (shot, colour, [x0, y0, x1, y1]) =>
      shot.count(colour, Math.ceil(x0), Math.ceil(y0), Math.floor(x1), Math.floor(y1), 2) /
      ((Math.floor(x1) - Math.ceil(x0)) * (Math.floor(y1) - Math.ceil(y0)));
    const pages = [
      // [shortcut, what is typed, what the page then shows, by probes and pixels]
      ['1', async (tab) => {
        await tab.fill('calculator/address', '10.0.0.0');
        await tab.fill('calculator/prefix', '24');
        await tab.fill('calculator/split', '26');
      }, async (tab) => {
        // The subnet map: four /26 blocks in the category colours, with no
        // tooltip over them (the map appeared under the pointer).
        await tab.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 1, y: 1 });
        const blocks = [];
        for (let k = 0; k < 4; k++) blocks.push(await tab.rect(`map/block/${k}`));
        const shot = await tab.screenshot();
        blocks.forEach((b, k) => assert.ok(share(shot, CATEGORY[k], b) > 0.5, `map block ${k} in ${CATEGORY[k]}`));
        await tab.rect('text:10.0.0.192/26');
      }],
      ['2', async (tab) => {
        await tab.fill('vlsm/address', '192.168.1.0');
        await tab.fill('vlsm/prefix', '24');
        await tab.fill('vlsm/row/0/name', 'Sales');
        await tab.fill('vlsm/row/0/hosts', '50');
      }, async (tab) => {
        // The allocation: Sales in 192.168.1.0/26, and the Export button.
        await tab.rect('vlsm/export');
        await tab.rect('text:Sales');
        await tab.rect('text:/26');
      }],
      ['3', async (tab) => {
        await tab.fill('supernet/input', '192.168.0.0/24\n192.168.1.0/24');
      }, async (tab) => {
        await tab.rect('text:192.168.0.0/23');
        // Nothing else is green; the strokes of Japanese text are thin.
        await tab.waitForScreen((s) => s.count(SUCCESS, 0, 0, s.width, s.height, 30) >= 8, 'the green status line');
      }],
      ['5', async (tab) => {
        await tab.fill('overlap/input', '10.0.0.0/8\n10.128.0.0/9');
      }, async (tab) => {
        // The nested bars in the category colours, and the pair's table.
        const bars = [await tab.rect('overlap/bar/v4/0'), await tab.rect('overlap/bar/v4/1')];
        const shot = await tab.screenshot();
        bars.forEach((b, k) => assert.ok(share(shot, CATEGORY[k], b) > 0.3, `overlap bar ${k} in ${CATEGORY[k]}`));
        await tab.rect('overlap/export');
      }],
      ['7', async (tab) => {
        await tab.fill('sets/input_a', '10.0.0.0/16');
        await tab.fill('sets/input_b', '192.168.0.0/23');
      }, async (tab) => {
        // Lists three billion addresses apart: A, B and their union as bars
        // in A's colour, B's and the result's green, B's small block as
        // plain to see as A's, and the empty stretch between them a break
        // that no bar crosses.
        const bars = [[await tab.rect('sets/track/v4/0/bar/0'), CATEGORY[0]],
                      [await tab.rect('sets/track/v4/1/bar/0'), CATEGORY[1]],
                      [await tab.rect('sets/track/v4/2/bar/0'), '59A14F'],
                      [await tab.rect('sets/track/v4/2/bar/1'), '59A14F']];
        const gap = await tab.rect('sets/break/v4/0');
        const shot = await tab.screenshot();
        bars.forEach(([b, colour]) => assert.ok(share(shot, colour, b) > 0.5, `sets bar in ${colour}`));
        for (const colour of [CATEGORY[0], CATEGORY[1], '59A14F']) {
          assert.ok(share(shot, colour, gap) < 0.05, `no ${colour} across the break`);
        }
        await tab.rect('sets/export');
      }],
    ];
    const looks = [
      // [theme, language, the page's background]
      ['Dark', 'en', '1E1E1E'],
      ['Light', 'en', 'F5F5F5'],
      ['Dark', 'ja', '1E1E1E'],
      ['Light', 'th', 'F5F5F5'],
    ];
    // Tall enough that the calculator's map needs no scrolling.
    const tab = await browser.newPage(1000, 1000);
    await tab.open(site.url);
    for (const [theme, lang, background] of looks) {
      await tab.evaluate(`localStorage.setItem("cidrova.ini",
        "theme=${theme}\\nip_version=V4\\ncalc_mode=Calculator\\nlanguage=${lang}")`);
      await tab.open();
      assert.equal(await tab.evaluate('document.documentElement.lang'), lang);
      await waitUntil(async () => (await tab.evaluate('Module.cidrova.missingGlyphs()')) === 0,
        `every ${lang} character drawn`);
      for (const [shortcut, type, check] of pages) {
        const why = `Control+${shortcut}, ${theme}, ${lang}`;
        await tab.control(shortcut);
        // The page's margin, left of its groups, in the theme's background.
        await tab.waitForScreen((s) => s.hex(4, 300) === background, `${why}: the page`);
        await type(tab);
        await check(tab).catch((e) => { throw new Error(`${why}: ${e.message}`); });
      }
    }
    assert.deepEqual(tab.errors, []);
    await browser.send('Target.closeTarget', { targetId: (await tab.send('Target.getTargetInfo')).targetInfo.targetId });
  });

  it('takes the language from the browser\'s preferred languages until one is chosen', async () => {
    const cases = [
      // [the browser's preferred languages, the page's language, why]
      ['de-DE,de', 'de', 'region and encoding are dropped'],
      ['pt-BR', 'pt', 'Portuguese of any region'],
      ['zh-TW,zh', 'zh-tw', 'Taiwan: Traditional Chinese'],
      ['zh-HK', 'zh-cn', 'other Chinese regions: Simplified'],
      ['sr-Latn-RS', 'hr', 'Serbian in Latin script reads Croatian'],
      ['gd,de', 'en', 'only the first language counts, as LANGUAGE\'s first entry on the desktop'],
    ];
    const userAgent = await page.evaluate('navigator.userAgent');
    for (const [languages, lang, why] of cases) {
      await page.evaluate('localStorage.clear()');
      await page.send('Emulation.setUserAgentOverride', { userAgent, acceptLanguage: languages });
      await page.open();
      assert.equal(await page.evaluate('document.documentElement.lang'), lang, `${languages}: ${why}`);
    }
    await page.send('Emulation.setUserAgentOverride', { userAgent, acceptLanguage: 'en-US' });
    await page.evaluate('localStorage.clear()');
    await page.open();
  });

  it('edits text with Command on a Mac, whose browsers send no keyup for a key pressed with it', async () => {
    const mac = await browser.newPage(1000, 700);
    await mac.send('Emulation.setUserAgentOverride',
      { userAgent: await page.evaluate('navigator.userAgent'), platform: 'MacIntel' });
    await mac.open(site.url);
    await mac.evaluate('localStorage.setItem("cidrova.ini", "theme=Dark\\nip_version=V4\\ncalc_mode=Calculator\\nlanguage=en")');
    await mac.open();
    // Command+A selects a field's text, which typing then replaces.
    await mac.focusField('calculator/prefix', ACCENT_DARK);
    await mac.command('a');
    await mac.type('24');
    // Command+V held for over a second, its keyup never sent: one paste,
    // not one per key repeat.
    await mac.evaluate('Module.cidrova.setClipboard("10.9.8.7")');
    await mac.focusField('calculator/address', ACCENT_DARK);
    await mac.command('a');
    await mac.command('v', 1200);
    await mac.rect('text:10.9.8.0/24');
    assert.deepEqual(mac.errors, []);
    await browser.send('Target.closeTarget', { targetId: (await mac.send('Target.getTargetInfo')).targetInfo.targetId });
  });

  it('follows the browser window\'s size and pixel ratio', async () => {
    const cases = [
      // [window width, height, device pixel ratio, canvas width, height in device pixels, why]
      [1000, 700, 1, 1000, 700, 'fills the window'],
      [900, 600, 2, 1800, 1200, 'device pixels behind each point on a high-density screen'],
      [1280, 800, 1.5, 1920, 1200, 'a fractional ratio, as browser zoom gives'],
      [600, 300, 1, 720, 400, 'never below the desktop minimum of 720 x 400: the page scrolls instead'],
    ];
    const dense = await browser.newPage(1000, 700);
    await dense.open(site.url);
    for (const [width, height, ratio, canvasWidth, canvasHeight, why] of cases) {
      await dense.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: false });
      await waitUntil(async () => JSON.stringify(await dense.evaluate('[Module.canvas.width, Module.canvas.height]')) ===
        JSON.stringify([canvasWidth, canvasHeight]), `the canvas at ${canvasWidth} x ${canvasHeight}: ${why}`);
      // The toolbar is 48 points high, the page 8 points below it dark, at any ratio.
      const shot = await dense.waitForScreen((s) => s.hex(s.width / 2, 52 * ratio) === '1E1E1E', why);
      assert.equal(shot.hex(shot.width / 2, 40 * ratio), '2A2A2A', `toolbar: ${why}`);
    }
    assert.equal(await dense.evaluate('document.scrollingElement.scrollWidth'), 720);
    assert.deepEqual(dense.errors, []);
  });

  it('says so when memory runs out, rather than stopping without a word', async () => {
    const tab = await browser.newPage(1000, 700);
    await tab.open(site.url);
    // Two blocks of 1 GiB, more than the 2 GiB a page may have: the second
    // fails on the path every allocation of the program takes, without its
    // memory being used (nor the first's, which is never written).
    await tab.evaluate('setTimeout(() => { Module._malloc(2 ** 30); Module._malloc(2 ** 30); })');
    const message = () => tab.evaluate('document.getElementById("failure")?.textContent ?? ""');
    await waitUntil(async () => /ran out of memory/.test(await message()), 'the message');
    assert.match(await message(), /Reload the page/);
    await browser.send('Target.closeTarget', { targetId: (await tab.send('Target.getTargetInfo')).targetInfo.targetId });
  });

  it('logs no error in the console', () => {
    assert.deepEqual(page.errors, []);
  });
});

// [SECTION] Plans: the browser program's documents

// The Berlin plan of the README, as a spreadsheet in Berlin saves it.
const BERLIN = Buffer.from('\ufeffSite;Subnet;Mask;VLAN;Name;Status;Notes\r\n' +
  'Berlin;10.20.0.0;255.255.0.0;;Campus Berlin;container;Main site\r\n' +
  'Berlin;10.20.1.0;255.255.255.0;10;Servers;active;"Rack A1\r\nRack A2"\r\n' +
  'Berlin;10.20.2.0;255.255.255.0;20;Clients;active;\r\n' +
  'Berlin;10.20.8.0;255.255.248.0;;Reserve;reserved;for 2027\r\n' +
  'Hamburg;10.30.0.0;255.255.0.0;;Campus Hamburg;container;\r\n');

// The File System Access pickers as a user answers them, with files of the
// page's private file system (whose handles write as a user's files do):
// window.cidrovaPick names the file to open, window.cidrovaSaveAs the file
// to save to (none: the user cancels), and with window.cidrovaRefuse the
// files ask for permission to be written, which the user refuses. Every
// call is listed in window.cidrovaPickerCalls.
const FAKE_PICKERS = `(() => {
  const root = () => navigator.storage.getDirectory();
  const asChosen = (handle) => ({
    kind: 'file',
    name: handle.name,
    getFile: () => handle.getFile(),
    createWritable: (options) => handle.createWritable(options),
    queryPermission: async (options) => (options && options.mode === 'readwrite' && window.cidrovaRefuse ? 'prompt' : 'granted'),
    requestPermission: async () => (window.cidrovaRefuse ? 'denied' : 'granted'),
  });
  window.cidrovaPickerCalls = [];
  window.showOpenFilePicker = async (options) => {
    window.cidrovaPickerCalls.push(['open', options]);
    return [asChosen(await (await root()).getFileHandle(window.cidrovaPick))];
  };
  window.showSaveFilePicker = async (options) => {
    window.cidrovaPickerCalls.push(['save', options]);
    if (!window.cidrovaSaveAs) throw new DOMException('The user aborted a request.', 'AbortError');
    return asChosen(await (await root()).getFileHandle(window.cidrovaSaveAs, { create: true }));
  };
})();`;
// Firefox and Safari: no pickers.
const NO_PICKERS = 'window.showOpenFilePicker = undefined; window.showSaveFilePicker = undefined;';

describe('Plans in the browser', () => {
  let browser, site;
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'cidrova-web-plans-'));
  const downloads = path.join(scratch, 'downloads');
  const downloaded = [];
  const tabs = [];

  // The Berlin plan with the next free /26 of the campus added as Cameras,
  // as cidrova-cli writes it, and with the next one added too.
  let edited, twice;

  before(async () => {
    fs.writeFileSync(path.join(scratch, 'plan.csv'), BERLIN);
    fs.writeFileSync(path.join(scratch, 'expected.csv'), BERLIN);
    execFileSync(CLI, ['plan', 'add', path.join(scratch, 'expected.csv'), '--under', 'Campus Berlin', '--prefix', '26',
                       '--name', 'Cameras']);
    edited = fs.readFileSync(path.join(scratch, 'expected.csv'));
    execFileSync(CLI, ['plan', 'add', path.join(scratch, 'expected.csv'), '--under', 'Campus Berlin', '--prefix', '26',
                       '--name', 'Cameras']);
    twice = fs.readFileSync(path.join(scratch, 'expected.csv'));
    site = await servePage(BUILD);
    browser = await Browser.launch();
    browser.on((m) => { if (m.method === 'Browser.downloadWillBegin') downloaded.push(m.params); });
  });

  // Each test in a context of its own, as if in a profile of its own: the
  // autosaves, files and settings one leaves are not another's.
  let context;
  beforeEach(async () => {
    context = await browser.newContext();
    await browser.send('Browser.setDownloadBehavior',
      { behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true, browserContextId: context });
    await browser.send('Browser.grantPermissions', { origin: site.url.replace(/\/$/, ''), browserContextId: context,
      permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
  });
  afterEach(async () => {
    await browser.send('Target.disposeBrowserContext', { browserContextId: context });
  });

  after(async () => {
    for (const tab of tabs) assert.deepEqual(tab.errors, [], 'no error in a tab\'s console');
    await browser?.close();
    site?.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  });

  // A tab on the Plan page, with the pickers answered by FAKE_PICKERS or
  // with none (NO_PICKERS).
  async function planTab(url, pickers, settings = 'theme=Dark\\nip_version=V4\\ncalc_mode=Plan\\nlanguage=en') {
    const tab = await browser.newPage(1000, 800, 1, context);
    tabs.push(tab);
    await tab.send('Page.addScriptToEvaluateOnNewDocument', { source: pickers ? FAKE_PICKERS : NO_PICKERS });
    await tab.send('Page.addScriptToEvaluateOnNewDocument',
      { source: `localStorage.setItem('cidrova.ini', '${settings}');` });
    await tab.open(url);
    return tab;
  }
  async function closeTab(tab) {
    await browser.send('Target.closeTarget', { targetId: (await tab.send('Target.getTargetInfo')).targetInfo.targetId });
  }
  const title = (tab) => tab.evaluate('document.title');
  const waitForTitle = (tab, want) => waitUntil(async () => (await title(tab)) === want, `the title "${want}"`);

  // Files of the page's private file system, which the fake pickers pick.
  const putFile = (tab, name, bytes) => tab.evaluate(`(async () => {
    const handle = await (await navigator.storage.getDirectory()).getFileHandle(${JSON.stringify(name)}, { create: true });
    const writable = await handle.createWritable();
    await writable.write(Uint8Array.from(atob(${JSON.stringify(bytes.toString('base64'))}), (c) => c.charCodeAt(0)));
    await writable.close();
  })()`);
  const fileOf = async (tab, name) => {
    const bytes = await tab.evaluate(`(async () => {
      try {
        const file = await (await (await navigator.storage.getDirectory()).getFileHandle(${JSON.stringify(name)})).getFile();
        return Array.from(new Uint8Array(await file.arrayBuffer()));
      } catch (e) {
        return null;
      }
    })()`);
    return bytes && Buffer.from(bytes);
  };

  // The download that `act` starts: its name and bytes.
  async function download(act) {
    const begun = browser.waitForEvent('Browser.downloadWillBegin');
    await act();
    const { guid, suggestedFilename } = await begun;
    await browser.waitForEvent('Browser.downloadProgress', undefined, (p) => p.guid === guid && p.state === 'completed');
    return { name: suggestedFilename, bytes: fs.readFileSync(path.join(downloads, guid)) };
  }

  // Adds the next free /26 of the campus, named Cameras, as a user would.
  async function addCameras(tab) {
    await tab.clickItem('plan/row/0');
    await tab.fill('plan/add_prefix', '26', ACCENT_DARK);
    await tab.fill('plan/add_name', 'Cameras', ACCENT_DARK);
    await tab.clickItem('plan/add');
    await tab.rect('text:Cameras');
  }

  // Opens plan.csv through the fake picker.
  async function openPicked(tab) {
    await putFile(tab, 'plan.csv', BERLIN);
    await tab.evaluate('window.cidrovaPick = "plan.csv"');
    await tab.clickItem('plan/open');
    await waitForTitle(tab, 'plan.csv \u2014 Cidrova');
  }

  it('opens a plan through the file chooser and hands Save and Save As over as downloads without file pickers', async () => {
    const tab = await planTab(site.url, false);
    await tab.send('Page.setInterceptFileChooserDialog', { enabled: true });
    const chooser = tab.waitForEvent('Page.fileChooserOpened');
    await tab.clickItem('plan/open');
    const { backendNodeId } = await chooser;
    assert.equal(await tab.evaluate('document.getElementById("open-file").accept'), '.csv', 'the chooser offers plans');
    await tab.send('DOM.setFileInputFiles', { files: [path.join(scratch, 'plan.csv')], backendNodeId });
    await waitForTitle(tab, 'plan.csv \u2014 Cidrova');
    await tab.rect('text:Campus Berlin');
    await addCameras(tab);
    await waitForTitle(tab, '*plan.csv \u2014 Cidrova');

    // Save: the plan's bytes, as the desktop writes them, named after it.
    const saved = await download(() => tab.clickItem('plan/save'));
    assert.equal(saved.name, 'plan.csv');
    assert.ok(saved.bytes.equals(edited), `the saved plan differs from cidrova-cli's:\n${saved.bytes}\n---\n${edited}`);
    await waitForTitle(tab, 'plan.csv \u2014 Cidrova');

    // Save As: the page's dialog asks for the name, and the plan goes by it.
    await tab.clickItem('plan/save_as');
    await waitUntil(() => tab.evaluate('document.getElementById("save-dialog").open'), 'the save dialog');
    assert.equal(await tab.evaluate('document.getElementById("save-name").value'), 'plan.csv');
    assert.equal(await tab.evaluate('document.getElementById("save-confirm").textContent'), 'Save');
    await tab.evaluate('document.getElementById("save-name").value = "berlin.csv"');
    const renamed = await download(() => tab.evaluate('document.getElementById("save-confirm").click()'));
    assert.equal(renamed.name, 'berlin.csv');
    assert.ok(renamed.bytes.equals(edited));
    await waitForTitle(tab, 'berlin.csv \u2014 Cidrova');
    await closeTab(tab);
  });

  it('writes Save back to the file opened or saved, through the File System Access API', async () => {
    const tab = await planTab(site.url, true);
    const before = downloaded.length;
    await openPicked(tab);
    const [[kind, options]] = await tab.evaluate('window.cidrovaPickerCalls');
    assert.equal(kind, 'open');
    assert.deepEqual(options.types, [{ description: 'Address plans (CSV)', accept: { 'text/csv': ['.csv'] } }]);

    // Save writes the opened file itself, with the desktop's bytes.
    await addCameras(tab);
    await tab.clickItem('plan/save');
    await waitUntil(async () => (await fileOf(tab, 'plan.csv'))?.equals(edited), 'plan.csv written back');
    await waitForTitle(tab, 'plan.csv \u2014 Cidrova');

    // Save As picks another file; the next Save writes that one, and the
    // first stays as it was.
    await tab.evaluate('window.cidrovaSaveAs = "copy.csv"');
    await tab.clickItem('plan/save_as');
    await waitUntil(async () => (await fileOf(tab, 'copy.csv'))?.equals(edited), 'copy.csv written');
    await waitForTitle(tab, 'copy.csv \u2014 Cidrova');
    const [, saveOptions] = (await tab.evaluate('window.cidrovaPickerCalls'))[1];
    assert.equal(saveOptions.suggestedName, 'plan.csv');
    await tab.clickItem('plan/row/1');
    await tab.clickItem('plan/delete');
    await waitForTitle(tab, '*copy.csv \u2014 Cidrova');
    // Control+S: the plan's Save, which the browser does not take for
    // saving the page.
    await tab.evaluate('addEventListener("keydown", (e) => { if (e.code === "KeyS") window.cidrovaSaveKept = e.defaultPrevented; })');
    await tab.control('s');
    await waitUntil(async () => (await fileOf(tab, 'copy.csv'))?.equals(edited) === false, 'copy.csv written again');
    assert.equal(await tab.evaluate('window.cidrovaSaveKept'), true, 'Control+S kept from the browser');
    assert.ok((await fileOf(tab, 'plan.csv')).equals(edited), 'plan.csv as it was saved');
    await waitForTitle(tab, 'copy.csv \u2014 Cidrova');

    // The user refuses to let the page write: the plan stays unsaved, and
    // the page says why.
    await tab.evaluate('window.cidrovaRefuse = true');
    const kept = await fileOf(tab, 'copy.csv');
    await tab.clickItem('plan/undo');
    await tab.clickItem('plan/save');
    await tab.rect('text:Cannot save copy.csv: the browser did not write the file (no permission, or no file chosen); ' +
                   'the changes are kept here');
    await waitForTitle(tab, '*copy.csv \u2014 Cidrova');
    assert.ok((await fileOf(tab, 'copy.csv')).equals(kept), 'the file as it was');
    // Allowed the next time, the file gets the plan, and the autosave the
    // refusal left goes.
    await tab.evaluate('window.cidrovaRefuse = false');
    await tab.clickItem('plan/save');
    await waitUntil(async () => (await fileOf(tab, 'copy.csv'))?.equals(edited), 'copy.csv written once allowed');
    await waitForTitle(tab, 'copy.csv \u2014 Cidrova');
    assert.equal(downloaded.length, before, 'no download where the page writes files');
    const [name] = await tab.evaluate('Module.cidrova.keptFiles()');
    await waitUntil(async () => !(await tab.evaluate('Module.cidrova.keptFiles()'))[1].some((f) => f.tab === name),
      'no autosave left');
    await closeTab(tab);
  });

  it('offers the autosave back after a reload, asking first, and after a crash, but not while its tab is open', async () => {
    // Edited and reloaded at once: the page asks, and writes the autosave
    // on its way out. The first edit's autosave is written at once, the
    // second's only when the autosave's interval (5 s) is up, or when the
    // page goes.
    const tab = await planTab(site.url, true);
    await openPicked(tab);
    await addCameras(tab);
    await tab.clickItem('plan/row/0');
    await tab.clickItem('plan/add');
    const dialog = tab.waitForEvent('Page.javascriptDialogOpening');
    const loaded = tab.waitForEvent('Page.loadEventFired');
    const reloading = tab.send('Page.reload', {});
    assert.equal((await dialog).type, 'beforeunload', 'the browser asks before unsaved changes go');
    await tab.send('Page.handleJavaScriptDialog', { accept: true });
    await reloading;
    await loaded;
    await waitUntil(() => tab.evaluate('document.body.dataset.ready === "1"'), 'the first frame after the reload');
    await tab.evaluate('Module.cidrova.probe(true)');
    await tab.clickItem('prompt/restore');
    await waitForTitle(tab, '*plan.csv \u2014 Cidrova');
    // The restored plan has no file in this tab: Save asks where.
    await tab.evaluate('window.cidrovaSaveAs = "restored.csv"');
    await tab.clickItem('plan/save');
    await waitUntil(async () => (await fileOf(tab, 'restored.csv'))?.equals(twice), 'the restored plan saved');
    const [, options] = (await tab.evaluate('window.cidrovaPickerCalls')).at(-1);
    assert.equal(options.suggestedName, 'plan.csv');

    // Unsaved in one tab: another tab opened meanwhile leaves its autosave
    // alone; once the first crashed, a new tab offers it back.
    await addCameras(tab);  // the fields are new after the reload
    await tab.rect('text:10.20.0.128/26');
    const [name] = await tab.evaluate('Module.cidrova.keptFiles()');
    await waitUntil(async () => (await tab.evaluate('Module.cidrova.keptFiles()'))[1].some((f) => f.tab === name),
      'the autosave in the browser\'s storage');
    const other = await planTab(site.url, true);
    assert.ok((await other.evaluate('Module.cidrova.keptFiles()'))[1].some((f) => f.tab === name));
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await other.evaluate('Module.cidrova.probeRect("prompt")'), null, 'no prompt for a tab still open');
    await closeTab(other);
    const crashed = tab.waitForEvent('Inspector.targetCrashed');
    tab.send('Page.crash').catch(() => {});
    await crashed;
    await closeTab(tab);
    const after = await planTab(site.url, true);
    await after.clickItem('prompt/restore');
    await waitForTitle(after, '*plan.csv \u2014 Cidrova');
    await after.rect('text:10.20.0.128/26');
    await closeTab(after);
  });
  it('puts a plan into a link that opens in another tab as the same plan, and says when a link holds none', async () => {
    const tab = await planTab(site.url, true);
    await openPicked(tab);
    await addCameras(tab);
    await tab.evaluate('window.cidrovaSaveAs = "hq.csv"');
    await tab.clickItem('plan/save_as');
    await waitForTitle(tab, 'hq.csv \u2014 Cidrova');
    await tab.evaluate('navigator.clipboard.writeText("")');
    await tab.clickItem('plan/copy_link');
    await tab.rect('text:Link copied. The plan travels inside the link, after the #, which browsers never send to a ' +
                   'server.');
    let link = '';
    await waitUntil(async () => (link = await tab.evaluate('navigator.clipboard.readText()')) !== '', 'the link');
    assert.ok(link.startsWith(`${site.url}#plan=`), link);
    assert.ok(link.endsWith('&name=hq.csv'), link);
    // Only the address before "#" reaches the server.
    const asked = site.requests.length;

    const opened = await planTab(link, true);
    await waitForTitle(opened, 'hq.csv \u2014 Cidrova');
    assert.equal(await opened.evaluate('location.hash'), '', 'the plan leaves the address once open');
    assert.ok(site.requests.slice(asked).every((r) => !r.urlPath.includes('plan=')));
    await opened.rect('text:Campus Berlin');
    await opened.rect('text:Cameras');
    // The same plan, byte for byte: saved unchanged, where the user picks.
    await opened.evaluate('window.cidrovaSaveAs = "from-link.csv"');
    await opened.clickItem('plan/save');
    await waitUntil(async () => (await fileOf(opened, 'from-link.csv'))?.equals(edited), 'the linked plan saved');
    const [, options] = (await opened.evaluate('window.cidrovaPickerCalls')).at(-1);
    assert.equal(options.suggestedName, 'hq.csv');
    await closeTab(opened);

    const packed = new URL(link).hash.match(/plan=([^&]*)/)[1];
    const damaged = [
      // [fragment, the name the page gives, why]
      [`plan=${packed.slice(0, packed.length >> 1)}&name=cut.csv`, 'cut.csv', 'cut short in a chat program'],
      [`plan=${packed.slice(0, 8)}%25%25${packed.slice(8)}&name=mangled.csv`, 'mangled.csv', 'not base64url'],
      [`plan=&name=empty.csv`, 'empty.csv', 'nothing after plan='],
      [`plan=${packed.slice(0, 40)}`, 'plan.csv', 'no name either'],
    ];
    for (const [fragment, name, why] of damaged) {
      const broken = await planTab(`${site.url}#${fragment}`, true);
      await broken.rect(`text:Cannot open ${name}: the link is cut short or damaged`).catch((e) => {
        throw new Error(`${why}: ${e.message}`);
      });
      assert.equal(await title(broken), 'Cidrova', `${why}: no plan opened`);
      await closeTab(broken);
    }
    await closeTab(tab);
  });

  it('refuses a plan too big for a link, in the page\'s language', async () => {
    // Rows a few hundred bytes of deflate each cannot squeeze: names made
    // of pseudo-random letters.
    let seed = 1;
    const letters = () => Array.from({ length: 24 }, () => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return String.fromCharCode(97 + (seed >> 16) % 26);
    }).join('');
    let big = 'prefix,name,description\n';
    for (let i = 0; i < 512; i++) big += `10.${i >> 8}.${i & 255}.0/24,${letters()},${letters()}\n`;
    fs.writeFileSync(path.join(scratch, 'big.csv'), big);
    const tab = await planTab(site.url, false, 'theme=Dark\\nip_version=V4\\ncalc_mode=Plan\\nlanguage=de');
    await tab.send('Page.setInterceptFileChooserDialog', { enabled: true });
    const chooser = tab.waitForEvent('Page.fileChooserOpened');
    await tab.clickItem('plan/open');
    await tab.send('DOM.setFileInputFiles', { files: [path.join(scratch, 'big.csv')], backendNodeId: (await chooser).backendNodeId });
    await waitForTitle(tab, 'big.csv \u2014 Cidrova');
    await tab.evaluate('navigator.clipboard.writeText("before")');
    await tab.clickItem('plan/copy_link');
    let sentence = null;
    await waitUntil(async () => (sentence = await tab.evaluate(
      'Module.cidrova.probeFind("text:Dieser Plan ist zu groß für einen Link")')) !== null, 'the refusal');
    const [, kib] = sentence.match(/^text:Dieser Plan ist zu groß für einen Link: Er bräuchte (\d+) KiB, ein Link fasst höchstens 8 KiB\. Den Plan speichern und stattdessen die Datei senden\.$/) || [];
    assert.ok(Number(kib) > 8, sentence);
    assert.equal(await tab.evaluate('navigator.clipboard.readText()'), 'before', 'nothing on the clipboard');
    await closeTab(tab);
  });
});
