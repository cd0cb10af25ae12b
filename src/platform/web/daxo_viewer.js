// The browser's side of the viewer (viewer_imports.h) beside the game page's own (daxo_web.js):
// the host's messages handed in, the viewer's handed to the page's WebSocket.

mergeInto(LibraryManager.library, {
  $DaxoViewer: {
    // One binary message of the host (a Uint8Array): what it meant (PageViewer::Outcome).
    take: function(message) {
      var at = _daxo_viewer_inbox(message.length);
      HEAPU8.set(message, at);
      return _daxo_viewer_take(at, message.length);
    },
  },
  $DaxoViewer__deps: ['$DaxoKeys'],
  $DaxoViewer__postset: 'Module["daxoViewerTake"] = DaxoViewer.take;',

  daxo_viewer_send__deps: ['$DaxoViewer'],
  daxo_viewer_send: function(bytes, size) {
    if (Module['onSend'])
      Module['onSend'](HEAPU8.slice(bytes, bytes + size));
  },
});
