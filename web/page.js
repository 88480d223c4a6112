// The page's side of Cidrova in the browser (the program's side is
// platform/web.cpp and shells/browser.cpp). Runs before the program
// starts, inside the emscripten module, so FS is the program's in-memory
// file system.
//
// Plans are the page's documents: opened through the File System Access
// pickers where the browser has them (Chromium), so that Save writes back
// to the file the user opened or saved, and otherwise through the file
// chooser, with Save and Save As handing the file over as a download. Their
// autosaves are kept in the browser's storage (IndexedDB), the copies of
// each tab its own, and offered back when the page opens again after a
// tab with unsaved changes closed or crashed; the browser asks before such
// a tab closes. A plan may also travel in a link: the page's address with
// the plan, compressed, in its fragment (#plan=…), which browsers never
// send to a server.
//
// Keyboard: the program claims Control with the digits of its page and
// address-family shortcuts (main row and keypad; it names them when it
// starts), which browsers would take for "go to tab N"; the other digits
// and every other browser shortcut (new tab, close, reload, find, zoom,
// address bar, Control+Tab) stay the browser's, but for Control+S and
// Control+O, the plan's Save and Open. Copy, cut and paste keep the
// browser's clipboard events.
// While the export dialog is open, keys go to it and not to the program.
// On a Mac, text editing takes Command, as Mac programs do (Command+A, C,
// V, X, Z); the program's own shortcuts stay on Control, since browsers
// there take Command with a digit for "go to tab N".
'use strict';
// Written for the minifier of Debian's emscripten (3.1.6), which reads no
// optional chaining (?.) and no ?? operator.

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
  let linkCount = 0;
  let exportLabel = 'Export';
  let saveLabel = 'Save';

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
  // The plan's Save (with Shift, Save As) and Open, which browsers would
  // take for saving the page and opening a file of their own. (Control+N,
  // the plan's New, browsers keep for a new window; the Plan page has a
  // button for it.)
  const PLAN_KEYS = new Set(['KeyS', 'KeyO']);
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
    if (e.type === 'keydown' && e.ctrlKey && !e.altKey && !e.metaKey && (CLAIMED.has(e.code) || PLAN_KEYS.has(e.code))) {
      e.preventDefault();
    }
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

  page.setPageLanguage = function (code, exportText, saveText) {
    document.documentElement.lang = code.replace('_', '-');
    exportLabel = exportText;
    saveLabel = saveText;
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

  // Load File and a plan's Open: the browser's file chooser, or for a plan
  // the File System Access picker, whose handle lets Save write the file
  // back. The file is read into the program's file system and answered on
  // a later frame; files above the program's limit are refused unread, as
  // the desktop refuses them.
  page.openFile = function (requester, accept, description, maxBytes, forDocument) {
    if (forDocument) documentDescription = description;
    if (forDocument && fileAccess()) {
      // Called while the click or key that asked is still the user's
      // gesture, which the picker needs; without one it refuses, and the
      // chooser (which needs one too) is tried.
      pick('showOpenFilePicker', { types: pickerTypes(accept, description), multiple: false }).then(async ([handle]) => {
        const file = await handle.getFile();
        if (file.size > maxBytes) return;
        const path = putDocument(DOCUMENTS, file.name, new Uint8Array(await file.arrayBuffer()), handle);
        answer(requester, path);
      }, (e) => {
        if (e.name !== 'AbortError') chooseFile(requester, accept, maxBytes, forDocument);
      }).catch(() => {});  // unreadable: nothing changes, as on the desktop
      return;
    }
    chooseFile(requester, accept, maxBytes, forDocument);
  };
  function chooseFile(requester, accept, maxBytes, forDocument) {
    const input = byId('open-file');
    input.accept = accept;
    input.value = '';
    input.onchange = () => {
      const file = input.files && input.files[0];
      if (!file || file.size > maxBytes) return;
      file.arrayBuffer().then((data) => {
        if (forDocument) {
          answer(requester, putDocument(DOCUMENTS, file.name, new Uint8Array(data), null));
          return;
        }
        const folder = '/chosen/' + (++chooserCount);
        FS.mkdirTree(folder);
        const path = folder + '/' + safeName(file.name, 'file');
        FS.writeFile(path, new Uint8Array(data));
        answer(requester, path);
      }).catch(() => {});  // unreadable: nothing changes, as on the desktop
    };
    input.click();
  }

  // Export: a small dialog for the file name, with one choice per format
  // that sets the name's extension; the file the program writes is handed
  // to the browser as a download of that name.
  //
  // A plan's Save As: the File System Access picker where there is one
  // (the file is written back through its handle), else the same dialog,
  // and the plan's file is handed over as a download each time it is saved.
  let save = null;
  page.saveDialogBegin = function (requester, proposed, forDocument) {
    save = { requester: requester, proposed: proposed, forDocument: forDocument, filters: [] };
  };
  page.saveDialogFilter = function (name, extension) { save.filters.push({ name: name, extension: extension }); };
  page.saveDialogShow = function () {
    const request = save;
    if (request.forDocument && request.filters.length > 0) documentDescription = request.filters[0].name;
    if (request.forDocument && fileAccess()) {
      const accept = request.filters.map((f) => '.' + f.extension).join(',');
      pick('showSaveFilePicker', { suggestedName: request.proposed,
                                   types: pickerTypes(accept, documentDescription) }).then((handle) => {
        // The program writes the file on a later frame; documentWritten
        // then finds this handle for it.
        const path = documentPath(DOCUMENTS, handle.name);
        handles.set(path, handle);
        answer(request.requester, path);
      }, (e) => {
        // Without the user's gesture the picker refuses: the page's own
        // dialog asks instead, and the plan becomes a download.
        if (e.name !== 'AbortError') showSaveDialog(request);
      });
      return;
    }
    showSaveDialog(request);
  };
  function showSaveDialog(request) {
    const dialog = byId('save-dialog');
    const nameField = byId('save-name');
    const types = byId('save-types');
    byId('save-confirm').textContent = request.forDocument ? saveLabel : exportLabel;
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
        if (request.forDocument) {
          // A new file of the user's, which no handle writes.
          const path = documentPath(DOCUMENTS, safeName(nameField.value, request.proposed));
          handles.delete(path);
          answer(request.requester, path);
        } else {
          const folder = '/export/' + (++exportCount);
          FS.mkdirTree(folder);
          answer(request.requester, folder + '/' + safeName(nameField.value, request.proposed));
        }
      }
      Module['canvas'].focus();
      poke();
    };
    dialog.returnValue = '';
    dialog.showModal();
    nameField.focus();
    const dot = nameField.value.lastIndexOf('.');
    nameField.setSelectionRange(0, dot > 0 ? dot : nameField.value.length);
  }

  page.download = function (path, name) { offerDownload(FS.readFile(path), name); };
  function offerDownload(data, name) {
    const type = name.toLowerCase().endsWith('.html') ? 'text/html' : name.toLowerCase().endsWith('.csv') ? 'text/csv' : 'application/octet-stream';
    const url = URL.createObjectURL(new Blob([data], { type: type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // [SECTION] Documents: the files of plans

  // A document's file stays in the program's file system while the program
  // works on it, named as the user's file (a folder of its own would not
  // exist any more when a plan restored after a reload is saved); what the
  // program writes there comes back through documentWritten. Plans opened
  // from a link go to /shared, so that they never take the place, or the
  // handle, of a file of the user's.
  const DOCUMENTS = '/documents';
  const SHARED = '/shared';
  // The late answer that a document did not reach the user's file
  // (platform::DOCUMENT_NOT_WRITTEN).
  const NOT_WRITTEN = 'document/not-written';
  const handles = new Map();  // document path -> FileSystemFileHandle, for this tab's life
  let documentDescription = '';  // the pickers' name of the documents' file type, as the program gave it
  const writes = new Map();   // document path -> its last write, which the next one waits for

  function fileAccess() {
    return typeof window.showOpenFilePicker === 'function' && typeof window.showSaveFilePicker === 'function';
  }
  // What a file picker of the window (showOpenFilePicker, showSaveFilePicker)
  // answers, as a promise, a refusal thrown at once (no gesture) included.
  // The picker is called before this returns, while the gesture lasts.
  function pick(picker, options) {
    return new Promise((resolve) => resolve(window[picker](options)));
  }
  function pickerTypes(accept, description) {
    const extensions = accept.split(',').filter((e) => e !== '');
    if (extensions.length === 0) return [];
    const mime = extensions.every((e) => e.toLowerCase() === '.csv') ? 'text/csv' : 'application/octet-stream';
    return [{ description: description, accept: { [mime]: extensions } }];
  }
  function documentPath(folder, name) { return folder + '/' + safeName(name, 'plan.csv'); }
  // Puts a file the user gave the page where the program opens it, with the
  // handle that writes it back (or none).
  function putDocument(folder, name, data, handle) {
    const path = documentPath(folder, name);
    FS.mkdirTree(folder);
    FS.writeFile(path, data);
    if (handle) handles.set(path, handle);
    else handles.delete(path);
    return path;
  }
  function exists(path) {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }
  // A name in `folder` that no file has: "plan.csv", else "plan (2).csv", …
  function freeName(folder, name) {
    const clean = safeName(name, 'plan.csv');
    const dot = clean.lastIndexOf('.');
    const stem = dot > 0 ? clean.substring(0, dot) : clean;
    const extension = dot > 0 ? clean.substring(dot) : '';
    let candidate = clean;
    for (let n = 2; exists(folder + '/' + candidate); n++) candidate = `${stem} (${n})${extension}`;
    return candidate;
  }

  // The program wrote a document (Save, Save As): its bytes go to the
  // user's file through the handle the picker gave for it; a document
  // without one asks where to go where the browser has pickers (as a new
  // document's Save asks on the desktop), and becomes a download where it
  // has none. When the bytes do not arrive, the program hears of it and
  // counts the plan unsaved again.
  page.documentWritten = function (path) {
    // A copy now: the program may write the file again before this ends.
    const data = FS.readFile(path);
    const name = path.substring(path.lastIndexOf('/') + 1);
    const notWritten = () => {
      handles.delete(path);
      answer(NOT_WRITTEN, path);
    };
    let handle = handles.get(path);
    if (handle) {
      queueWrite(path, () => writeThrough(handle, data)).catch(notWritten);
      return;
    }
    if (!fileAccess()) {
      offerDownload(data, name);
      return;
    }
    // While the Save that wrote the file is still the user's gesture.
    pick('showSaveFilePicker', { suggestedName: name, types: pickerTypes('.csv', documentDescription) }).then((chosen) => {
      handles.set(path, chosen);
      queueWrite(path, () => writeThrough(chosen, data)).catch(notWritten);
    }, (e) => {
      // The user chose no file; or the gesture had passed, and the bytes,
      // not to be lost, are downloaded.
      if (e.name === 'AbortError') notWritten();
      else offerDownload(data, name);
    });
  };
  function queueWrite(path, job) {
    const next = (writes.get(path) || Promise.resolve()).catch(() => {}).then(job);
    writes.set(path, next);
    return next;
  }
  // The API grants reading a file opened with the picker, not writing it:
  // writing asks (the browser's prompt needs the user's gesture, which the
  // Save that wrote the file still is). The writable stream writes a copy
  // that replaces the file when it closes, so a failure leaves it as it was.
  async function writeThrough(handle, data) {
    if (handle.queryPermission && (await handle.queryPermission({ mode: 'readwrite' })) !== 'granted') {
      if ((await handle.requestPermission({ mode: 'readwrite' })) !== 'granted') {
        throw new DOMException('write permission refused', 'NotAllowedError');
      }
    }
    const writable = await handle.createWritable();
    try {
      await writable.write(data);
      await writable.close();
    } catch (e) {
      await writable.abort().catch(() => {});
      throw e;
    }
  }

  // [SECTION] Files kept in the browser's storage (autosaves)

  // The program's folder /cache, kept in IndexedDB (localStorage holds a few
  // megabytes of text, too little for a large plan's autosave, and is read
  // and written all at once). Each record belongs to the tab that wrote it:
  // a tab holds a Web Lock named after it while it lives, so at start-up
  // the records of tabs gone (closed, crashed, or this very tab before a
  // reload, whose name sessionStorage keeps) are put into the folder, where
  // the program finds them as a crashed window's autosaves, and those of
  // tabs still open are left to them.
  const KEPT = '/cache';
  const TAB_KEY = 'cidrova.tab';
  const LOCK_PREFIX = 'cidrova.tab.';
  const kept = { db: null, tab: '', owners: new Map() };  // owners: path in /cache -> the key of its record

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }
  function openKept() {
    const r = indexedDB.open('cidrova', 1);
    r.onupgradeneeded = () => r.result.createObjectStore('kept', { keyPath: 'key' });
    return request(r);
  }
  // Holds the tab's lock for the page's life; false when another tab holds
  // it still after `waitMs`.
  function holdLock(tab, waitMs) {
    return new Promise((resolve) => {
      const controller = new AbortController();
      const timer = setTimeout(() => controller.abort(), waitMs);
      navigator.locks.request(LOCK_PREFIX + tab, { signal: controller.signal }, () => {
        clearTimeout(timer);
        resolve(true);
        return new Promise(() => {});
      }).catch(() => resolve(false));
    });
  }
  function newTabName() {
    return crypto.randomUUID ? crypto.randomUUID() : String(Date.now()) + Math.random().toString(36).slice(2);
  }
  async function claimTab() {
    let tab = null;
    try {
      tab = sessionStorage.getItem(TAB_KEY);
    } catch (e) {
      // no session storage: a name of its own each time
    }
    if (!navigator.locks) return tab || newTabName();
    // After a reload the page before may hold the name for a moment; a
    // duplicated tab inherits sessionStorage, and the original keeps its
    // name while it is open.
    if (!tab || !(await holdLock(tab, 1500))) {
      tab = newTabName();
      await holdLock(tab, 1500);
    }
    try {
      sessionStorage.setItem(TAB_KEY, tab);
    } catch (e) {
      // the name lives as long as the page
    }
    return tab;
  }
  // The most the program waits for the storage at start-up. Opening it can
  // hang (another tab holding an older version of the database open; a
  // browser that runs the page on virtual time): the program then starts
  // without it, and keeps no autosave this time.
  const KEPT_WAIT_MS = 5000;
  async function startKept(late) {
    if (!window.indexedDB) return;
    const db = await openKept();
    const tab = await claimTab();
    const live = new Set();
    if (navigator.locks) {
      for (const lock of (await navigator.locks.query()).held) {
        if (lock.name.startsWith(LOCK_PREFIX)) live.add(lock.name.substring(LOCK_PREFIX.length));
      }
    }
    const records = await request(db.transaction('kept').objectStore('kept').getAll());
    if (late()) return;
    FS.mkdirTree(KEPT);
    for (const record of records) {
      if (typeof record.path !== 'string' || !(record.data instanceof Uint8Array)) continue;
      if (record.tab !== tab && live.has(record.tab)) continue;
      const folder = record.path.substring(0, record.path.lastIndexOf('/'));
      if (!folder.startsWith(KEPT)) continue;
      FS.mkdirTree(folder);
      const path = folder + '/' + freeName(folder, record.path.substring(folder.length + 1));
      FS.writeFile(path, record.data);
      FS.utime(path, record.time, record.time);  // the program offers the newest first
      kept.owners.set(path, record.key);
    }
    kept.db = db;
    kept.tab = tab;
  }
  // The program starts once the storage has been read (or found missing).
  // The file system is there once the module runs, before the program.
  Module['preRun'] = [].concat(Module['preRun'] || [], () => {
    FS.mkdirTree(DOCUMENTS);
    FS.mkdirTree(SHARED);
    openLinkInAddress();
    addRunDependency('cidrova-kept');
    let started = false;
    const start = () => {
      if (started) return;
      started = true;
      removeRunDependency('cidrova-kept');
    };
    const timer = setTimeout(() => {
      console.warn('Cidrova: the browser\'s storage did not answer; no autosaves this time');
      start();
    }, KEPT_WAIT_MS);
    startKept(() => started)
      .catch((e) => console.warn(`Cidrova: no autosaves in the browser's storage (${e.message || e})`))
      .finally(() => {
        clearTimeout(timer);
        start();
      });
  });

  page.keepsFiles = function () { return kept.db !== null; };
  function keptStore(done) {
    const transaction = kept.db.transaction('kept', 'readwrite');
    // Full or refused: the autosave lives in the page until it closes, as
    // a desktop's that cannot be written.
    transaction.onabort = () => console.warn(`Cidrova: an autosave was not stored (${transaction.error})`);
    done(transaction.objectStore('kept'));
    // At once, not when this task ends: the page may be on its way out
    // (the autosave of a page that is closing), and its task never end.
    if (transaction.commit) transaction.commit();
  }
  page.keepFile = function (path) {
    if (!kept.db) return;
    const data = FS.readFile(path);
    const key = kept.tab + '\n' + path;
    const before = kept.owners.get(path);
    kept.owners.set(path, key);
    keptStore((store) => {
      // A file another tab left becomes this tab's once the program writes it.
      if (before && before !== key) store.delete(before);
      store.put({ key: key, tab: kept.tab, path: path, data: data, time: Date.now() });
    });
  };
  page.forgetFile = function (path) {
    if (!kept.db) return;
    const key = kept.owners.get(path) || kept.tab + '\n' + path;
    kept.owners.delete(path);
    keptStore((store) => store.delete(key));
  };

  // [SECTION] Leaving the page

  // Work the program holds unsaved: the browser asks before the tab closes
  // or reloads (with its own words; pages choose none).
  page.unsaved = false;
  page.setUnsaved = function (unsaved) { page.unsaved = unsaved; };
  page.setTitle = function (title) { document.title = title; };
  // A hidden page draws no frames, and a closed one none again: the
  // program writes its autosave now and the page stores it.
  function keepNow() {
    if (document.body.dataset.ready === '1' && Module['_cidrova_keep_now']) Module['_cidrova_keep_now']();
  }
  window.addEventListener('beforeunload', (e) => {
    keepNow();
    if (!page.unsaved) return;
    e.preventDefault();
    e.returnValue = '';
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') keepNow();
  });
  window.addEventListener('pagehide', keepNow);

  // [SECTION] Links that carry a plan

  // The plan's bytes, deflated and in base64url, after "#plan=", and its
  // file's name after "&name=": the fragment of the page's own address,
  // which browsers never send to a server. The program decides whether the
  // link is short enough to pass on (model/plan_link.hpp).
  page.makesLinks = function () {
    return typeof CompressionStream === 'function' && typeof DecompressionStream === 'function';
  };
  page.makeLink = function (bytes, name, requester) {
    const data = bytes.slice();  // out of the program's memory, which may move meanwhile
    squeeze(data, new CompressionStream('deflate-raw'), Infinity).then((packed) => {
      const fragment = new URLSearchParams();
      fragment.set('plan', toBase64Url(packed));
      if (name) fragment.set('name', name);
      const link = location.href.split('#')[0] + '#' + fragment.toString();
      const folder = '/links/' + (++linkCount);
      FS.mkdirTree(folder);
      FS.writeFile(folder + '/link', link);
      answer(requester, folder + '/link');
    }).catch((e) => console.warn(`Cidrova: no link was made (${e.message})`));
  };
  // A link holds at most this much (the program refuses to make longer
  // ones), and its plan opens to at most this much: a link of some other
  // making that would unpack without end counts as damaged.
  const LINK_MAX = 2 * 1024 * 1024;
  const LINK_PLAN_MAX = 64 * 1024 * 1024;
  async function squeeze(data, stream, maxBytes) {
    const writer = stream.writable.getWriter();
    writer.write(data).catch(() => {});
    writer.close().catch(() => {});
    const reader = stream.readable.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > maxBytes) {
        reader.cancel().catch(() => {});
        throw new Error('too large');
      }
      parts.push(value);
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }
  function toBase64Url(data) {
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('not base64url');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const out = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
    return out;
  }
  // A plan in the address, when the page opens or when a link is opened in
  // the tab: it opens in the program as a file under /shared, named as the
  // link names it. The fragment then leaves the address, so that a reload
  // offers the autosave of what was done with the plan rather than the
  // link's plan once more.
  function openLinkInAddress() {
    if (!location.hash.startsWith('#plan=')) return;
    const fragment = new URLSearchParams(location.hash.substring(1));
    const name = freeName(SHARED, fragment.get('name') || 'plan.csv');
    history.replaceState(null, '', location.href.split('#')[0]);
    const packed = fragment.get('plan') || '';
    Promise.resolve().then(() => {
      if (packed.length > LINK_MAX) throw new Error('too long');
      return squeeze(fromBase64Url(packed), new DecompressionStream('deflate-raw'), LINK_PLAN_MAX);
    }).then((data) => {
      answer('page/link', putDocument(SHARED, name, data, null));
    }, (e) => {
      console.warn(`Cidrova: the link holds no plan (${e.message})`);
      answer('page/link-damaged', documentPath(SHARED, name));
    });
  }
  window.addEventListener('hashchange', openLinkInAddress);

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
  // The first recorded name that starts with `prefix`, or null.
  page.probeFind = function (prefix) {
    const at = toProgram(prefix);
    const name = UTF8ToString(Module['_cidrova_probe_find'](at));
    _free(at);
    return name || null;
  };
  // This tab's name and the files kept in the browser's storage:
  // [tab, [{tab, path}, …]].
  page.keptFiles = async function () {
    if (!kept.db) return [];
    const records = await request(kept.db.transaction('kept').objectStore('kept').getAll());
    return [kept.tab, records.map((r) => ({ tab: r.tab, path: r.path }))];
  };
  // Characters of the current language's texts that no font has yet.
  page.missingGlyphs = function () { return Module['_cidrova_missing_glyphs'](); };

  return page;
})();
