// What the browser journeys share: the page served on localhost, Chromium launched with a fake camera, waits
// on the page's own state and console lines, taps on nodes, and reading a PNG's pixels.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const { chromium } = require(process.env.KIVO_PLAYWRIGHT || 'playwright-core');

// Generous: a loaded two-core machine starting the page in a software WebGL.
const kStartLimit = 180000;
const kStepLimit = 60000;

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
  '.png': 'image/png', '.data': 'application/octet-stream', '.css': 'text/css'
};

// Serves `folder` on 127.0.0.1 at a free port (a secure context, so the page gets its cameras).
function serve(folder) {
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(request.url.split('?')[0].split('#')[0]);
    const file = path.join(folder, url === '/' ? 'index.html' : url);
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store'
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

// One journey's browser: Chromium showing `camera` (a .y4m file) as every camera, the camera allowed unless
// `refuseCamera`, the page's storage kept in `profile` across launches, at a phone's size by default.
class Journey {
  constructor(options) {
    this.options = options;
    this.lines = [];
    this.downloads = [];
  }

  async start() {
    const o = this.options;
    const args = ['--use-fake-device-for-media-stream', '--autoplay-policy=no-user-gesture-required',
                  '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
    if (o.camera) args.push(`--use-file-for-fake-video-capture=${o.camera}`);
    this.context = await chromium.launchPersistentContext(o.profile, {
      executablePath: o.chromium,
      headless: true,
      args,
      viewport: o.viewport || { width: 360, height: 640 },
      deviceScaleFactor: o.scale || 3,
      acceptDownloads: true,
      permissions: o.refuseCamera ? [] : ['camera'],
      timeout: kStartLimit
    });
    this.page = this.context.pages()[0] || await this.context.newPage();
    this.page.on('console', (message) => this.lines.push(message.text()));
    this.page.on('pageerror', (error) => this.lines.push('page error: ' + error.message));
    this.page.on('download', (download) => this.downloads.push(download));
    return this.page;
  }

  async open(url) {
    await this.page.goto(url, { timeout: kStartLimit });
    await this.waitForProgram();
  }

  // The program runs and answers the test hooks (before its start they throw).
  waitForProgram() {
    return this.waitFor('the program to answer the page\'s test hooks', () => {
      try {
        return !!window.kivo.state().screen;
      } catch (error) {
        return false;
      }
    }, kStartLimit);
  }

  async close() {
    if (this.context) await this.context.close();
  }

  state() {
    return this.page.evaluate(() => window.kivo.state());
  }

  // What the page showed when a wait ran out: its state and its last console lines.
  async seen() {
    let state = 'no state';
    try {
      state = JSON.stringify(await this.state());
    } catch (error) {
      state = 'no state (' + error.message.split('\n')[0] + ')';
    }
    return `state ${state}; last console lines:\n    ` + this.lines.slice(-12).join('\n    ');
  }

  async waitFor(what, predicate, limit = kStepLimit, argument = undefined) {
    try {
      await this.page.waitForFunction(predicate, argument, { timeout: limit, polling: 100 });
    } catch (error) {
      throw new Error(`waited ${limit / 1000} s for ${what}; ${await this.seen()}`);
    }
  }

  waitForScreen(name, limit = kStartLimit) {
    return this.waitFor(`screen ${name}`, (n) => window.kivo.state().screen === n, limit, name);
  }

  // A node shown: its path among the active panels, or a rectangle of some size where it is drawn.
  waitForShown(nodePath, limit = kStepLimit) {
    return this.waitFor(`${nodePath} shown`, (p) => {
      const panels = window.kivo.state().activePanels || [];
      if (panels.includes(p)) return true;
      const r = window.kivo.nodeRect(p);
      return !!r && r.width > 0 && r.height > 0;
    }, limit, nodePath);
  }

  waitForHidden(nodePath, limit = kStepLimit) {
    return this.waitFor(`${nodePath} hidden`, (p) => !window.kivo.nodeRect(p), limit, nodePath);
  }

  // A console line matching `pattern` after the first `since` lines.
  async waitForLine(pattern, limit = kStepLimit, since = 0) {
    const giveUp = Date.now() + limit;
    for (;;) {
      const index = this.lines.findIndex((line, i) => i >= since && pattern.test(line));
      if (index >= 0) return this.lines[index];
      if (Date.now() > giveUp) throw new Error(`waited ${limit / 1000} s for a console line ${pattern}; ` +
                                               await this.seen());
      await this.page.waitForTimeout(100);
    }
  }

  // The frames the page has drawn so far.
  async frame() {
    return (await this.state()).frame;
  }

  // Waits until the page has drawn `count` more frames.
  async frames(count) {
    const from = await this.frame();
    await this.waitFor(`${count} frames`, (f) => window.kivo.state().frame >= f, kStepLimit, from + count);
  }

  // A grid's cells are placed by their grid and may have no size of their own, only a centre.
  async rect(nodePath) {
    const r = await this.page.evaluate((p) => window.kivo.nodeRect(p), nodePath);
    if (!r) throw new Error(`${nodePath} has no place on the page; ${await this.seen()}`);
    return r;
  }

  // A finger (the mouse) pressed at the node's centre and lifted a frame later.
  async tap(nodePath) {
    const r = await this.rect(nodePath);
    await this.tapAt(r.x + r.width / 2, r.y + r.height / 2);
  }

  async tapAt(x, y) {
    await this.page.mouse.move(x, y);
    await this.page.mouse.down();
    await this.frames(2);
    await this.page.mouse.up();
    await this.frames(2);
  }

  // A drag in CSS pixels, a step every frame.
  async drag(from, to, steps = 12) {
    await this.page.mouse.move(from.x, from.y);
    await this.page.mouse.down();
    await this.frames(1);
    for (let i = 1; i <= steps; ++i) {
      await this.page.mouse.move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      await this.frames(1);
    }
    await this.page.mouse.up();
    await this.frames(2);
  }

  async screenshot(file) {
    await this.page.screenshot({ path: file });
    return readPng(fs.readFileSync(file));
  }
}

// A PNG's pixels as RGBA rows (8 bits a channel, grey, RGB or RGBA, without interlacing: what Chromium's
// screenshots and the program's writer give).
function readPng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('ascii', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('PNG: only 8-bit, not interlaced');
      channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[body[9]];
      if (!channels) throw new Error('PNG: colour type ' + body[9]);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      const s = x * channels, d = (y * width + x) * 4;
      const grey = channels <= 2;
      rgba[d] = line[s];
      rgba[d + 1] = grey ? line[s] : line[s + 1];
      rgba[d + 2] = grey ? line[s] : line[s + 2];
      rgba[d + 3] = channels === 4 ? line[s + 3] : channels === 2 ? line[s + 1] : 255;
    }
    previous = line;
  }
  return { width, height, rgba };
}

