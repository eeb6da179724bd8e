// Opens the web page in headless Chromium and reports what it shows, through the DevTools protocol
// (node --experimental-websocket; no npm package):
//   node --experimental-websocket scripts/web-look.mjs URL [--size WxH] [--scale R] [--wait JS]
//        [--timeout S] [--throttle KB/S] [--eval JS | --click NODE | --then-wait JS | --shot FILE.png]...
// --wait polls a JavaScript condition in the page (default: the main menu's home panel is visible) and
// fails with the page's last state after the time-out. Then the steps, in order: --eval prints a value
// (a promise is awaited), --click presses and releases the mouse at the centre of a node
// (window.kivo.nodeRect), --then-wait polls another condition, --shot writes the page as a PNG. The page's
// console lines go to standard error. --throttle limits downloads to that many kilobytes a second once the
// first wait is over (a phone's network, to see a package's progress).
import { spawn } from 'node:child_process';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const args = process.argv.slice(2);
const url = args.shift();
let size = [390, 844], scale = 1, wait = "kivo.state().activePanels.includes('Home')", timeout = 120, throttle = 0;
const steps = [];
while (args.length) {
  const a = args.shift(), v = args.shift();
  if (a === '--size') size = v.split('x').map(Number);
  else if (a === '--scale') scale = Number(v);
  else if (a === '--wait') wait = v;
  else if (a === '--timeout') timeout = Number(v);
  else if (a === '--throttle') throttle = Number(v);
  else if (['--eval', '--click', '--then-wait', '--shot'].includes(a)) steps.push([a, v]);
  else { console.error(`web-look: unknown argument ${a}`); process.exit(2); }
}

const port = 9300 + Math.floor(Math.random() * 500);
const browser = spawn(process.env.CHROMIUM || 'chromium', [
  '--headless=new', '--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  `--remote-debugging-port=${port}`, `--user-data-dir=${mkdtempSync(join(tmpdir(), 'kivo-web-look-'))}`,
  `--window-size=${size[0]},${size[1]}`, 'about:blank'], { stdio: 'ignore' });
const fail = (message) => { console.error(`web-look: ${message}`); browser.kill(); process.exit(1); };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let target = null;
for (let i = 0; i < 100 && !target; ++i) {
  await sleep(100);
  try {
    const list = await (await fetch(`http://127.0.0.1:${port}/json`)).json();
    target = list.find((t) => t.type === 'page');
  } catch { /* not up yet */ }
}
if (!target) fail('chromium did not start');

const ws = new WebSocket(target.webSocketDebuggerUrl);
await new Promise((r) => ws.addEventListener('open', r));
let nextId = 1;
const pending = new Map();
ws.addEventListener('message', (event) => {
  const m = JSON.parse(event.data);
  if (m.id && pending.has(m.id)) { pending.get(m.id)(m); pending.delete(m.id); }
  if (m.method === 'Runtime.consoleAPICalled')
    console.error(`page ${m.params.type}: ${m.params.args.map((x) => x.value ?? x.description).join(' ')}`);
  if (m.method === 'Runtime.exceptionThrown') console.error(`page exception: ${m.params.exceptionDetails.exception?.description}`);
});
const send = (method, params = {}) => new Promise((r) => { const id = nextId++; pending.set(id, r); ws.send(JSON.stringify({ id, method, params })); });
const evaluate = async (expression) => {
  const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.result?.exceptionDetails) throw new Error(r.result.exceptionDetails.exception?.description || 'exception');
  return r.result?.result?.value;
};

await send('Runtime.enable');
await send('Page.enable');
await send('Emulation.setDeviceMetricsOverride', { width: size[0], height: size[1], deviceScaleFactor: scale, mobile: scale > 1 });
await send('Page.navigate', { url });
async function waitFor(condition) {
  const start = Date.now();
  let last = null;
  for (;;) {
    try {
      if (await evaluate(`(() => { try { return !!(${condition}); } catch (e) { return false; } })()`)) break;
      last = await evaluate('window.kivo && window.Module && Module.calledRun ? JSON.stringify(kivo.state()) : "not started"');
    } catch (e) { last = String(e); }
    if (Date.now() - start > timeout * 1000) fail(`waited ${timeout} s for ${condition}; the page's state: ${last}`);
    await sleep(250);
  }
  console.log(`web-look: ${condition} after ${((Date.now() - start) / 1000).toFixed(1)} s`);
}
await waitFor(wait);
if (throttle) {
  await send('Network.enable');
  await send('Network.emulateNetworkConditions',
    { offline: false, latency: 50, downloadThroughput: throttle * 1024, uploadThroughput: throttle * 1024 });
}
for (const [kind, value] of steps) {
  if (kind === '--eval') console.log(`${value} = ${JSON.stringify(await evaluate(value))}`);
  if (kind === '--then-wait') await waitFor(value);
  if (kind === '--click') {
    const r = await evaluate(`kivo.nodeRect(${JSON.stringify(value)})`);
    if (!r) fail(`no node ${value} on the screen`);
    const x = r.x + r.width / 2, y = r.y + r.height / 2;
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased'])
      await send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    console.log(`web-look: clicked ${value} at ${x.toFixed(0)}, ${y.toFixed(0)}`);
  }
  if (kind === '--shot') {
    const r = await send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(value, Buffer.from(r.result.data, 'base64'));
    console.log(`web-look: wrote ${value}`);
  }
}
browser.kill();
process.exit(0);
