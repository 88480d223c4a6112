// The browser build's start in headless Chromium: milliseconds from
// navigation to the program's first frame (performance.now() when it is on
// screen, so from the page's navigation start), and the bytes the English
// page transfers (HTML, script, wasm, font data, icon; uncompressed, as
// served). Each run is a fresh tab with the cache disabled.
//
//   node bench/web_first_frame.mjs [BUILD_DIR] [RUNS]   (after make web)
import { Browser, servePage } from '../web/tests/browser.mjs';

const buildDir = process.argv[2] || 'build-web';
const runs = Number(process.argv[3] || 11);

const site = await servePage(buildDir);
const browser = await Browser.launch();
const times = [];
let bytes = 0;
try {
  for (let i = 0; i < runs; i++) {
    const page = await browser.newPage(1000, 700);
    await page.send('Network.enable');
    await page.send('Network.setCacheDisabled', { cacheDisabled: true });
    site.requests.length = 0;
    times.push(await page.open(site.url));
    bytes = site.requests.reduce((sum, r) => sum + r.bytes, 0);
    await browser.send('Target.closeTarget', { targetId: (await page.send('Target.getTargetInfo')).targetInfo.targetId });
  }
} finally {
  await browser.close();
  site.close();
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`first frame after navigation: median ${median.toFixed(0)} ms over ${runs} runs ` +
            `(min ${times[0].toFixed(0)}, max ${times[times.length - 1].toFixed(0)})`);
console.log(`English page transferred: ${bytes} bytes (${(bytes / 1048576).toFixed(2)} MiB)`);