// The mean colour of the pixels in a rectangle (x, y from the top-left, in the picture's pixels).
function meanColour(picture, x, y, width, height) {
  const sum = [0, 0, 0];
  let n = 0;
  for (let row = Math.max(0, Math.round(y)); row < Math.min(picture.height, Math.round(y + height)); ++row)
    for (let col = Math.max(0, Math.round(x)); col < Math.min(picture.width, Math.round(x + width)); ++col) {
      const d = (row * picture.width + col) * 4;
      for (let c = 0; c < 3; ++c) sum[c] += picture.rgba[d + c];
      ++n;
    }
  return sum.map((s) => (n ? s / n : 0));
}

// The spread of the pixels in a rectangle: the mean of the three channels' standard deviations. A picture
// drawn dimmed, half see-through over a plain background, loses most of it.
function spread(picture, x, y, width, height) {
  const sum = [0, 0, 0], squares = [0, 0, 0];
  let n = 0;
  for (let row = Math.max(0, Math.round(y)); row < Math.min(picture.height, Math.round(y + height)); ++row)
    for (let col = Math.max(0, Math.round(x)); col < Math.min(picture.width, Math.round(x + width)); ++col) {
      const d = (row * picture.width + col) * 4;
      for (let c = 0; c < 3; ++c) {
        sum[c] += picture.rgba[d + c];
        squares[c] += picture.rgba[d + c] * picture.rgba[d + c];
      }
      ++n;
    }
  if (!n) return 0;
  return sum.reduce((total, s, c) => total + Math.sqrt(Math.max(0, squares[c] / n - (s / n) * (s / n))), 0) / 3;
}

function hex(colour) {
  return colour.map((c) => Math.round(c).toString(16).padStart(2, '0')).join('').toUpperCase();
}

// Within `tolerance` of RRGGBB on every channel.
function near(colour, rrggbb, tolerance) {
  const want = [0, 2, 4].map((i) => parseInt(rrggbb.substr(i, 2), 16));
  return want.every((w, i) => Math.abs(colour[i] - w) <= tolerance);
}

// How many pixels lie within `tolerance` of RRGGBB on every channel.
function countNear(picture, rrggbb, tolerance) {
  const want = [0, 2, 4].map((i) => parseInt(rrggbb.substr(i, 2), 16));
  let count = 0;
  for (let d = 0; d < picture.rgba.length; d += 4)
    if (want.every((w, i) => Math.abs(picture.rgba[d + i] - w) <= tolerance)) ++count;
  return count;
}

// How many pixels are green first: green above both red and blue by `margin`, whatever the light on them.
function countGreen(picture, margin) {
  let count = 0;
  for (let d = 0; d < picture.rgba.length; d += 4) {
    const r = picture.rgba[d], g = picture.rgba[d + 1], b = picture.rgba[d + 2];
    if (g - r >= margin && g - b >= margin) ++count;
  }
  return count;
}

// The share of the picture's pixels that are black (every channel under 8): what a drawing that does not
// fill the page leaves.
function blackShare(picture) {
  let count = 0;
  for (let d = 0; d < picture.rgba.length; d += 4)
    if (picture.rgba[d] < 8 && picture.rgba[d + 1] < 8 && picture.rgba[d + 2] < 8) ++count;
  return count / (picture.width * picture.height);
}

module.exports = { serve, Journey, readPng, meanColour, spread, hex, near, countNear, countGreen, blackShare, kStartLimit, kStepLimit };
