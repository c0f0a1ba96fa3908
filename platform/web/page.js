// The page around the program: canvas and scale, the input queue (keys, mouse, touch controls,
// pads), holding while away, the message box, canvas text, Web Audio cues, the best distance
// kept across visits, the best run's replay shared as a link, saved and opened, and the page's
// own words in the game's language.
'use strict';

// Makes the call that puts the rectangle (x, y, w, h) of the program's RGBA picture, width x
// height pixels at address in heap, at the same place of a canvas's 2D context. The picture is
// seen in place, through one image over its bytes kept while they stay where they are: a frame's
// rectangles go to the canvas with no copy or allocation of ours.
function makePicturePut() {
  let picture = null;  // the program's RGBA picture as an ImageData over its memory
  return (context, heap, address, width, height, x, y, w, h) => {
    const bytes = width * height * 4;
    if (!picture || picture.data.buffer !== heap.buffer || picture.data.byteOffset !== address ||
        picture.width !== width || picture.height !== height) {
      picture = new ImageData(new Uint8ClampedArray(heap.buffer, address, bytes), width, height);
    }
    context.putImageData(picture, 0, 0, x, y, w, h);
  };
}

// Loaded by the suites under Node, the script gives them the call above and nothing else.
if (typeof module === 'object') module.exports = { makePicturePut };

