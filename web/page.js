// The page's side of Cidrova in the browser (the program's side is
// platform/web.cpp and shells/browser.cpp). Runs before the program
// starts, inside the emscripten module, so FS is the program's in-memory
// file system.
//
// Keyboard: the program claims Control with the digits of its page and
// address-family shortcuts (main row and keypad; it names them when it
// starts), which browsers would take for "go to tab N"; the other digits
// and every other browser shortcut (new tab, close, reload, find, zoom,
// address bar, Control+Tab) stay the browser's. Copy, cut and paste keep the browser's clipboard events.
// While the export dialog is open, keys go to it and not to the program.
// On a Mac, text editing takes Command, as Mac programs do (Command+A, C,
// V, X, Z); the program's own shortcuts stay on Control, since browsers
// there take Command with a digit for "go to tab N".
'use strict';

Module['cidrova'] = (function () {
  const page = {
    inputCount: 0,
    fontsArrived: 0,
    mac: /^(Mac|iPhone|iPad|iPod)/.test(navigator.platform),
  };
  const answers = [];   // "requester\tpath" lines the program takes each frame
  let clipboardText = '';
  let chooserCount = 0;
  let exportCount = 0;

  function byId(id) { return document.getElementById(id); }
  function dialogOpen() { const d = byId('save-dialog'); return d !== null && d.open; }
  function poke() { page.inputCount++; }

  // Strings for the program: allocated with malloc, freed by the program.
  function toProgram(text) {
    const size = lengthBytesUTF8(text) + 1;
    const at = _malloc(size);
    stringToUTF8(text, at, size);
    return at;
  }

  // [SECTION] Input: what wakes the frame loop, and the shortcuts

  const CLAIMED = new Set();
  page.claimShortcutDigits = function (digits) {
    CLAIMED.clear();
    for (const d of digits) {
      CLAIMED.add('Digit' + d);
      CLAIMED.add('Numpad' + d);
    }
  };
  function onKey(e) {
    poke();
    if (dialogOpen()) {
      // The dialog's own fields; GLFW listens on the window and would type
      // into the program behind it.
      e.stopImmediatePropagation();
      return;
    }
    if (e.type === 'keydown' && e.ctrlKey && !e.altKey && !e.metaKey && CLAIMED.has(e.code)) e.preventDefault();
    if (page.mac && e.type === 'keydown' && e.metaKey && !MODIFIERS.has(e.key)) releaseAfterPress(e.keyCode);
  }
  // Browsers on a Mac send no keyup for a key pressed while Command is held,
  // so the program would see Command+V held and paste again and again. Such
  // a key is let go as soon as its press is through: the program's key
  // deferral shows the press for a whole frame first, and a held key's
  // repeated presses each come through once.
  const MODIFIERS = new Set(['Meta', 'Control', 'Alt', 'Shift', 'CapsLock']);
  function releaseAfterPress(keyCode) {
    setTimeout(() => {
      if (GLFW.active && GLFW.active.domKeys[keyCode]) {
        GLFW.onKeyChanged(keyCode, 0);
        poke();
      }
    });
  }
  // Registered before GLFW's listeners (the program starts later), so these
  // run first.
  for (const type of ['keydown', 'keypress', 'keyup']) window.addEventListener(type, onKey, true);
  for (const type of ['mousedown', 'mouseup', 'mousemove', 'wheel', 'touchstart', 'touchmove', 'touchend',
                      'resize', 'focus', 'blur']) {
    window.addEventListener(type, poke, { capture: true, passive: true });
  }
  // The device pixel ratio changes with zoom and when the window moves to
  // another screen; the canvas follows on the next frame.
  function watchPixelRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
      poke();
      watchPixelRatio();
    }, { once: true });
  }
  watchPixelRatio();

  // [SECTION] Canvas

  page.canvasMetrics = function () {
    const canvas = Module['canvas'];
    const rect = canvas.getBoundingClientRect();
    return [rect.width, rect.height, window.devicePixelRatio || 1];
  };
  page.setCursor = function (cursor) { Module['canvas'].style.cursor = cursor; };
  page.firstFrame = function () {
    window.cidrovaFirstFrameMs = performance.now();
    const loading = byId('loading');
    if (loading) loading.remove();
    document.body.dataset.ready = '1';
  };
  // A message over the page when the program cannot start or has stopped;
  // the canvas behind it no longer answers.
  page.showFailure = function (message) {
    const loading = byId('loading');
    if (loading) loading.remove();
    let failure = byId('failure');
    if (!failure) {
      failure = document.createElement('div');
      failure.id = 'failure';
      failure.setAttribute('role', 'alert');
      document.body.append(failure);
    }
    failure.textContent = message;
  };
  // emscripten stops the program on a fault, and when memory runs out (a
  // page may have 2 GiB here): a failed allocation stops it at once rather
  // than hand the program a null pointer it would write through.
  Module['onAbort'] = function (what) {
    const text = String(what);
    if (/\bOOM\b|enlarge memory/.test(text)) {
      page.showFailure('Cidrova ran out of memory: a web page may use at most 2 GiB. ' +
                       'Reload the page to start again; your settings are kept.');
    } else if (document.body.dataset.ready === '1') {
      page.showFailure('Cidrova stopped because of an internal error (' + text + '). ' +
                       'Reload the page to start again; your settings are kept.');
    } else {
      page.showFailure('Cidrova could not start: ' + text);
    }
  };

  // [SECTION] Clipboard

  document.addEventListener('paste', (e) => {
    if (dialogOpen() || !e.clipboardData) return;
    clipboardText = e.clipboardData.getData('text/plain');
    e.preventDefault();
    poke();
  });
  page.setClipboard = function (text) {
    clipboardText = text;
    if (navigator.clipboard && navigator.clipboard.writeText) {
      // Refused without focus or permission: the program keeps its own copy.
      navigator.clipboard.writeText(text).catch(() => {});
    }
  };
  page.clipboard = function () { return toProgram(clipboardText); };

  // [SECTION] Settings in the browser's storage

  const SETTINGS_KEY = 'cidrova.ini';
  function storage() {
    try {
      return window.localStorage;  // throws where storage is blocked
    } catch (e) {
      return null;
    }
  }
  page.settingsToFile = function (path) {
    const store = storage();
    if (!store) return 0;
    try {
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      const text = store.getItem(SETTINGS_KEY);
      if (text !== null) FS.writeFile(path, text);
      return 1;
    } catch (e) {
      return 0;
    }
  };
  page.storeSettings = function (text) {
    const store = storage();
    try {
      if (store) store.setItem(SETTINGS_KEY, text);
    } catch (e) {
      // Full or refused: the choices live until the page closes, as on a
      // desktop whose settings file cannot be written.
    }
  };

  // The first of the browser's preferred languages, as a locale text.
  page.preferredLanguage = function () {
    const list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
    return toProgram(list[0] || '');
  };

  page.setPageLanguage = function (code, exportLabel) {
    document.documentElement.lang = code.replace('_', '-');
    byId('save-confirm').textContent = exportLabel;
  };

  // [SECTION] Fonts of a language's own script, fetched when chosen

  page.requestFont = function (file) {
    fetch('fonts/' + file)
      .then((response) => {
        if (!response.ok) throw new Error(response.statusText);
        return response.arrayBuffer();
      })
      .then((data) => {
        FS.mkdirTree('/fonts');
        FS.writeFile('/fonts/' + file, new Uint8Array(data));
        page.fontsArrived++;
        poke();
      })
      .catch((e) => console.warn(`Cidrova: the font ${file} could not be loaded (${e.message})`));
  };

  // [SECTION] Dialog answers

  page.takeAnswers = function () {
    if (answers.length === 0) return 0;
    const text = answers.join('\n');
    answers.length = 0;
    return toProgram(text);
  };
  function answer(requester, path) {
    answers.push(requester + '\t' + path);
    poke();
  }
  // A name the user typed, as one file name: no folders, no control
  // characters, never empty, "." or "..".
  function safeName(name, fallback) {
    let clean = name.replace(/[\u0000-\u001f\u007f/\\]/g, '_').trim();
    if (clean === '' || clean === '.' || clean === '..') clean = fallback;
    return clean;
  }

  // Load File: the browser's file chooser. The file is read into the
  // program's file system and answered on a later frame; files above the
  // program's limit are refused unread, as the desktop refuses them.
  page.openFile = function (requester, accept, maxBytes) {
    const input = byId('open-file');
    input.accept = accept;
    input.value = '';
    input.onchange = () => {
      const file = input.files && input.files[0];
      if (!file || file.size > maxBytes) return;
      file.arrayBuffer().then((data) => {
        const folder = '/chosen/' + (++chooserCount);
        FS.mkdirTree(folder);
        const path = folder + '/' + safeName(file.name, 'file');
        FS.writeFile(path, new Uint8Array(data));
        answer(requester, path);
      }).catch(() => {});  // unreadable: nothing changes, as on the desktop
    };
    input.click();
  };

  // Export: a small dialog for the file name, with one choice per format
  // that sets the name's extension; the file the program writes is handed
  // to the browser as a download of that name.
  let save = null;
  page.saveDialogBegin = function (requester, proposed) {
    save = { requester: requester, proposed: proposed, filters: [] };
  };
  page.saveDialogFilter = function (name, extension) { save.filters.push({ name: name, extension: extension }); };
  page.saveDialogShow = function () {
    const dialog = byId('save-dialog');
    const nameField = byId('save-name');
    const types = byId('save-types');
    const request = save;
    types.replaceChildren();
    nameField.value = request.proposed;
    const extensionOf = (name) => name.includes('.') ? name.substring(name.lastIndexOf('.') + 1).toLowerCase() : '';
    const syncChoice = () => {
      const ext = extensionOf(nameField.value);
      for (const radio of types.querySelectorAll('input')) radio.checked = radio.value === ext;
    };
    request.filters.forEach((filter, i) => {
      const label = document.createElement('label');
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = 'save-type';
      radio.value = filter.extension;
      radio.id = 'save-type-' + filter.extension;
      radio.addEventListener('change', () => {
        const name = nameField.value;
        const stem = name.includes('.') ? name.substring(0, name.lastIndexOf('.')) : name;
        nameField.value = (stem || 'export') + '.' + filter.extension;
      });
      label.append(radio, ` ${filter.name} (.${filter.extension})`);
      types.append(label);
    });
    nameField.oninput = syncChoice;
    syncChoice();
    dialog.onclose = () => {
      if (dialog.returnValue === 'save') {
        const folder = '/export/' + (++exportCount);
        FS.mkdirTree(folder);
        answer(request.requester, folder + '/' + safeName(nameField.value, request.proposed));
      }
      Module['canvas'].focus();
      poke();
    };
    dialog.returnValue = '';
    dialog.showModal();
    nameField.focus();
    const dot = nameField.value.lastIndexOf('.');
    nameField.setSelectionRange(0, dot > 0 ? dot : nameField.value.length);
  };

  page.download = function (path, name) {
    const data = FS.readFile(path);
    const type = name.toLowerCase().endsWith('.html') ? 'text/html' : name.toLowerCase().endsWith('.csv') ? 'text/csv' : 'application/octet-stream';
    const url = URL.createObjectURL(new Blob([data], { type: type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  };

  // [SECTION] For the browser tests (web/tests)

  // Named item rectangles of the last frame ([x0, y0, x1, y1] in CSS
  // pixels), once turned on.
  page.probe = function (on) {
    Module['_cidrova_probe'](on ? 1 : 0);
    poke();
  };
  page.probeRect = function (name) {
    const at = toProgram(name);
    const rect = UTF8ToString(Module['_cidrova_probe_rect'](at));
    _free(at);
    return rect ? rect.trim().split(' ').map(Number) : null;
  };
  // Characters of the current language's texts that no font has yet.
  page.missingGlyphs = function () { return Module['_cidrova_missing_glyphs'](); };

  return page;
})();
