// The browser's side of the web platform (page_imports.h): the clock, the waits that give the
// thread back to the browser, the canvas and the end of the program. Linked into daxo.js; each
// instance of the program has its own copy of this state.

mergeInto(LibraryManager.library, {
  // The one wait in progress: the game's stack is set aside (Asyncify) until wakeUp is called.
  //
  // A timer brings the wait close to its deadline; a precise wait (a pause of the game) sleeps
  // the last stretch in messages to itself, which the browser runs at once whenever it has
  // nothing else to do, so it lands within a few microseconds of the deadline without holding
  // the thread. A wait for a key (the game idle, ten times a second) ends in its timer's own
  // task: a second task for each would cost the idle page more than all the game's own work.
  // The browser holds timers nested in timers back to 4 ms, so a precise wait that starts in
  // such a timer's task arms its own timer from a message.
  $DaxoWait: {
    wakeUp: null,
    deadline: 0,
    wakeOnKey: false,
    keyArrived: false,
    timer: 0,
    inTimer: false,  // the game runs in a timer's task
    channel: null,
    // The last stretch before a precise deadline: a timer may fire a millisecond late.
    finalStretchMs: 1.5,

    start: function(deadline, wakeOnKey, wakeUp) {
      if (!DaxoWait.channel) {
        DaxoWait.channel = new MessageChannel();
        DaxoWait.channel.port1.onmessage = DaxoWait.onMessage;
      }
      DaxoWait.wakeUp = wakeUp;
      DaxoWait.deadline = deadline;
      DaxoWait.wakeOnKey = wakeOnKey;
      DaxoWait.keyArrived = false;
      if (DaxoWait.inTimer && !wakeOnKey)
        DaxoWait.post();
      else
        DaxoWait.arm();
    },

    arm: function() {
      var left = DaxoWait.deadline - performance.now();
      var stretch = DaxoWait.wakeOnKey ? 0 : DaxoWait.finalStretchMs;
      if (left <= stretch) {
        DaxoWait.post();
      } else if (left !== Infinity) {
        DaxoWait.timer = setTimeout(DaxoWait.onTimer, Math.ceil(left - stretch));
      }
    },

    post: function() {
      DaxoWait.channel.port2.postMessage(0);
    },

    onTimer: function() {
      DaxoWait.timer = 0;
      if (!DaxoWait.wakeOnKey) {
        DaxoWait.post();
        return;
      }
      DaxoWait.inTimer = true;
      try {
        DaxoWait.onMessage();
      } finally {
        DaxoWait.inTimer = false;
      }
    },

    onMessage: function() {
      if (!DaxoWait.wakeUp)
        return;
      if (DaxoWait.keyArrived || performance.now() >= DaxoWait.deadline) {
        var wakeUp = DaxoWait.wakeUp;
        DaxoWait.wakeUp = null;
        if (DaxoWait.timer)
          clearTimeout(DaxoWait.timer);
        DaxoWait.timer = 0;
        wakeUp();
      } else if (!DaxoWait.timer) {
        DaxoWait.arm();
      }
    },

    onKey: function() {
      if (DaxoWait.wakeUp && DaxoWait.wakeOnKey && !DaxoWait.keyArrived) {
        DaxoWait.keyArrived = true;
        DaxoWait.post();
      }
    },

    // The page starts a fresh program: this one never wakes again.
    dispose: function() {
      DaxoWait.wakeUp = null;
      if (DaxoWait.timer)
        clearTimeout(DaxoWait.timer);
      DaxoWait.timer = 0;
      if (DaxoWait.channel) {
        DaxoWait.channel.port1.onmessage = null;
        DaxoWait.channel.port1.close();
        DaxoWait.channel.port2.close();
        DaxoWait.channel = null;
      }
      if (DaxoBell.context)
        DaxoBell.context.close();
      DaxoBell.context = null;
    },
  },
  $DaxoWait__deps: ['$DaxoBell'],
  $DaxoWait__postset: 'Module["daxoDispose"] = function() { DaxoWait.dispose(); };',

  $DaxoBell: {
    context: null,
  },

  $DaxoCanvas: {
    context: null,
    get: function() {
      if (!DaxoCanvas.context)
        DaxoCanvas.context = Module['daxoCanvas'].getContext('2d', {alpha: false});
      return DaxoCanvas.context;
    },
  },

  // The page's key presses and taps, handed to the program with their names on the stack. (ccall
  // cannot be used while the game waits: it takes the set-aside stack for a wait of its own.)
  $DaxoKeys: {
    keyDown: function(code, key, flags) {
      var stack = stackSave();
      try {
        return _daxo_key_down(allocateUTF8OnStack(code), allocateUTF8OnStack(key), flags);
      } finally {
        stackRestore(stack);
      }
    },
    // A tap on an on-screen control: its key words.
    controlTapped: function(keys) {
      var stack = stackSave();
      try {
        _daxo_control_tapped(allocateUTF8OnStack(keys));
      } finally {
        stackRestore(stack);
      }
    },
  },
  $DaxoKeys__postset: 'Module["daxoKeyDown"] = DaxoKeys.keyDown; ' +
                      'Module["daxoControlTapped"] = DaxoKeys.controlTapped;',

  daxo_now_ms: function() {
    return performance.now();
  },

  daxo_local_time_of_day_s: function() {
    var now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) +
           now.getMilliseconds() / 1000;
  },

  daxo_wait__deps: ['$DaxoWait'],
  daxo_wait: function(deadline, wakeOnKey) {
    Asyncify.handleSleep(function(wakeUp) {
      DaxoWait.start(deadline, wakeOnKey !== 0, wakeUp);
    });
  },

  daxo_key_arrived__deps: ['$DaxoWait', '$DaxoKeys'],
  daxo_key_arrived: function() {
    DaxoWait.onKey();
  },

  daxo_canvas_size: function(width, height) {
    var canvas = Module['daxoCanvas'];
    HEAP32[width >> 2] = canvas.width;
    HEAP32[height >> 2] = canvas.height;
  },

  daxo_canvas_clear__deps: ['$DaxoCanvas'],
  daxo_canvas_clear: function() {
    var context = DaxoCanvas.get();
    context.fillStyle = '#000';
    context.fillRect(0, 0, context.canvas.width, context.canvas.height);
  },

  daxo_canvas_put__deps: ['$DaxoCanvas'],
  daxo_canvas_put: function(rgba, width, height, x, y) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    DaxoCanvas.get().putImageData(new ImageData(pixels, width, height), x, y);
  },

  daxo_bell__deps: ['$DaxoBell'],
  daxo_bell: function() {
    try {
      var context = DaxoBell.context || (DaxoBell.context = new AudioContext());
      var tone = context.createOscillator();
      var volume = context.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      volume.gain.value = 0.05;
      tone.connect(volume).connect(context.destination);
      tone.start();
      tone.stop(context.currentTime + 0.1);
    } catch (e) {
      // No sound on this page: the bell stays silent.
    }
  },

  daxo_screen_kind: function(kind, controls) {
    if (Module['onScreenKind'])
      Module['onScreenKind'](UTF8ToString(kind), UTF8ToString(controls));
  },

  daxo_save_or_goal: function() {
    if (Module['onSaveOrGoal'])
      Module['onSaveOrGoal']();
  },

  daxo_program_ended: function(status, error) {
    if (Module['onProgramEnd'])
      Module['onProgramEnd'](status, UTF8ToString(error));
  },
});
