// WebKitGTK's media player (GStreamer) cannot load from a custom URI scheme: an <audio> or <video>
// whose source lies under the local origin fails with MEDIA_ERR_SRC_NOT_SUPPORTED. Before such an
// element plays, its file is fetched through the scheme handler and handed over as a blob: URL.
(() => {
  'use strict';
  const LOCAL = `${location.protocol}//${location.host}/`;
  const blobUrls = new Map();
  const originalPlay = HTMLMediaElement.prototype.play;

  const blobUrlOf = (url) => {
    if (!blobUrls.has(url)) {
      const loading = fetch(url)
        .then((r) => (r.ok ? r.blob() : Promise.reject(new Error(`${url}: ${r.status}`))))
        .then((blob) => URL.createObjectURL(blob));
      loading.catch(() => blobUrls.delete(url));
      blobUrls.set(url, loading);
    }
    return blobUrls.get(url);
  };

  const localSource = (element) => {
    const source = element.getAttribute('src') !== null
      ? element.src
      : element.querySelector('source[src]')?.src;
    return source && source.startsWith(LOCAL) ? source : null;
  };

  HTMLMediaElement.prototype.play = function play() {
    const source = localSource(this);
    if (!source) return originalPlay.call(this);
    return blobUrlOf(source).then((blobUrl) => {
      this.src = blobUrl;
      return originalPlay.call(this);
    });
  };
})();
