// Runs the browser journeys: node run.js PAGE_FOLDER FAKES_FOLDER SHOTS_FOLDER [NAME_PART]. Prints a line per
// journey and then "N passed, N failed"; exits 1 on a failure.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, Journey } = require('./lib');
const journeys = require('./journeys');

async function main() {
  const [page, fakes, shots, only] = process.argv.slice(2).map((a, i) => (i < 3 ? path.resolve(a) : a));
  if (!page || !fs.existsSync(path.join(page, 'index.html'))) {
    console.error(`run.js: no page at ${page}/index.html`);
    process.exit(2);
  }
  fs.mkdirSync(shots, { recursive: true });
  const { server, url } = await serve(page);
  const chromium = process.env.KIVO_CHROMIUM || '/usr/bin/chromium';
  let passed = 0, failed = 0;
  for (const [name, play] of journeys) {
    if (only && !name.includes(only)) continue;
    const slug = name.replace(/[^a-z0-9]+/gi, '-').replace(/^-|-$/g, '').toLowerCase();
    const opened = [];
    const run = {
      url,
      fake: (file) => path.join(fakes, file),
      shot: (file) => path.join(shots, file),
      // A browser of the journey's own; its storage is fresh unless another's profile is given.
      journey: async (options) => {
        const j = new Journey({ chromium, viewport: { width: 360, height: 640 }, ...options,
                                profile: options.profile || fs.mkdtempSync(path.join(os.tmpdir(), 'kivo-web-')) });
        opened.push(j);
        await j.start();
        return j;
      },
      expectNoPageErrors: (j) => {
        const errors = j.lines.filter((line) => line.startsWith('page error:'));
        if (errors.length) throw new Error('the page threw: ' + errors.join('; '));
      }
    };
    const started = Date.now();
    try {
      await play(run);
      ++passed;
      console.log(`passed: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (error) {
      ++failed;
      console.log(`FAILED: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s): ${error.message}`);
      for (const j of opened)
        if (j.page) await j.page.screenshot({ path: run.shot(`${slug}-failed.png`) }).catch(() => {});
    }
    for (const j of opened) {
      await j.close().catch(() => {});
      fs.rmSync(j.options.profile, { recursive: true, force: true });
    }
  }
  server.close();
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.error('run.js: ' + error.stack);
  process.exit(2);
});
