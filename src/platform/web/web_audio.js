// The browser's side of web_audio.cpp: one audio context, an audio buffer per clip, and per voice a buffer
// source into a gain node.
mergeInto(LibraryManager.library, {
  $KivoAudio: {
    context: null,
    missing: false,
    // By the clip's and the voice's numbers.
    buffers: {},
    voices: {},
    paused: false,

    // The context is made on the first play; a browser keeps it suspended until a touch or a key.
    get: function() {
      if (KivoAudio.context || KivoAudio.missing) return KivoAudio.context;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        KivoAudio.missing = true;
        console.warn('kivo: audio: this browser has no Web Audio, playing nothing');
        return null;
      }
      var context = new Context();
      KivoAudio.context = context;
      var wake = function() {
        if (!KivoAudio.paused && context.state === 'suspended') context.resume();
      };
      ['pointerdown', 'touchend', 'keydown'].forEach(function(name) {
        window.addEventListener(name, wake, {capture: true});
      });
      return context;
    },

    end: function(voice) {
      var playing = KivoAudio.voices[voice];
      if (!playing) return;
      delete KivoAudio.voices[voice];
      playing.source.onended = null;
      try { playing.source.stop(); } catch (e) {}
      playing.source.disconnect();
      playing.gain.disconnect();
    }
  },

  kivo_audio_play__deps: ['$KivoAudio'],
  kivo_audio_play: function(voice, clip, samples, count, rate, volume, loop) {
    var context = KivoAudio.get();
    if (!context) return;
    KivoAudio.end(voice);
    var buffer = KivoAudio.buffers[clip];
    if (!buffer) {
      buffer = context.createBuffer(1, count, rate);
      buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
      KivoAudio.buffers[clip] = buffer;
    }
    var source = context.createBufferSource();
    source.buffer = buffer;
    source.loop = !!loop;
    var gain = context.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(context.destination);
    var playing = {source: source, gain: gain};
    source.onended = function() {
      if (KivoAudio.voices[voice] === playing) KivoAudio.end(voice);
    };
    KivoAudio.voices[voice] = playing;
    source.start();
  },

  kivo_audio_volume__deps: ['$KivoAudio'],
  kivo_audio_volume: function(voice, volume) {
    var playing = KivoAudio.voices[voice];
    if (playing) playing.gain.gain.value = volume;
  },

  kivo_audio_stop__deps: ['$KivoAudio'],
  kivo_audio_stop: function(voice) { KivoAudio.end(voice); },

  kivo_audio_pause__deps: ['$KivoAudio'],
  kivo_audio_pause: function(paused) {
    KivoAudio.paused = !!paused;
    var context = KivoAudio.context;
    if (!context) return;
    if (paused) context.suspend(); else context.resume();
  }
});
