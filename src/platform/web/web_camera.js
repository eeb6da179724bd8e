// The browser's side of web_camera.cpp and web_permissions.cpp: getUserMedia streams by facing mode played
// into hidden video elements, their frames copied out through a 2D canvas, the camera permission's state,
// and the page's message for a camera that cannot be had.
mergeInto(LibraryManager.library, {
  $KivoCamera: {
    cameras: {},
    next: 1,
    // 'granted', 'denied' or 'prompt'; the browser's own answer once it has given one.
    permission: 'prompt',
    watching: false,

    log: function(text) { console.log('kivo: ' + text); },

    // One line over the page, replaced by the next and closed by a tap; the journeys read it too.
    message: function(text) {
      var box = document.getElementById('kivo-message');
      if (!box) {
        box = document.createElement('div');
        box.id = 'kivo-message';
        box.setAttribute('role', 'alert');
        box.style.cssText = 'position:fixed;left:0;right:0;top:0;z-index:10;padding:12px 16px;' +
          'background:rgba(20,20,28,0.92);color:#fff;font:16px/1.4 sans-serif;text-align:center';
        box.addEventListener('click', function() { box.style.display = 'none'; });
        document.body.appendChild(box);
      }
      box.textContent = text;
      box.style.display = 'block';
      console.warn('kivo: page message: ' + text);
    },

    // What the user reads for a stream the browser refused, and the reason the program logs.
    explain: function(error, front) {
      var name = error && error.name;
      if (name === 'NotAllowedError' || name === 'SecurityError') {
        KivoCamera.permission = 'denied';
        KivoCamera.message('Kivo may not use the camera. The scan, photo and face screens need it: allow ' +
                           'the camera for this page in the browser\'s settings, then reload the page.');
        return 'the camera permission was refused';
      }
      if (name === 'NotFoundError' || name === 'OverconstrainedError') {
        KivoCamera.message('Kivo found no camera on this device. The scan, photo and face screens need ' +
                           'one.');
        return 'there is no camera on this device';
      }
      if (name === 'NotReadableError') {
        KivoCamera.message('The camera is busy in another app. Close it there, then come back to Kivo.');
        return 'the camera is in use elsewhere';
      }
      if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
        KivoCamera.message('This browser gives Kivo no camera (the page needs https or localhost).');
        return 'the browser has no camera access here';
      }
      return 'the camera did not start (' + (name || 'error') + ': ' + (error && error.message) + ')';
    },

    watchPermission: function() {
      if (KivoCamera.watching || !navigator.permissions || !navigator.permissions.query) return;
      KivoCamera.watching = true;
      navigator.permissions.query({name: 'camera'}).then(function(status) {
        KivoCamera.permission = status.state;
        status.onchange = function() { KivoCamera.permission = status.state; };
      }, function() {});
    },

    getStream: function(constraints) {
      if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia)
        return Promise.reject({name: 'NoMediaDevices', message: 'no navigator.mediaDevices'});
      return navigator.mediaDevices.getUserMedia(constraints);
    },

    stopStream: function(stream) {
      if (stream) stream.getTracks().forEach(function(track) { track.stop(); });
    },

    // A rear camera asked for that comes back facing the user: the device has none, and says so.
    checkFacing: function(stream, front) {
      var track = stream.getVideoTracks()[0];
      var settings = track && track.getSettings ? track.getSettings() : {};
      if (!front && settings.facingMode === 'user')
        KivoCamera.message('This device has no rear camera: the scan screens show the front camera ' +
                           'instead. Hold the card in front of it.');
      return settings.facingMode || 'unknown';
    }
  },

  kivo_camera_open__deps: ['$KivoCamera'],
  kivo_camera_open: function(front, width, height) {
    var id = KivoCamera.next++;
    var camera = {state: 0, error: '', stream: null, frames: 0, closed: false, front: !!front};
    KivoCamera.cameras[id] = camera;
    var video = document.createElement('video');
    video.muted = true;
    video.playsInline = true;
    video.setAttribute('playsinline', '');
    camera.video = video;
    var role = front ? 'front' : 'rear';
    KivoCamera.getStream({
      audio: false,
      video: {facingMode: {ideal: front ? 'user' : 'environment'}, width: {ideal: width},
              height: {ideal: height}}
    }).then(function(stream) {
      if (camera.closed) { KivoCamera.stopStream(stream); return; }
      KivoCamera.permission = 'granted';
      camera.stream = stream;
      var facing = KivoCamera.checkFacing(stream, camera.front);
      video.srcObject = stream;
      var count = function() {
        camera.counted = true;
        camera.frames++;
        if (!camera.closed) video.requestVideoFrameCallback(count);
      };
      if (video.requestVideoFrameCallback) video.requestVideoFrameCallback(count);
      video.onloadeddata = function() {
        camera.state = 1;
        KivoCamera.log('camera ' + role + ' live ' + video.videoWidth + 'x' + video.videoHeight +
                       ' facing ' + facing);
      };
      stream.getVideoTracks().forEach(function(track) {
        track.onended = function() {
          if (camera.closed) return;
          camera.state = 2;
          camera.error = 'the camera stopped (unplugged or taken away)';
        };
      });
      return video.play();
    }).catch(function(error) {
      if (camera.closed) return;
      camera.state = 2;
      camera.error = KivoCamera.explain(error, camera.front);
      KivoCamera.log('camera ' + role + ': ' + camera.error);
    });
    return id;
  },

  kivo_camera_close__deps: ['$KivoCamera'],
  kivo_camera_close: function(id) {
    var camera = KivoCamera.cameras[id];
    if (!camera) return;
    camera.closed = true;
    KivoCamera.stopStream(camera.stream);
    camera.video.srcObject = null;
    delete KivoCamera.cameras[id];
  },

  kivo_camera_state__deps: ['$KivoCamera'],
  kivo_camera_state: function(id) {
    var camera = KivoCamera.cameras[id];
    return camera ? camera.state : 2;
  },

  kivo_camera_error__deps: ['$KivoCamera'],
  kivo_camera_error: function(id, out, capacity) {
    var camera = KivoCamera.cameras[id];
    stringToUTF8(camera ? camera.error : 'the camera was closed', out, capacity);
  },

  kivo_camera_size__deps: ['$KivoCamera'],
  kivo_camera_size: function(id, width, height) {
    var camera = KivoCamera.cameras[id];
    if (!camera || camera.state !== 1 || !camera.video.videoWidth) return 0;
    HEAP32[width >> 2] = camera.video.videoWidth;
    HEAP32[height >> 2] = camera.video.videoHeight;
    return 1;
  },

  // Until requestVideoFrameCallback has counted a frame (a browser without it, or one that does not call
  // it for a video outside the page) every read counts as a new frame.
  kivo_camera_frames__deps: ['$KivoCamera'],
  kivo_camera_frames: function(id) {
    var camera = KivoCamera.cameras[id];
    if (!camera) return 0;
    return camera.counted ? camera.frames : ++camera.frames;
  },

  kivo_camera_read__deps: ['$KivoCamera'],
  kivo_camera_read: function(id, rgba, width, height) {
    var camera = KivoCamera.cameras[id];
    if (!camera) return;
    if (!camera.canvas) {
      camera.canvas = document.createElement('canvas');
      camera.context = camera.canvas.getContext('2d', {willReadFrequently: true});
    }
    if (camera.canvas.width !== width || camera.canvas.height !== height) {
      camera.canvas.width = width;
      camera.canvas.height = height;
    }
    camera.context.drawImage(camera.video, 0, 0, width, height);
    HEAPU8.set(camera.context.getImageData(0, 0, width, height).data, rgba);
  },

  kivo_permission_camera_state__deps: ['$KivoCamera'],
  kivo_permission_camera_state: function() {
    KivoCamera.watchPermission();
    return KivoCamera.permission === 'granted' ? 1 : KivoCamera.permission === 'denied' ? 2 : 0;
  },

  // The browser's prompt; the stream that answers it is stopped at once, the screens open their own.
  kivo_permission_request_camera__deps: ['$KivoCamera'],
  kivo_permission_request_camera: function() {
    KivoCamera.watchPermission();
    KivoCamera.getStream({audio: false, video: true}).then(function(stream) {
      KivoCamera.permission = 'granted';
      KivoCamera.stopStream(stream);
      KivoCamera.log('camera permission granted');
    }).catch(function(error) {
      KivoCamera.log('camera permission: ' + KivoCamera.explain(error, true));
    });
  }
});
