// The page around the program: the canvas it draws on, the keys and taps it
// hands in, Web Audio, the pause of a hidden page, dropped files, and the
// checking mode's results. The program calls the functions of `page` (from
// src/platform/web*.cpp); the page calls the program's web_* exports only
// while the program waits, never while it runs.
'use strict';

(() => {
  const checking = location.search.length > 1;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const notice = document.getElementById('notice');
  const status = document.getElementById('status');
  const files = document.getElementById('files');
  const pick = document.getElementById('pick');
  const context = canvas.getContext('2d', { alpha: false });
  const source = document.createElement('canvas');
  const sourceContext = source.getContext('2d', { alpha: false });

  let ready = false;  // the program's exports can be called
  let ended = false;
  let output = '';    // what the program wrote to standard output and error
  let inputs = 0;     // keys and taps handed to the program
  let waitingForKey = false;
  let image = null;
  let soundBlocked = false;  // the sound is open but the browser has not let it start
  let heldSince = null;
  const started = performance.now();

  if (checking) document.title = 'running';

  function say(text) {
    notice.textContent = text;
    notice.hidden = text === '';
  }

  // --- The clock and the pause --------------------------------------------
  // The show's clock stands still while the page is hidden or paused with P;
  // the sound is suspended with it, so both resume where they stopped.
  const pauses = new Set();
  let pausedAt = 0;
  let pausedTotal = 0;
  let resumeWaiters = [];

  function clockMs() {
    return (pauses.size > 0 ? pausedAt : performance.now()) - pausedTotal;
  }

  function setPause(reason, on) {
    const before = pauses.size > 0;
    if (on) pauses.add(reason); else pauses.delete(reason);
    const now = pauses.size > 0;
    if (before === now) return;
    if (now) {
      pausedAt = performance.now();
      audio.suspend();
    } else {
      pausedTotal += performance.now() - pausedAt;
      audio.resume();
      for (const wake of resumeWaiters.splice(0)) wake();
    }
    showState();
  }

  // --- The sound ------------------------------------------------------------
  // One AudioContext, made at the first key or tap (browsers start sound only
  // after a gesture); the program's buffers are played one after the other
  // at its mixing rate, through a gain that M turns to 0.
  const AudioContextType = window.AudioContext || window.webkitAudioContext;
  const audio = {
    context: null,
    gain: null,
    rate: 0,
    end: 0,  // context time at which the next buffer starts
    open: false,
    muted: false,
    playing: new Set(),
    scheduledSeconds: 0,  // all the sound handed over
    peak: 0,              // its largest sample

    available: () => typeof AudioContextType === 'function',

    ensure() {
      if (this.context !== null || !this.available()) return this.context !== null;
      try {
        this.context = new AudioContextType({ latencyHint: 'interactive' });
      } catch {
        return false;
      }
      this.gain = this.context.createGain();
      this.gain.gain.value = this.muted ? 0 : 1;
      this.gain.connect(this.context.destination);
      return true;
    },

    // From a key or tap: the gesture that lets the sound start.
    unlock() {
      if (checking || !this.ensure()) return;
      if (this.context.state === 'suspended' && pauses.size === 0) this.context.resume();
    },

    suspend() {
      if (this.context !== null) this.context.suspend();
    },

    resume() {
      if (this.context !== null && this.open) this.context.resume();
    },

    openOutput(rate) {
      if (!this.ensure()) return false;
      this.rate = rate;
      this.end = 0;
      this.open = true;
      if (pauses.size === 0) this.context.resume();
      return true;
    },

    close() {
      this.open = false;
      for (const node of this.playing) node.stop();
      this.playing.clear();
    },

    // The context time of the sound heard at this moment.
    heardNow() {
      const c = this.context;
      const stamp = c.getOutputTimestamp ? c.getOutputTimestamp() : null;
      if (stamp && stamp.contextTime > 0 && c.state === 'running') {
        return stamp.contextTime + Math.max(0, performance.now() - stamp.performanceTime) / 1000;
      }
      return Math.max(0, c.currentTime - (c.outputLatency || c.baseLatency || 0));
    },

    // Seconds scheduled beyond what is heard; after a gap, the next buffer
    // starts a moment from now.
    ahead() {
      const soonest = this.context.currentTime + 0.02;
      if (this.end < soonest) this.end = soonest;
      return this.end - this.heardNow();
    },

    schedule(samples, count) {
      const buffer = this.context.createBuffer(2, count, this.rate);
      const left = buffer.getChannelData(0);
      const right = buffer.getChannelData(1);
      let peak = this.peak;
      for (let i = 0; i < count; i++) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
        peak = Math.max(peak, Math.abs(samples[2 * i]), Math.abs(samples[2 * i + 1]));
      }
      this.peak = peak;
      this.scheduledSeconds += count / this.rate;
      const node = this.context.createBufferSource();
      node.buffer = buffer;
      node.connect(this.gain);
      node.onended = () => this.playing.delete(node);
      this.playing.add(node);
      node.start(this.end);
      this.end += count / this.rate;
    },

    toggleMute() {
      this.muted = !this.muted;
      if (this.gain !== null) this.gain.gain.value = this.muted ? 0 : 1;
      showState();
    },
  };

  // --- The picture ------------------------------------------------------------
  // As in the window: the frame scaled up by a whole factor without smoothing
  // (the canvas), then smoothly to the largest 4:3 box that fits (its CSS size).
  function fit() {
    const box = stage.getBoundingClientRect();
    let width = box.width;
    let height = (width * 3) / 4;
    if (height > box.height) {
      height = box.height;
      width = (height * 4) / 3;
    }
    canvas.style.width = `${Math.floor(width)}px`;
    canvas.style.height = `${Math.floor(height)}px`;
    if (image === null) return;
    const device = height * (window.devicePixelRatio || 1);
    const factor = Math.max(1, Math.min(4, Math.floor(device / image.height)));
    if (canvas.width !== image.width * factor || canvas.height !== image.height * factor) {
      canvas.width = image.width * factor;
      canvas.height = image.height * factor;
    }
    draw();
  }

  function draw() {
    context.imageSmoothingEnabled = false;
    context.drawImage(source, 0, 0, canvas.width, canvas.height);
  }

  // The newest frame, once per display refresh, when the program has one.
  function present() {
    requestAnimationFrame(present);
    files.hidden = checking || ended || !waitingForKey;
    // A context that stays suspended (not by the pause) for a second.
    const held = audio.open && audio.context.state === 'suspended' && pauses.size === 0;
    if (!held) heldSince = null; else if (heldSince === null) heldSince = performance.now();
    const blocked = held && performance.now() - heldSince > 1000;
    if (blocked !== soundBlocked) {
      soundBlocked = blocked;
      say(blocked ? 'The browser holds the sound back: press a key or tap the screen.' : '');
    }
    if (!ready) return;
    const picture = Module._web_present();
    if (picture === 0) return;
    const words = Module.HEAPU32;
    const width = words[picture >> 2];
    const height = words[(picture >> 2) + 1];
    const pixels = words[(picture >> 2) + 2];
    if (image === null || image.width !== width || image.height !== height) {
      source.width = width;
      source.height = height;
      image = new ImageData(width, height);
      fit();
    }
    image.data.set(Module.HEAPU8.subarray(pixels, pixels + width * height * 4));
    sourceContext.putImageData(image, 0, 0);
    draw();
    // For the tests and the figures: what was drawn, and when the first frame was.
    window.pageFrames = (window.pageFrames ?? 0) + 1;
    window.pageImage = { width, height };
    if (window.firstFrameMs === undefined) window.firstFrameMs = performance.now();  // since navigation
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    const request = stage.requestFullscreen || stage.webkitRequestFullscreen;
    if (request) Promise.resolve(request.call(stage)).catch(() => {});
  }

  // --- Keys and taps ------------------------------------------------------------
  let keyBuffer = 0;  // the program's buffer for a key's name

  function handIn(code, shift, numLock) {
    if (!ready || ended) return false;
    if (keyBuffer === 0) keyBuffer = Module._web_key_name();
    const bytes = Module.HEAPU8;
    const length = Math.min(code.length, 31);
    for (let i = 0; i < length; i++) bytes[keyBuffer + i] = code.charCodeAt(i) & 0x7f;
    bytes[keyBuffer + length] = 0;
    if (Module._web_key(shift ? 1 : 0, numLock ? 1 : 0) === 0) return false;
    inputs++;
    return true;
  }

  const pageKeys = {
    KeyP: () => setPause('key', !pauses.has('key')),
    KeyM: () => audio.toggleMute(),
  };

  function onKey(event) {
    if (checking || event.ctrlKey || event.metaKey) return;  // the browser's own
    if (event.altKey) {
      if (event.code === 'Enter' || event.code === 'NumpadEnter') {
        event.preventDefault();
        if (!event.repeat) toggleFullscreen();
      }
      return;
    }
    if (ended) {
      if (event.code === 'Enter' || event.code === 'Space') location.reload();
      return;
    }
    audio.unlock();
    if (pageKeys[event.code] && !event.shiftKey) {
      event.preventDefault();
      if (!event.repeat) pageKeys[event.code]();
      return;
    }
    if (handIn(event.code, event.shiftKey, event.getModifierState('NumLock'))) {
      event.preventDefault();
    }
  }

  // A tap or click is Enter: it starts the show from the set-up menu.
  function onTap(event) {
    if (checking) return;
    event.preventDefault();
    if (ended) {
      location.reload();
      return;
    }
    audio.unlock();
    handIn('Enter', false, false);
  }

  function showState() {
    if (checking) {
      status.textContent = `Checking mode: ${document.title}`;
      return;
    }
    const parts = [];
    if (pauses.has('key')) parts.push('Paused (P to go on)');
    if (audio.muted) parts.push('Muted (M)');
    status.textContent = parts.length > 0 ? parts.join(' · ') : ended ? 'Ended' : 'Running';
  }

  // --- Dropped files --------------------------------------------------------------
  // While the set-up menu waits, a dropped or picked file takes the place of
  // DEMO.LIB, or of TUNDRA-1.S3M when it is a Scream Tracker 3 module.
  function roleOf(name, bytes) {
    const tag = String.fromCharCode(...bytes.subarray(44, 48));
    return tag === 'SCRM' || /\.s3m$/i.test(name) ? 'TUNDRA-1.S3M' : 'DEMO.LIB';
  }

  async function takeFiles(list) {
    if (checking) return;
    const taken = [];
    for (const file of list) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (!ready || ended || !waitingForKey) {
        say('Files are taken while the set-up menu shows: reload the page to use others.');
        return;
      }
      const role = roleOf(file.name, bytes);
      Module.FS.writeFile(`/data/${role}`, bytes);
      taken.push(`${file.name} as ${role} (${bytes.length} bytes)`);
    }
    if (taken.length > 0) say(`Using ${taken.join(', ')}.`);
  }

  stage.addEventListener('dragover', (event) => {
    event.preventDefault();
    stage.classList.add('dragging');
  });
  stage.addEventListener('dragleave', () => stage.classList.remove('dragging'));
  stage.addEventListener('drop', (event) => {
    event.preventDefault();
    stage.classList.remove('dragging');
    takeFiles(event.dataTransfer.files);
  });
  pick.addEventListener('change', () => {
    takeFiles(pick.files);
    pick.value = '';
  });

  window.addEventListener('keydown', onKey);
  canvas.addEventListener('click', onTap);
  canvas.addEventListener('dblclick', (event) => {
    event.preventDefault();
    if (!checking) toggleFullscreen();
  });
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  document.addEventListener('visibilitychange', () => {
    if (!checking) setPause('hidden', document.hidden);
  });

  // --- What the program calls -------------------------------------------------------
  const page = {
    clockMs,
    paused: () => pauses.size > 0,
    resumed: () => new Promise((wake) => {
      if (pauses.size > 0) resumeWaiters.push(wake); else wake();
    }),
    waitsForKey: (waiting) => { waitingForKey = waiting; },
    inputCount: () => inputs,
    audio: {
      available: () => audio.available(),
      open: (rate) => audio.openOutput(rate),
      close: () => audio.close(),
      ahead: () => audio.ahead(),
      schedule: (samples, count) => audio.schedule(samples, count),
    },
    finished(exitStatus, frameLog, soundTrack) {
      ended = true;
      audio.close();
      window.runMs = performance.now() - started;
      window.frameLog = frameLog;
      window.soundTrack = soundTrack;
      window.stderrText = output;
      window.exitStatus = exitStatus;
      if (checking) {
        document.title = `done ${exitStatus}`;
        showState();
        return;
      }
      showState();
      say('The show has ended. Enter or a tap starts it again.');
    },
  };

  function write(line) {
    output += `${line}\n`;
  }

  // A look inside, for people and tests: the text screen's lines (printable
  // ASCII, other characters as '.') and the state of the sound.
  window.textScreen = () => {
    if (!ready) return [];
    const cells = Module.HEAPU8.subarray(Module._web_text_page(), Module._web_text_page() + 4000);
    const lines = [];
    for (let row = 0; row < 25; row++) {
      let line = '';
      for (let column = 0; column < 80; column++) {
        const c = cells[(row * 80 + column) * 2];
        line += c >= 32 && c < 127 ? String.fromCharCode(c) : c === 0 ? ' ' : '.';
      }
      lines.push(line.trimEnd());
    }
    return lines;
  };
  window.pageAudio = () => ({
    state: audio.context === null ? 'none' : audio.context.state,
    open: audio.open,
    muted: audio.muted,
    scheduledSeconds: audio.scheduledSeconds,
    peak: audio.peak,
  });

  window.Module = {
    page,
    canvas,
    print: write,
    printErr: write,
    onRuntimeInitialized() {
      ready = true;
      showState();
    },
    onAbort(what) {
      ended = true;
      window.stderrText = output;
      say(`The page has stopped: ${what}`);
      if (checking) document.title = 'done abort';
    },
  };

  fit();
  requestAnimationFrame(present);
  if (location.protocol === 'file:') {
    say('This page must come from a web server: ./run.sh --web serves it, any static host will.');
  }
})();
