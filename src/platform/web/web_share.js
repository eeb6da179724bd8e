// The browser's side of web_gallery.cpp and web_share.cpp: a file as a download, or through the Web Share
// API where the browser shares files.
mergeInto(LibraryManager.library, {
  $KivoFiles: {
    file: function(name, bytes, size, type) {
      // A copy: the wasm memory under the view may move or be reused once the call returns.
      return new File([HEAPU8.slice(bytes, bytes + size)], UTF8ToString(name), {type: UTF8ToString(type)});
    },

    download: function(file) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(file);
      link.download = file.name;
      link.style.display = 'none';
      document.body.appendChild(link);
      link.click();
      link.remove();
      // The browser has taken the file when the click returns; the address is freed a little later.
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
      console.log('kivo: download ' + file.name + ' (' + file.size + ' bytes)');
    }
  },

  kivo_download__deps: ['$KivoFiles'],
  kivo_download: function(name, bytes, size, type) {
    KivoFiles.download(KivoFiles.file(name, bytes, size, type));
  },

  kivo_share__deps: ['$KivoFiles'],
  kivo_share: function(name, bytes, size, type, title, text) {
    var file = KivoFiles.file(name, bytes, size, type);
    var data = {files: [file], title: UTF8ToString(title), text: UTF8ToString(text)};
    if (!navigator.share || !navigator.canShare || !navigator.canShare(data)) {
      KivoFiles.download(file);
      return 0;
    }
    navigator.share(data).then(function() {
      console.log('kivo: shared ' + file.name);
    }, function(error) {
      // The user closing the sheet is an answer; any other failure still leaves the user the file.
      if (error && error.name === 'AbortError') {
        console.log('kivo: share of ' + file.name + ' closed');
      } else {
        console.warn('kivo: share of ' + file.name + ' failed (' + (error && error.name) + '), downloading');
        KivoFiles.download(file);
      }
    });
    return 1;
  }
});
