// The browser build end to end in headless Chromium, as a user meets it:
// the page draws its first frame, a network typed into the calculator is
// calculated, Control+5 switches page, the theme and page survive a reload,
// a list loaded through the browser's file chooser is summarised and
// exported as a download whose bytes are the desktop export's, the fonts of
// Thai and Japanese arrive only when chosen, and nothing is logged as an
// error. Screens are checked by pixels, as the desktop smoke test does.
//
//   node --test web/tests/browser_test.mjs   with CIDROVA_WEB_BUILD (the
//   build folder of `make web`) and CIDROVA_CLI (cidrova-cli, whose export
//   formats are the window's)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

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
    await page.clickItem('calculator/prefix');
    await page.control('a');
    await page.type('26');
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
    await page.clickItem('calculator/address');
    await page.control('a');
    await page.type('10.0.0.9');
    await page.clickItem('calculator/prefix');
    await page.control('a');
    await page.type('24');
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
    await page.clickItem('toolbar/lang');
    await page.clickItem('lang:en');
  });

  it('works on every page, in both themes, in English, Japanese and Thai', async () => {
    // The first blocks of the subnet map and the overlap bars, by index.
    const CATEGORY = ['4E79A7', 'F28E2B', 'E15759', '76B7B2'];
    // How much of a rectangle of the screen is within a shade of a colour.
    const share = (shot, colour, [x0, y0, x1, y1]) =>
      shot.count(colour, Math.ceil(x0), Math.ceil(y0), Math.floor(x1), Math.floor(y1), 2) /
      ((Math.floor(x1) - Math.ceil(x0)) * (Math.floor(y1) - Math.ceil(y0)));
    // Replaces a field's text with what a user types.
    const fill = async (tab, field, text) => {
      await tab.clickItem(field);
      await tab.control('a');
      await tab.type(text);
    };
    const pages = [
      // [shortcut, what is typed, what the page then shows, by probes and pixels]
      ['1', async (tab) => {
        await fill(tab, 'calculator/address', '10.0.0.0');
        await fill(tab, 'calculator/prefix', '24');
        await fill(tab, 'calculator/split', '26');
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
        await fill(tab, 'vlsm/address', '192.168.1.0');
        await fill(tab, 'vlsm/prefix', '24');
        await fill(tab, 'vlsm/row/0/name', 'Sales');
        await fill(tab, 'vlsm/row/0/hosts', '50');
      }, async (tab) => {
        // The allocation: Sales in 192.168.1.0/26, and the Export button.
        await tab.rect('vlsm/export');
        await tab.rect('text:Sales');
        await tab.rect('text:/26');
      }],
      ['3', async (tab) => {
        await fill(tab, 'supernet/input', '192.168.0.0/24\n192.168.1.0/24');
      }, async (tab) => {
        await tab.rect('text:192.168.0.0/23');
        // Nothing else is green; the strokes of Japanese text are thin.
        await tab.waitForScreen((s) => s.count(SUCCESS, 0, 0, s.width, s.height, 30) >= 8, 'the green status line');
      }],
      ['5', async (tab) => {
        await fill(tab, 'overlap/input', '10.0.0.0/8\n10.128.0.0/9');
      }, async (tab) => {
        // The nested bars in the category colours, and the pair's table.
        const bars = [await tab.rect('overlap/bar/v4/0'), await tab.rect('overlap/bar/v4/1')];
        const shot = await tab.screenshot();
        bars.forEach((b, k) => assert.ok(share(shot, CATEGORY[k], b) > 0.3, `overlap bar ${k} in ${CATEGORY[k]}`));
        await tab.rect('overlap/export');
      }],
      ['7', async (tab) => {
        await fill(tab, 'sets/input_a', '10.0.0.0/16');
        await fill(tab, 'sets/input_b', '192.168.0.0/23');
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
    await mac.clickItem('calculator/prefix');
    await mac.command('a');
    await mac.type('24');
    // Command+V held for over a second, its keyup never sent: one paste,
    // not one per key repeat.
    await mac.evaluate('Module.cidrova.setClipboard("10.9.8.7")');
    await mac.clickItem('calculator/address');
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
