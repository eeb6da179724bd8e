// The page around the program (index.html): it checks for WebGL2, turns the page address's options into
// the program's command line, keeps the program's home folder in the browser's storage (IDBFS), loads the
// content packages (the first screen's before the start, a scan screen's when it opens, with its progress
// on the page), exports and imports the save file, and offers the test hooks window.kivo.state() and
// window.kivo.nodeRect(path) (docs/web.md).
'use strict';
(function () {
  const home = '/home/web_user';
  const dataFolder = home + '/.local/share/kivo';
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const bar = document.getElementById('progress');

  function show(text, failed) {
    status.textContent = text;
    status.hidden = !text;
    status.className = failed ? 'failed' : '';
  }

  // The options of the page address, "#screen=KivoScanMarker&language=en": each NAME=VALUE is --NAME VALUE,
  // a NAME alone is --NAME, as the desktop program takes them; KIVO_* names set that environment variable
  // (KIVO_FRAME_TIMES=1: where a frame's time went, on the console when a timed run ends).
  const environment = {};
  function argumentsFromAddress() {
    const args = ['--content', '/content'];
    let size = false;
    for (const part of location.hash.replace(/^#/, '').split('&')) {
      if (!part) continue;
      const eq = part.indexOf('=');
      const name = decodeURIComponent(eq < 0 ? part : part.slice(0, eq));
      if (name.startsWith('KIVO_')) {
        environment[name] = eq < 0 ? '1' : decodeURIComponent(part.slice(eq + 1));
        continue;
      }
      args.push('--' + name);
      if (eq >= 0) args.push(decodeURIComponent(part.slice(eq + 1)));
      size = size || name === 'size';
    }
    // The screen is the canvas in device pixels, at most 1920 on its long side; the screens are a phone's,
    // upright, so a wide window (a desktop browser's) shows a 9:16 screen between bars.
    if (!size) {
      const ratio = window.devicePixelRatio || 1;
      let w = canvas.clientWidth * ratio, h = canvas.clientHeight * ratio;
      if (w > h * 3 / 4) w = h * 9 / 16;
      const scale = Math.min(1, 1920 / Math.max(w, h));
      args.push('--size', Math.round(w * scale) + 'x' + Math.round(h * scale));
    }
    return args;
  }

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.round(canvas.clientWidth * ratio);
    canvas.height = Math.round(canvas.clientHeight * ratio);
  }

  // A failure inside the program ends it: the page says so, and the console has where it happened.
  window.addEventListener('error', event => {
    console.error('kivo: ' + event.message + (event.error && event.error.stack ? '\n' + event.error.stack : ''));
    show('Kivo stopped: ' + event.message + '. Reload the page to start again.', true);
  });

  if (!document.createElement('canvas').getContext('webgl2')) {
    show('Kivo needs WebGL2, which this browser does not offer (or has switched off). ' +
         'Try a current Chrome, Firefox or Safari, or switch on hardware acceleration.', true);
    return;
  }
  fitCanvas();
  window.addEventListener('resize', fitCanvas);

  // The content packages: the first screen's (everything but the recognition data) before the start; each
  // scan screen's, and face mode's landmark model, when that screen opens. A scan screen on the demo feed
  // (no camera named, or demo) also needs its prints, which the feed lays on its table.
  const packageOf = { KivoScanMarker: 'cards', KivoScanTatoo: 'tattoos', KivoFotoFaceAR: 'face' };
  const screenTitle = { KivoScanMarker: 'the card scanner', KivoScanTatoo: 'the tattoo scanner', KivoFotoFaceAR: 'face mode' };
  function packagesOf(screen) {
    const name = packageOf[screen];
    if (!name || !listed.packages.includes(name)) return [];
    const camera = Module.arguments[Module.arguments.indexOf('--camera') + 1];
    const demo = !Module.arguments.includes('--camera') || /^demo/.test(camera);
    const prints = name + '-prints';
    return demo && name !== 'face' && listed.packages.includes(prints) ? [name, prints] : [name];
  }
  const packages = {};  // name: 'loading' | 'ready'
  // packages.json (written by scripts/web.sh): {"packages": [names], "faceModel": path or null}.
  let listed = { packages: [], faceModel: null };

  function loadPackage(name) {
    packages[name] = 'loading';
    const script = document.createElement('script');
    script.src = 'kivo-' + name + '.js';
    script.onerror = () => show('Could not load kivo-' + name + '.js: check the connection and reload.', true);
    document.body.appendChild(script);
  }

  let syncing = false, again = false;
  function writeStorage() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, error => {
      syncing = false;
      if (error) console.error('kivo: the browser storage could not be written: ' + error);
      if (again) { again = false; writeStorage(); }
    });
  }

  const Module = window.Module = {
    canvas: canvas,
    print: text => console.log(text),
    printErr: text => (/^error: /.test(text) ? console.error : /^warning: /.test(text) ? console.warn : console.log)(text),
    setStatus: text => {
      // file_packager reports "Downloading data... (done/total)".
      const m = /\((\d+)\/(\d+)\)/.exec(text || '');
      bar.hidden = !m;
      if (m) bar.value = Number(m[1]) / Math.max(1, Number(m[2]));
      if (text && !m) show(text);
    },
    preRun: [() => {
      Object.assign(ENV, environment);
      FS.mkdirTree(home);
      FS.mount(IDBFS, {}, home);
      Module.addRunDependency('kivo-storage');
      FS.syncfs(true, error => {
        if (error) console.error('kivo: the browser storage could not be read: ' + error);
        Module.removeRunDependency('kivo-storage');
      });
    }],
    onRuntimeInitialized: () => show(''),
    // A package's script holds a run dependency until its files are in place.
    monitorRunDependencies: left => {
      if (left) return;
      for (const name in packages) if (packages[name] === 'loading') packages[name] = 'ready';
      if (Module.calledRun) { show(''); bar.hidden = true; }
    },
    kivoStorageChanged: () => setTimeout(writeStorage, 0),
    // Asked by the program before it changes to a screen: 1 when that screen's data is here.
    kivoPackageReady: screen => {
      const names = packagesOf(screen);
      if (names.every(name => packages[name] === 'ready')) return 1;
      for (const name of names) if (!packages[name]) { show('Loading ' + screenTitle[screen] + '...'); loadPackage(name); }
      return 0;
    },
    kivoRunEnded: code => console.log('kivo: the run ended with ' + code),
  };

  window.kivo = {
    state: () => JSON.parse(Module.UTF8ToString(Module._kivo_state_json())),
    // The node's rectangle in CSS pixels of the page, {x, y, width, height} from its top-left corner.
    nodeRect: path => {
      const text = Module.ccall('kivo_node_rect_json', 'number', ['string'], [path]);
      const r = JSON.parse(Module.UTF8ToString(text));
      if (!r) return null;
      const box = canvas.getBoundingClientRect();
      const scale = Math.min(box.width / r.screenWidth, box.height / r.screenHeight);
      const left = box.left + (box.width - r.screenWidth * scale) / 2;
      const top = box.top + (box.height - r.screenHeight * scale) / 2;
      return { x: left + r.x * scale, y: top + (r.screenHeight - r.y - r.height) * scale,
               width: r.width * scale, height: r.height * scale };
    },
    packages: () => Object.assign({}, packages),
  };

  // The save file out of and into the browser's storage: the same bytes as the desktop's save.dat (the
  // demo feed's collection, demo-save.dat, when there is no real one yet).
  document.getElementById('export').addEventListener('click', () => {
    let bytes = null, name = null;
    for (const candidate of ['save.dat', 'demo-save.dat']) {
      try { bytes = FS.readFile(dataFolder + '/' + candidate); name = candidate; break; } catch (e) { /* none */ }
    }
    if (!bytes) { show('There is no collection to export yet.', true); return; }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
  document.getElementById('import').addEventListener('change', event => {
    const file = event.target.files[0];
    if (!file) return;
    file.arrayBuffer().then(buffer => {
      FS.mkdirTree(dataFolder);
      FS.writeFile(dataFolder + '/save.dat', new Uint8Array(buffer));
      FS.syncfs(false, error => {
        if (error) { show('The imported file could not be stored: ' + error, true); return; }
        location.reload();  // the program reads its collection at the start
      });
    });
  });

  // The first screen's package, the package of the screen the address starts on, then the program.
  function start() {
    Module.arguments = argumentsFromAddress();
    if (listed.faceModel && !Module.arguments.includes('--face-model'))
      Module.arguments.push('--face-model', listed.faceModel);
    // The browser's cameras, unless the address names others (a still picture in the page's files).
    if (!Module.arguments.includes('--camera')) Module.arguments.push('--camera', 'web:rear');
    if (!Module.arguments.includes('--face-camera')) Module.arguments.push('--face-camera', 'web:front');
    const scripts = ['kivo-first.js'];
    if (Module.arguments.includes('--screen'))
      for (const name of packagesOf(Module.arguments[Module.arguments.indexOf('--screen') + 1])) {
        packages[name] = 'loading';
        scripts.push('kivo-' + name + '.js');
      }
    scripts.push('kivo.js');
    const next = () => {
      const script = document.createElement('script');
      script.src = scripts.shift();
      script.onload = () => { if (scripts.length) next(); };
      script.onerror = () => show('Could not load ' + script.src + ': check the connection and reload.', true);
      document.body.appendChild(script);
    };
    next();
  }
  fetch('packages.json').then(r => r.json()).then(list => { listed = list; start(); }, start);
})();