(function () {
  if (typeof document === 'undefined') return;
  const KEY_LEFT = 0x25, KEY_RIGHT = 0x27, KEY_SPACE = 0x20, KEY_F1 = 0x70;
  // The record kinds of PageInput in page_input.h.
  const IN = { keyDown: 1, keyUp: 2, mouseMove: 3, mouseDown: 4, menuUp: 5, menuDown: 6,
               menuChoose: 7, padButton: 8, padAxis: 9, padRemoved: 10, shellKey: 11,
               touchScreen: 12, language: 13 };
  // The shell's keys (ShellKey): sound off/on, volume down, volume up, pause, the best run.
  const SHELL = { mute: 0, volumeDown: 1, volumeUp: 2, pause: 3, watchBest: 4 };
  const FONT_STACK = '"IPAPGothic", "IPA Pゴシック", "Hiragino Kaku Gothic ProN", ' +
      '"Hiragino Sans", "Yu Gothic", "Meiryo", "MS PGothic", "Noto Sans CJK JP", ' +
      '"Noto Sans JP", sans-serif';

  // The page's words; the game's own texts are the program's.
  const WORDS = {
    ja: {
      loading: '読み込み中…', help: 'ヘルプ (F1)', fullscreen: '全画面 (F)', language: '言語',
      soundNote: '音は最初のクリックかキーで始まります。',
      soundNoteTouch: '音は最初のタップで始まります。',
      keyboard: '← → 歩く · スペース ジャンプ（長押しで高く） · P 一時停止 · M 音 · F 全画面',
      touch: '◀ ▶ 歩く · ▲ ジャンプ（長押しで高く） · ❚❚ 一時停止 · メニューはタップ',
      pad: '十字キーかスティック 歩く · A ジャンプ（長押しで高く） · スタート 一時停止',
      helpTouch: 'ヘルプ', fullscreenTouch: '全画面',
      walkLeft: '左へ歩く', walkRight: '右へ歩く', jump: 'ジャンプ', pause: '一時停止',
      credits: 'Sorvane — Sorvane の開発者による自由なソフトウェア。', licence: 'ライセンス (MIT)',
      noWasm: 'このブラウザは WebAssembly を動かせません。', stopped: 'ゲームが止まりました: ',
      share: 'この走りを共有', save: 'リプレイを保存', open: 'リプレイを開く',
      shareLink: '共有リンク', linkName: '共有リンク',
      linkCopied: 'リンクをコピーしました。', copyLink: 'このリンクをコピーしてください:',
      noBest: '最高記録の走りはまだありません。',
    },
    en: {
      loading: 'Loading…', help: 'Help (F1)', fullscreen: 'Fullscreen (F)',
      language: 'Language', soundNote: 'Sound starts with your first click or key.',
      soundNoteTouch: 'Sound starts with your first tap.',
      keyboard: '← → walk · Space jump (hold for height) · P pause · M sound · F fullscreen',
      touch: '◀ ▶ walk · ▲ jump (hold for height) · ❚❚ pause · tap the menu',
      pad: 'D-pad or stick walk · A jump (hold for height) · Start pause',
      helpTouch: 'Help', fullscreenTouch: 'Fullscreen',
      walkLeft: 'Walk left', walkRight: 'Walk right', jump: 'Jump', pause: 'Pause',
      credits: 'Sorvane — free software by the Sorvane developers.', licence: 'Licence (MIT)',
      noWasm: 'This browser cannot run WebAssembly.', stopped: 'The game stopped: ',
      share: 'Share this run', save: 'Save replay', open: 'Open replay',
      shareLink: 'Link to share', linkName: 'shared link',
      linkCopied: 'Link copied.', copyLink: 'Copy this link:',
      noBest: 'No best run is kept yet.',
    },
  };
  const addressLanguage = new URLSearchParams(window.location.search).get('lang');
  let language = WORDS[addressLanguage] ? addressLanguage : 'ja';
  // Touch controls where the screen takes touches; the line of controls follows the device
  // last used.
  const touchScreen = navigator.maxTouchPoints > 0 ||
      !!(window.matchMedia && matchMedia('(pointer: coarse)').matches);
  let device = touchScreen ? 'touch' : 'keyboard';

  const stage = document.getElementById('stage');
  const field = document.getElementById('field');
  const canvas = document.getElementById('screen');
  // The frames are drawn on the canvas's OffscreenCanvas where the browser has a 2D one: its
  // pictures reach the compositor when the program's task ends, with no style, layout, paint
  // and commit of the whole page for each frame.
  // A frame's rectangles are all put in one task, so no frame shows half put.
  const drawsOffscreen = typeof canvas.transferControlToOffscreen === 'function' &&
      typeof OffscreenCanvasRenderingContext2D === 'function';
  const picture = drawsOffscreen ? canvas.transferControlToOffscreen() : canvas;
  // Opaque: the program paints every pixel of it, so the compositor draws it without blending
  // it over the page, a third less of the browser's drawing work in play.
  // Not desynchronized: the browser may then draw it single-buffered, where a frame half put
  // could show.
  const context = picture.getContext('2d', { alpha: false });
  const soundNote = document.getElementById('sound-note');
  const overlay = document.getElementById('message');
  const shareLink = document.getElementById('share-link');

  const putPicture = makePicturePut();
  const queue = [];
  const heldKeys = new Set();
  let resized = false;
  let hidden = document.hidden;
  let blurred = false;
  let messageShown = false;

  // ---- canvas -------------------------------------------------------------------------------

  function ratio() { return window.devicePixelRatio || 1; }

  // Portrait puts the touch controls under the playfield, landscape at its sides.
  function layOut() {
    const portrait = window.innerHeight > window.innerWidth;
    document.body.classList.toggle('touch', touchScreen);
    document.body.classList.toggle('portrait', portrait);
    document.body.classList.toggle('landscape', !portrait);
  }

  // The canvas's size in CSS pixels, at most the playfield's free area.
  function freeArea() {
    const box = field.getBoundingClientRect();
    return { width: Math.max(1, box.width), height: Math.max(1, box.height) };
  }

  // Canvas pixels from a pointer position in CSS pixels.
  function canvasPoint(clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((clientX - box.left) * picture.width / box.width),
            Math.floor((clientY - box.top) * picture.height / box.height)];
  }

  window.addEventListener('resize', () => { layOut(); resized = true; wake(); });
  document.addEventListener('fullscreenchange', () => { resized = true; wake(); });

  // ---- the page's words ---------------------------------------------------------------------

  function words() { return WORDS[language]; }

  function showWords() {
    const w = words();
    document.documentElement.lang = language;
    // A touch screen's buttons name no key.
    const touchWord = (name) => (device === 'touch' && w[name + 'Touch']) || w[name];
    for (const element of document.querySelectorAll('[data-text]')) {
      element.textContent = touchWord(element.dataset.text);
    }
    for (const element of document.querySelectorAll('[data-label]')) {
      element.setAttribute('aria-label', w[element.dataset.label]);
    }
    document.getElementById('controls-line').textContent = w[device];
    document.getElementById('language').value = language;
  }

  function useDevice(used) {
    if (used !== device) {
      device = used;
      showWords();
    }
  }

  // The chooser's language holds at once and is kept by the program, as the help's language row
  // keeps it, so the next visit opens in it. The address's ?lang, which holds for its visit
  // alone, leaves the address, so that a reload does not take the choice back.
  document.getElementById('language').addEventListener('change', (event) => {
    const chosen = event.target.value;
    if (!WORDS[chosen]) return;
    // The other options stay as they were written (?mute, not ?mute=).
    const parts = window.location.search.slice(1).split('&').filter(Boolean);
    const others = parts.filter((part) => [...new URLSearchParams(part).keys()][0] !== 'lang');
    if (others.length !== parts.length) {
      history.replaceState(history.state, '', window.location.pathname +
          (others.length ? '?' + others.join('&') : '') + window.location.hash);
    }
    language = chosen;
    showWords();
    push(IN.language, chosen === 'en' ? 1 : 0);
  });

  // ---- input --------------------------------------------------------------------------------

  // The program waiting in sorvane_page_wait_input: woken by input and by the page's changes.
  let waiter = null;
  function wake() {
    if (!waiter) return;
    const { wakeUp, timer } = waiter;
    waiter = null;
    clearTimeout(timer);
    Promise.resolve().then(wakeUp);  // after the wait has returned to the browser
  }

  // A record of page_input.h; byTouch when a touch sent it, so the program shows the touch
  // screen's controls and takes the controls on screen as the playfield's own keys.
  function push(kind, key, x, y, byTouch) {
    queue.push(Int32Array.of(kind, key || 0, x || 0, y || 0, byTouch ? 1 : 0));
    wake();
  }

  // The shared code (platform/common/key_bindings.h) of a key a binding can take; 0 for others.
  // Letters and digits as the layout types them, as the desktop builds read them.
  const NAMED_KEYS = { ArrowLeft: KEY_LEFT, ArrowRight: KEY_RIGHT, ArrowUp: 0x26, ArrowDown: 0x28,
                       ' ': KEY_SPACE, Spacebar: KEY_SPACE, Shift: 0x10, Control: 0x11, Tab: 0x09,
                       Backspace: 0x08, Insert: 0x2D, Delete: 0x2E, Home: 0x24, End: 0x23,
                       PageUp: 0x21, PageDown: 0x22, ',': 0xBC, '.': 0xBE };
  function keyCode(event) {
    if (/^[a-zA-Z0-9]$/.test(event.key)) return event.key.toUpperCase().charCodeAt(0);
    return NAMED_KEYS[event.key] || 0;
  }

  function shellKey(event) {
    switch (event.key) {
      case 'm': case 'M': return SHELL.mute;
      case '-': return SHELL.volumeDown;
      case '+': case '=': return SHELL.volumeUp;
      case 'Escape': return SHELL.pause;
      // Plain R only: with Ctrl or the command key it is the browser's reload.
      case 'r': case 'R':
        return event.ctrlKey || event.metaKey || event.altKey ? null : SHELL.watchBest;
      default: return null;
    }
  }

  // The help key goes to the program as the key it is; the page's button presses it too.
  function pressHelp(byTouch) {
    push(IN.keyDown, KEY_F1, 0, 0, byTouch);
    push(IN.keyUp, KEY_F1, 0, 0, byTouch);
  }

  function isFullscreenKey(event) {
    return event.key === 'f' || event.key === 'F' || (event.key === 'Enter' && event.altKey);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  // Keys held when the page goes away are let go, so none stays down after the pause.
  function releaseHeld() {
    for (const key of heldKeys) push(IN.keyUp, key);
    heldKeys.clear();
    touchControls.releaseAll();
    pads.releaseAll();
  }

  window.addEventListener('keydown', (event) => {
    if (event.target === shareLink) return;  // the link's own field selects and copies
    startSound();
    useDevice('keyboard');
    if (messageShown) {
      if (event.key === 'Enter' || event.key === ' ' || event.key === 'Escape') closeMessage();
      event.preventDefault();
      return;
    }
    if (isFullscreenKey(event)) {
      if (!event.repeat) toggleFullscreen();
      event.preventDefault();
      return;
    }
    if (event.key === 'F1') {
      if (!event.repeat) pressHelp();
      event.preventDefault();
      return;
    }
    const shell = shellKey(event);
    if (shell !== null) {
      if (!event.repeat) push(IN.shellKey, shell);
      event.preventDefault();
      return;
    }
    const key = keyCode(event);
    if (key) {
      heldKeys.add(key);
      // Repeats arrive as further key-downs, as on the desktop, marked so a pause key acts once.
      push(IN.keyDown, key, event.repeat ? 1 : 0);
    } else if (event.key === 'Enter' && !event.repeat) {
      push(IN.menuChoose);
    } else {
      return;
    }
    event.preventDefault();
  });

  window.addEventListener('keyup', (event) => {
    const key = keyCode(event);
    if (key && heldKeys.delete(key)) {
      push(IN.keyUp, key);
      event.preventDefault();
    }
  });

  canvas.addEventListener('mousemove', (event) => {
    if (!messageShown) push(IN.mouseMove, 0, ...canvasPoint(event.clientX, event.clientY));
  });
  canvas.addEventListener('mousedown', (event) => {
    startSound();
    if (messageShown) return;
    const [x, y] = canvasPoint(event.clientX, event.clientY);
    push(IN.mouseMove, 0, x, y);
    push(IN.mouseDown, 0, x, y);
    event.preventDefault();
  });
  // A touch is the mouse: the finger's place moves the pointer, its first contact clicks.
  canvas.addEventListener('touchstart', (event) => {
    startSound();
    useDevice('touch');
    if (messageShown) return;
    const touch = event.changedTouches[0];
    const [x, y] = canvasPoint(touch.clientX, touch.clientY);
    push(IN.mouseMove, 0, x, y, true);
    push(IN.mouseDown, 0, x, y, true);
    event.preventDefault();
  }, { passive: false });
  canvas.addEventListener('touchmove', (event) => {
    const touch = event.changedTouches[0];
    push(IN.mouseMove, 0, ...canvasPoint(touch.clientX, touch.clientY), true);
    event.preventDefault();
  }, { passive: false });

  // ---- touch controls -----------------------------------------------------------------------

  // Each finger holds the control it is on, and may slide from one walking control to the
  // other; a key is let go when the last finger on its control lifts. The pause control is
  // pressed once per touch. The keys are the playfield's own, whatever keys the player bound.
  const CONTROL_KEYS = new Map([['left-button', KEY_LEFT], ['right-button', KEY_RIGHT],
                                ['jump-button', KEY_SPACE]]);
  const touchControls = {
    fingers: new Map(),  // pointer id -> control element
    holders(control) {
      let n = 0;
      for (const held of this.fingers.values()) if (held === control) n += 1;
      return n;
    },
    press(id, control) {
      this.fingers.set(id, control);
      const key = CONTROL_KEYS.get(control.id);
      if (key === undefined) {
        push(IN.shellKey, SHELL.pause, 0, 0, true);
      } else if (this.holders(control) === 1) {
        push(IN.keyDown, key, 0, 0, true);
      }
      control.classList.add('held');
    },
    lift(id) {
      const control = this.fingers.get(id);
      if (!control) return;
      this.fingers.delete(id);
      if (this.holders(control) > 0) return;
      control.classList.remove('held');
      const key = CONTROL_KEYS.get(control.id);
      if (key !== undefined) push(IN.keyUp, key, 0, 0, true);
    },
    releaseAll() {
      for (const id of [...this.fingers.keys()]) this.lift(id);
    },
  };
  for (const control of document.querySelectorAll('.touch-controls button')) {
    control.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      startSound();
      useDevice('touch');  // the touch screen's controls, whatever pointer pressed them
      if (messageShown) return;
      if (control.hasPointerCapture(event.pointerId)) {
        control.releasePointerCapture(event.pointerId);  // so a slide reaches the other control
      }
      touchControls.lift(event.pointerId);
      touchControls.press(event.pointerId, control);
    });
  }
  stage.addEventListener('pointermove', (event) => {
    const held = touchControls.fingers.get(event.pointerId);
    if (!held || !CONTROL_KEYS.has(held.id)) return;
    const under = document.elementFromPoint(event.clientX, event.clientY);
    if (under && under !== held && CONTROL_KEYS.has(under.id) && under.id !== 'jump-button' &&
        held.id !== 'jump-button') {
      touchControls.lift(event.pointerId);
      touchControls.press(event.pointerId, under);
    }
  });
  for (const type of ['pointerup', 'pointercancel']) {
    window.addEventListener(type, (event) => touchControls.lift(event.pointerId));
  }
  // No long-press menu over the game.
  stage.addEventListener('contextmenu', (event) => event.preventDefault());

  document.addEventListener('visibilitychange', () => {
    hidden = document.hidden;
    if (hidden) releaseHeld();
    wake();
  });
  window.addEventListener('blur', () => { blurred = true; releaseHeld(); wake(); });
  window.addEventListener('focus', () => { blurred = false; wake(); });
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('help').addEventListener('click', (event) => {
    startSound();
    // A click from Enter on the focused button has no pointer: the device in use stays.
    const byTouch = event.pointerType ? event.pointerType !== 'mouse' : device === 'touch';
    if (byTouch) useDevice('touch');
    pressHelp(byTouch);
    event.currentTarget.blur();  // keys go on to the game, not to the button
  });

  // ---- game pads (the standard mapping) -------------------------------------------------

  // What the program's pad input reads (PadEvent): the D-pad, the south button, the left stick.
  // Only changes are sent; the program keeps the pads' state, as for every platform.
  // Gamepad API -> ours: the D-pad, the south button, Back (Select) for the help.
  const PAD_BUTTONS = [[14, 0], [15, 1], [12, 2], [13, 3], [0, 4], [8, 5]];
  const PAD_START = 9;
  const pads = {
    last: new Map(),  // index -> {buttons: [...ours], axes: [x, y], start}
    poll() {
      const seen = new Set();
      for (const gamepad of (navigator.getGamepads ? navigator.getGamepads() : [])) {
        if (!gamepad || gamepad.mapping !== 'standard') continue;
        seen.add(gamepad.index);
        const last = this.last.get(gamepad.index) ||
            { buttons: [false, false, false, false, false, false], axes: [0, 0], start: false };
        const pressed = (i) => !!(gamepad.buttons[i] && gamepad.buttons[i].pressed);
        for (const [from, ours] of PAD_BUTTONS) {
          if (pressed(from) !== last.buttons[ours]) {
            last.buttons[ours] = pressed(from);
            if (last.buttons[ours]) { startSound(); useDevice('pad'); }
            push(IN.padButton, gamepad.index, ours, last.buttons[ours] ? 1 : 0);
          }
        }
        for (let axis = 0; axis < 2; ++axis) {
          const value = Math.max(-32768, Math.min(32767, Math.round((gamepad.axes[axis] || 0) * 32767)));
          if (value !== last.axes[axis]) {
            last.axes[axis] = value;
            push(IN.padAxis, gamepad.index, axis, value);
          }
        }
        if (pressed(PAD_START) !== last.start) {
          last.start = pressed(PAD_START);
          if (last.start) push(IN.shellKey, SHELL.pause);
        }
        this.last.set(gamepad.index, last);
      }
      for (const index of [...this.last.keys()]) {
        if (!seen.has(index)) this.remove(index);
      }
    },
    remove(index) {
      this.last.delete(index);
      push(IN.padRemoved, index);
    },
    // Away from the page the pads are let go, as if pulled out; the next poll finds them again.
    releaseAll() {
      for (const index of [...this.last.keys()]) this.remove(index);
    },
  };
  let padsPolling = false;
  function pollPads() {
    if (!hidden && !blurred) pads.poll();  // away, the pads are not the game's
    if (pads.last.size > 0 ||
        (navigator.getGamepads && [...navigator.getGamepads()].some(Boolean))) {
      requestAnimationFrame(pollPads);
    } else {
      padsPolling = false;
    }
  }
  function padConnected() {
    if (!padsPolling) { padsPolling = true; requestAnimationFrame(pollPads); }
  }
  // Chromium looks for pads at the system many times a second while the page listens for one
  // to connect, pad or no pad. A run goes on without listening: a pad the page found before it
  // (on the title, the menus, while the run is held) is read by the poll above all through it,
  // and one pressed for the first time during the run is found at its next press after the
  // run ends or while it holds.
  let padsListened = false;
  function listenForPads(listen) {
    if (listen === padsListened) return;
    padsListened = listen;
    if (listen) {
      window.addEventListener('gamepadconnected', padConnected);
    } else {
      window.removeEventListener('gamepadconnected', padConnected);
    }
  }
  listenForPads(true);

  // ---- message box --------------------------------------------------------------------------

  function closeMessage() {
    overlay.hidden = true;
    messageShown = false;
    wake();
  }
  document.getElementById('message-ok').addEventListener('click', () => { startSound(); closeMessage(); });

  // ---- text ---------------------------------------------------------------------------------

  const textCanvas = document.createElement('canvas');
  const textContext = textCanvas.getContext('2d', { willReadFrequently: true });
  let measured = null;

  function fontMetrics(pixelSize) {
    textContext.font = pixelSize + 'px ' + FONT_STACK;
    const m = textContext.measureText('氷Ag');
    const ascent = m.fontBoundingBoxAscent || Math.ceil(pixelSize * 0.88);
    const descent = m.fontBoundingBoxDescent || Math.ceil(pixelSize * 0.12);
    return { ascent: Math.ceil(ascent), height: Math.ceil(ascent) + Math.ceil(descent) };
  }

  // ---- sound --------------------------------------------------------------------------------

  const AudioContextType = window.AudioContext || window.webkitAudioContext;
  // A buffer as long as the desktop's device's (1024 frames, 23 ms at 44.1 kHz) rather than the
  // browser's shortest (10 ms): the audio threads wake less than half as often. Asked for in
  // seconds, not as 'playback', which other browsers may take for a far longer buffer: a cue
  // still starts within 23 ms.
  const audio = AudioContextType ? new AudioContextType({ latencyHint: 0.023 }) : null;
  const mix = audio ? audio.createGain() : null;
  if (mix) mix.connect(audio.destination);
  const cues = new Map();  // slot -> {buffer, source}
  // The audio sleeps (suspended, its threads still) as the desktop's device closes: after a
  // quiet stretch outside a run, by the program's idle rule; it wakes ahead of a run and for any
  // cue. The browser holds it suspended until the first click, tap or key let it run once.
  let soundAwake = true;  // as the program wants it
  let soundStarted = false;  // it ran once: a later wake needs no click
  let soundWaking = false;  // resumed by the page's own wake and not yet running

  function showSoundNote() {
    soundNote.hidden = !audio || soundStarted;
    // A browser without Web Audio never shows it: no room is kept for it then.
    soundNote.classList.toggle('unused', !audio);
  }
  const loading = document.getElementById('loading');
  // A click, tap or key: the audio starts if it is awake, and once in any case, so that the
  // note goes and a later wake needs no click.
  function startSound() {
    if (!audio || audio.state === 'running' || (soundStarted && !soundAwake)) return;
    audio.resume().then(() => {
      if (!soundAwake && audio.state === 'running') audio.suspend().catch(() => {});
    }, () => {});
  }
  if (audio) {
    audio.addEventListener('statechange', () => {
      if (audio.state === 'running') soundStarted = true;
      showSoundNote();
    });
  }
  showSoundNote();

  // ---- stored files -------------------------------------------------------------------------

  // Tabs of the site take turns for a save's read, decision and write, under a Web Lock they
  // share. localStorage reaches another tab a few milliseconds late, so a save that wrote also
  // holds a lock named for what it wrote (NOTE + count + key + bytes) until its tab writes that
  // item again: the lock manager, which every tab sees alike, tells the next save the newest
  // bytes even while its own localStorage is behind. Without Web Locks a save goes on alone.
  const ITEMS_LOCK = 'sorvane.items';
  const NOTE = 'sorvane.item ';
  const NOTE_MOST_BYTES = 4096;  // the score file and settings.ini are far below
  const itemLock = {
    release: null,  // set while this tab holds ITEMS_LOCK
    newest: new Map(),  // key -> {count, text}: the notes as the lock was taken
    written: new Map(),  // key -> text written under the lock
    notes: new Map(),  // key -> the release of this tab's note for it
  };

  // The notes held by every tab, newest per key.
  function readNotes(held) {
    const newest = new Map();
    for (const { name } of held) {
      if (!name.startsWith(NOTE)) continue;
      const rest = name.slice(NOTE.length);
      const countEnd = rest.indexOf(' ');
      const keyEnd = rest.indexOf(' ', countEnd + 1);
      if (countEnd < 0 || keyEnd < 0) continue;
      const count = Number(rest.slice(0, countEnd));
      const key = rest.slice(countEnd + 1, keyEnd);
      if (!(newest.get(key)?.count >= count)) newest.set(key, { count, text: rest.slice(keyEnd + 1) });
    }
    return newest;
  }

  // Calls done once this tab holds the lock (or at once where there is none).
  function lockItems(done) {
    if (!navigator.locks) {
      done(0);
      return;
    }
    navigator.locks.request(ITEMS_LOCK, () => new Promise((release) => {
      itemLock.release = release;
      itemLock.written.clear();
      navigator.locks.query().then((state) => {
        itemLock.newest = readNotes(state.held || []);
        done(1);
      }, () => {
        itemLock.newest = new Map();
        done(1);
      });
    })).catch(() => done(0));
  }

  // Leaves the lock once a note says what this save wrote.
  function unlockItems() {
    const release = itemLock.release;
    if (!release) return;
    itemLock.release = null;
    const pending = [];
    for (const [key, text] of itemLock.written) {
      const previous = itemLock.notes.get(key);
      itemLock.notes.delete(key);
      if (previous) previous();
      if (text.length > NOTE_MOST_BYTES) continue;  // its localStorage item alone, then
      const count = (itemLock.newest.get(key)?.count || 0) + 1;
      pending.push(new Promise((noted) => {
        navigator.locks.request(NOTE + count + ' ' + key + ' ' + text, () => new Promise((drop) => {
          itemLock.notes.set(key, drop);
          noted();
        })).catch(noted);
      }));
    }
    itemLock.written.clear();
    Promise.all(pending).then(release);
  }

  // An item holds a file's exact bytes, one character per byte, under the file's name with our
  // prefix, so that another game on the same origin (a portal's) cannot take or spoil it.
  const ITEM_PREFIX = 'sorvane:';

  function readItem(key) {
    if (itemLock.release && itemLock.newest.has(key)) return itemLock.newest.get(key).text;
    try {
      const storage = window.localStorage;
      const text = storage.getItem(ITEM_PREFIX + key);
      if (text !== null) return text;
      // Stored by a version that named the item by the file alone: moved once under the prefix.
      const earlier = storage.getItem(key);
      if (earlier !== null) {
        try {
          storage.setItem(ITEM_PREFIX + key, earlier);
          storage.removeItem(key);
        } catch (error) {
          // full: the value stays where it was, and is read from there until it can move
        }
      }
      return earlier;
    } catch (error) {
      return null;  // storage refused: as if nothing were stored
    }
  }

  // ---- the best run's replay: shared as a link, saved, opened --------------------------------

  // The replay format's bound (kReplayMaxBytes in run_replay.h): beyond it nothing is a replay.
  const REPLAY_MOST_BYTES = 1 << 20;
  const BEST_REPLAY = 'best.replay';
  // A link holds the replay's bytes after this in its fragment, which no browser sends to a
  // server: gzip where the browser compresses, the bytes as they are elsewhere, in base64url.
  const LINK_FIELD = '#replay=';
  // What a link may hold at most: the bound's bytes in base64, and a character more.
  const LINK_MOST_CHARACTERS = Math.ceil(REPLAY_MOST_BYTES * 4 / 3) + 1;
  const replayNote = document.getElementById('replay-note');
  const openFile = document.getElementById('open-file');
  let offered = null;  // {bytes, whole, readable, name}: a replay waiting for the program

  function say(text) {
    replayNote.textContent = text;
    replayNote.hidden = !text;
  }

  function bytesOf(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xFF;
    return bytes;
  }

  function joined(parts, size) {
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      bytes.set(part.subarray(0, size - at), at);
      at += Math.min(part.length, size - at);
    }
    return bytes;
  }

  function base64url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // The bytes of base64url text, up to its first character outside the alphabet: a link cut or
  // spoilt there reads as a shorter one, whose fault the game names.
  const BASE64URL = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
  function fromBase64url(text) {
    const bytes = new Uint8Array(Math.floor(text.length * 3 / 4));
    let size = 0, bits = 0, held = 0;
    for (let i = 0; i < text.length; ++i) {
      const value = BASE64URL.indexOf(text[i]);
      if (value < 0) break;
      bits = ((bits << 6) | value) & 0xFFFF;
      held += 6;
      if (held >= 8) {
        held -= 8;
        bytes[size++] = (bits >> held) & 0xFF;
      }
    }
    return bytes.subarray(0, size);
  }

  async function packed(bytes) {
    if (typeof CompressionStream !== 'function') return bytes;
    try {
      const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('gzip'));
      return new Uint8Array(await new Response(stream).arrayBuffer());
    } catch (error) {
      return bytes;
    }
  }

  // A link's bytes unpacked, read no further than the bound and a byte (so a link that unpacks
  // to more is known as too large, however much more), and whether the stream was damaged: then
  // they are what it gave before the damage. Bytes that are not gzip's (a replay's own first
  // line) are as they are.
  async function unpacked(bytes) {
    if (bytes.length < 2 || bytes[0] !== 0x1F || bytes[1] !== 0x8B ||
        typeof DecompressionStream !== 'function') {
      return { bytes, damaged: false };
    }
    const parts = [];
    let size = 0;
    let reader = null;
    let damaged = false;
    try {
      reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip')).getReader();
      while (size <= REPLAY_MOST_BYTES) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        size += value.length;
      }
    } catch (error) {
      damaged = true;
    }
    if (reader) reader.cancel().catch(() => {});
    return { bytes: joined(parts, Math.min(size, REPLAY_MOST_BYTES + 1)), damaged };
  }

  // The program takes it when it is next on the title (library_sorvane.js).
  function offer(bytes, whole, readable, name) {
    offered = { bytes: bytes.subarray(0, REPLAY_MOST_BYTES),
                whole: whole && bytes.length <= REPLAY_MOST_BYTES, readable, name };
    wake();
  }

  // A link's replay is taken once and its fragment dropped from the address, so that a reload
  // or the language chooser does not play it again.
  async function takeLink() {
    const fragment = window.location.hash;
    if (!fragment.startsWith(LINK_FIELD)) return;
    history.replaceState(null, '', window.location.pathname + window.location.search);
    const text = fragment.slice(LINK_FIELD.length, LINK_FIELD.length + LINK_MOST_CHARACTERS);
    const { bytes, damaged } = await unpacked(fromBase64url(text));
    // A stream damaged before it gave anything is a link the game cannot read; one damaged
    // later gives its first part, whose fault the game names (a cut link is a truncated file).
    offer(bytes, fragment.length - LINK_FIELD.length < LINK_MOST_CHARACTERS,
          !(damaged && bytes.length === 0), words().linkName);
  }
  window.addEventListener('hashchange', () => { takeLink(); });

  function keptBest() {
    const text = readItem(BEST_REPLAY);
    if (text === null) say(words().noBest);
    return text === null ? null : bytesOf(text);
  }

  // The link goes to the clipboard where the browser lets the page write it, and shows in its
  // field either way, to be copied from there.
  async function shareBest() {
    const best = keptBest();
    if (!best) return;
    const link = window.location.origin + window.location.pathname + window.location.search +
        LINK_FIELD + base64url(await packed(best));
    shareLink.value = link;
    shareLink.hidden = false;
    try {
      await navigator.clipboard.writeText(link);
      say(words().linkCopied);
    } catch (error) {
      say(words().copyLink);
      shareLink.focus();
      shareLink.select();
    }
  }

  function saveBest() {
    const best = keptBest();
    if (!best) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([best], { type: 'application/octet-stream' }));
    link.download = 'sorvane-best.replay';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  openFile.addEventListener('change', () => {
    const file = openFile.files && openFile.files[0];
    if (!file) return;
    const part = file.slice(0, REPLAY_MOST_BYTES);
    openFile.value = '';  // the same file may be chosen again
    say('');
    part.arrayBuffer().then(
        (buffer) => offer(new Uint8Array(buffer), file.size <= REPLAY_MOST_BYTES, true, file.name),
        () => offer(new Uint8Array(0), true, false, file.name));
  });
  // The buttons let go of the focus, so that keys go on to the game.
  for (const [id, act] of [['share', shareBest], ['save', saveBest],
                           ['open', () => openFile.click()]]) {
    document.getElementById(id).addEventListener('click', (event) => {
      startSound();
      event.currentTarget.blur();
      say('');
      act();
    });
  }

  // ---- what the program calls (library_sorvane.js) -------------------------------------------

  const page = {
    picture,  // what the frames are drawn on: the canvas, or its OffscreenCanvas
    frameTimes: [],
    cuesStarted: 0,  // how many cue sources began to sound
    firstFrameMs: null,
    scale(frameWidth, frameHeight) {
      const area = freeArea();
      const r = ratio();
      return Math.max(1, Math.floor(Math.min(area.width * r / frameWidth,
                                             area.height * r / frameHeight)));
    },
    setCanvas(width, height) {
      picture.width = width;
      picture.height = height;
      canvas.style.width = (width / ratio()) + 'px';
      canvas.style.height = (height / ratio()) + 'px';
    },
    put(heap, address, width, height, x, y, w, h) {
      putPicture(context, heap, address, width, height, x, y, w, h);
    },
    presented() {
      const now = performance.now();
      if (page.firstFrameMs === null) {
        page.firstFrameMs = now;
        loading.hidden = true;
        keepSiteOffline();
      }
      if (page.frameTimes.length < 100000) page.frameTimes.push(now);
    },
    wantsLessMotion() {
      return !!(window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches);
    },
    game: null,  // what the game runs with: {language, reducedFlashing}
    gameOptions(gameLanguage, reducedFlashing) {
      page.game = { language: gameLanguage, reducedFlashing };
      if (WORDS[gameLanguage] && gameLanguage !== language) {
        language = gameLanguage;
        showWords();
      }
    },
    setTitle(text) {
      document.title = text;
      document.getElementById('message-caption').textContent = text;
    },
    nextInput() { return queue.shift() || null; },
    waitInput(timeoutMs, wakeUp) {
      waiter = { wakeUp, timer: setTimeout(() => { waiter = null; wakeUp(); }, timeoutMs) };
      // Under a message box the program waits for the box alone: input and a new size wait
      // until it closes, or each wait would return at once and starve the page.
      if (!messageShown && (queue.length > 0 || resized || offered)) wake();
    },
    away() { return hidden || blurred; },
    runGoesOn(on) { listenForPads(!on); },
    takeResized() { const was = resized; resized = false; return was; },
    message(text, caption) {
      document.getElementById('message-caption').textContent = caption;
      document.getElementById('message-text').textContent = text;
      overlay.hidden = false;
      messageShown = true;
      document.getElementById('message-ok').focus();
    },
    messageOpen() { return messageShown; },
    offerSize() { return offered ? offered.bytes.length : -1; },
    takeOffer() { const taken = offered; offered = null; return taken; },
    // The line's box is the font's, made deeper where a glyph reaches below it (the font's
    // reported descent can be shallower than its own "g"), so descenders are drawn whole; the
    // next line still starts one line height down.
    textMeasure(text, pixelSize) {
      const metrics = fontMetrics(pixelSize);
      const m = textContext.measureText(text);
      const width = Math.ceil(m.width);
      const below = Math.ceil(m.actualBoundingBoxDescent || 0);
      const height = Math.max(metrics.height, metrics.ascent + below);
      measured = { text, pixelSize, ascent: metrics.ascent };
      return Int32Array.of(text.length ? width : 0, text.length ? height : 0);
    },
    textCoverage(out, width, height) {
      textCanvas.width = width;
      textCanvas.height = height;
      textContext.font = measured.pixelSize + 'px ' + FONT_STACK;
      textContext.textBaseline = 'alphabetic';
      textContext.fillStyle = '#fff';
      textContext.fillText(measured.text, 0, measured.ascent);
      const pixels = textContext.getImageData(0, 0, width, height).data;
      for (let i = 0; i < width * height; ++i) out[i] = pixels[i * 4 + 3];
    },
    textLineHeight(pixelSize) { return fontMetrics(pixelSize).height; },
    itemSize(key) {
      const text = readItem(key);
      return text === null ? -1 : text.length;
    },
    itemRead(key, out) {
      const text = readItem(key);
      if (text === null) return -1;
      const n = Math.min(out.length, text.length);
      for (let i = 0; i < n; ++i) out[i] = text.charCodeAt(i) & 0xFF;
      return n;
    },
    itemWrite(key, bytes) {
      let text = '';
      for (let i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
      try {
        window.localStorage.setItem(ITEM_PREFIX + key, text);
      } catch (error) {
        return false;  // full or refused: the stored value is as it was
      }
      if (itemLock.release) itemLock.written.set(key, text);
      return true;
    },
    itemsLock(done) { lockItems(done); },
    itemsUnlock() { unlockItems(); },
    cuesDecoded: 0,  // how many loaded waves Web Audio has decoded
    cueLoad(slot, bytes) {
      if (!audio) return false;
      const cue = { buffer: null, source: null };
      cues.set(slot, cue);
      audio.decodeAudioData(bytes.buffer).then((buffer) => {
        cue.buffer = buffer;
        page.cuesDecoded += 1;
      }, () => { cues.delete(slot); });
      return true;
    },
    cuePlay(slot) {
      const cue = cues.get(slot);
      // Before the first click the cue stays silent, as it does while the browser holds the
      // audio; a sleeping audio wakes, and a cue started while it wakes sounds once it runs.
      if (!cue || !cue.buffer || !soundStarted) return;
      if (!soundAwake) page.audioWake();
      if (audio.state !== 'running' && !soundWaking) return;
      page.cueHalt(slot);
      const source = audio.createBufferSource();
      source.buffer = cue.buffer;
      source.connect(mix);
      source.onended = () => { if (cue.source === source) cue.source = null; };
      cue.source = source;
      source.start();
      page.cuesStarted += 1;
    },
    cueHalt(slot) {
      const cue = cues.get(slot);
      if (cue && cue.source) {
        const source = cue.source;
        cue.source = null;
        try { source.stop(); } catch (error) { /* never started */ }
      }
    },
    cuePlaying(slot) { const cue = cues.get(slot); return !!(cue && cue.source); },
    cueUnload(slot) { page.cueHalt(slot); cues.delete(slot); },
    cueGainValue() { return mix ? mix.gain.value : null; },
    cueGain(gain) { if (mix) mix.gain.value = Math.max(0, Math.min(1, gain)); },
    // Each asks whatever the state shows: the context takes suspends and resumes in turn, so
    // the last one asked holds even while an earlier one is under way.
    audioSleep() {
      soundAwake = false;
      soundWaking = false;
      if (audio && soundStarted) audio.suspend().catch(() => {});
    },
    audioWake() {
      soundAwake = true;
      if (!audio || !soundStarted) return;
      soundWaking = true;
      const woken = () => { soundWaking = false; };
      audio.resume().then(woken, woken);
    },
    audioAwake() { return soundAwake; },
    audioState() { return audio ? audio.state : null; },
    cuesPlaying() {
      for (const cue of cues.values()) if (cue.source) return true;
      return false;
    },
  };
  window.sorvanePage = page;

  function fail(text) {
    const note = document.getElementById('failure');
    note.textContent = text;
    note.hidden = false;
  }

  // "?lang=en&mute&reduced-flashing" as the program's options --lang=en --mute ...
  function addressOptions() {
    const options = [];
    for (const [name, value] of new URLSearchParams(window.location.search)) {
      options.push(value === '' ? '--' + name : '--' + name + '=' + value);
    }
    return options;
  }

  layOut();
  showWords();
  // The program's help shows the touch screen's controls from the start, as the line does.
  if (device === 'touch') push(IN.touchScreen, 0, 0, 0, true);
  window.Module = {
    arguments: addressOptions(),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail(words().stopped + what),
    // "Downloading data... (done/total)" while the sounds load: shown as a share.
    setStatus: (text) => {
      const parts = /\((\d+)\/(\d+)\)/.exec(text || '');
      loading.textContent = words().loading +
          (parts && +parts[2] > 0 ? ' ' + Math.floor(100 * parts[1] / parts[2]) + ' %' : '');
    },
  };
  if (typeof WebAssembly !== 'object') fail(words().noWasm);
  takeLink();

  // Every file of the site kept for offline play; a new build's worker replaces the old cache.
  // Registered once the game shows, so that its downloads never slow the first frame.
  function keepSiteOffline() {
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('service-worker.js').catch(() => {});
    }
  }
})();
