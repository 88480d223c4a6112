// Serves the browser build on localhost (make serve-web), and the browser
// tests' pages. Only the page's own files are served (index.html, the
// script, the wasm, the font data, the icon and fonts/), never the build
// folder's other contents, and only to this machine.
//
//   node web/serve.mjs BUILD_DIR [PORT]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.otf': 'font/otf',
  '.ttf': 'font/ttf',
};
const SERVED = /^\/(index\.(html|js|wasm|data)|favicon\.png|fonts\/[a-z_-]+\.(otf|ttf))$/;

// A server for `root`; `onBody(urlPath, bytes)` hears of every file sent.
export function createServer(root, onBody = () => {}) {
  return http.createServer((request, response) => {
    let urlPath = new URL(request.url, 'http://localhost').pathname;
    if (urlPath === '/') urlPath = '/index.html';
    if (request.method !== 'GET' || !SERVED.test(urlPath)) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    fs.readFile(path.join(root, urlPath), (error, body) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(urlPath)],
        'Content-Length': body.length,
        'Cache-Control': 'no-cache',
      });
      response.end(body);
      onBody(urlPath, body.length);
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = process.argv[2];
  const port = Number(process.argv[3] || 8000);
  if (!root || !fs.existsSync(path.join(root, 'index.html'))) {
    console.error('usage: node web/serve.mjs BUILD_DIR [PORT]   (BUILD_DIR holds index.html: make web)');
    process.exit(2);
  }
  createServer(root).listen(port, '127.0.0.1', () => {
    console.log(`Cidrova is served on http://localhost:${port}/ (Control+C stops)`);
  });
}
