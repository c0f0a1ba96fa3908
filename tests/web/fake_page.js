// The page's calls for the suites under Node: storage items in a map, writes refused on demand;
// a canvas of RGBA bytes that page.js's own put sends rectangles to; text of no ink.
mergeInto(LibraryManager.library, {
  // Plain objects only: the library's values are written into the program as source text.
  $fakeStorage: {items: {}, refuse: false},
  sorvane_page_item_size__deps: ['$fakeStorage'],
  sorvane_page_item_size: function(key) {
    var key_ = UTF8ToString(key);
    return Object.prototype.hasOwnProperty.call(fakeStorage.items, key_) ?
        fakeStorage.items[key_].length : -1;
  },
  sorvane_page_item_read__deps: ['$fakeStorage'],
  sorvane_page_item_read: function(key, out, length) {
    var key_ = UTF8ToString(key);
    if (!Object.prototype.hasOwnProperty.call(fakeStorage.items, key_)) return -1;
    var text = fakeStorage.items[key_];
    var n = Math.min(length, text.length);
    for (var i = 0; i < n; ++i) HEAPU8[out + i] = text.charCodeAt(i) & 0xFF;
    return n;
  },
  sorvane_page_item_write__deps: ['$fakeStorage'],
  sorvane_page_item_write: function(key, bytes, length) {
    if (fakeStorage.refuse) return 0;
    var text = '';
    for (var i = 0; i < length; ++i) text += String.fromCharCode(HEAPU8[bytes + i]);
    fakeStorage.items[UTF8ToString(key)] = text;
    return 1;
  },
  // One program under Node: the lock is had at once.
  sorvane_page_items_lock: function() { return 1; },
  sorvane_page_items_unlock: function() {},
  sorvane_test_refuse_writes__deps: ['$fakeStorage'],
  sorvane_test_refuse_writes: function(on) { fakeStorage.refuse = !!on; },
  sorvane_test_clear_items__deps: ['$fakeStorage'],
  sorvane_test_clear_items: function() { fakeStorage.items = {}; fakeStorage.refuse = false; },
  // The canvas: its bytes as a stand-in 2D context holds them, at the scale the suite asks for.
  $fakeCanvas: {width: 0, height: 0, scale: 1, bytes: null, putPicture: null},
  sorvane_page_scale__deps: ['$fakeCanvas'],
  sorvane_page_scale: function(frameWidth, frameHeight) { return fakeCanvas.scale; },
  sorvane_page_set_canvas__deps: ['$fakeCanvas'],
  sorvane_page_set_canvas: function(width, height) {
    // A canvas given a size holds transparent black, as a browser's does.
    fakeCanvas.width = width;
    fakeCanvas.height = height;
    fakeCanvas.bytes = new Uint8ClampedArray(width * height * 4);
  },
  sorvane_page_put__deps: ['$fakeCanvas'],
  sorvane_page_put: function(rgba, width, height, x, y, w, h) {
    // The browser's ImageData over given bytes, and the 2D context's putImageData of a dirty
    // rectangle of one, on the canvas's bytes: what falls outside the image or the canvas is left
    // out.
    if (typeof ImageData === 'undefined') {
      globalThis.ImageData = function(data, imageWidth, imageHeight) {
        this.data = data;
        this.width = imageWidth;
        this.height = imageHeight;
      };
    }
    var context = {
      putImageData: function(image, dx, dy, dirtyX, dirtyY, dirtyWidth, dirtyHeight) {
        for (var row = Math.max(0, dirtyY); row < Math.min(image.height, dirtyY + dirtyHeight);
             ++row) {
          for (var column = Math.max(0, dirtyX);
               column < Math.min(image.width, dirtyX + dirtyWidth); ++column) {
            var cx = dx + column, cy = dy + row;
            if (cx < 0 || cy < 0 || cx >= fakeCanvas.width || cy >= fakeCanvas.height) continue;
            var from = (row * image.width + column) * 4, to = (cy * fakeCanvas.width + cx) * 4;
            for (var i = 0; i < 4; ++i) fakeCanvas.bytes[to + i] = image.data[from + i];
          }
        }
      },
    };
    fakeCanvas.putPicture(context, HEAPU8, rgba, width, height, x, y, w, h);
  },
  sorvane_page_presented: function() {},
  sorvane_page_text_line_height: function(pixelSize) { return pixelSize; },
  sorvane_page_text_measure: function(text, pixelSize, out) {
    HEAP32[out >> 2] = 0;
    HEAP32[(out >> 2) + 1] = pixelSize;
  },
  sorvane_page_text_coverage: function(out, width, height) {},
  // The page's script, whose copy the canvas's rectangles go through, and the scale it is to
  // take.
  sorvane_test_canvas_use_page__deps: ['$fakeCanvas'],
  sorvane_test_canvas_use_page: function(path, scale) {
    fakeCanvas.putPicture = require(UTF8ToString(path)).makePicturePut();
    fakeCanvas.scale = scale;
  },
  sorvane_test_canvas_read__deps: ['$fakeCanvas'],
  sorvane_test_canvas_read: function(out, length) {
    var n = Math.min(length, fakeCanvas.bytes.length);
    HEAPU8.set(fakeCanvas.bytes.subarray(0, n), out);
    return n;
  },
  sorvane_test_canvas_fill__deps: ['$fakeCanvas'],
  sorvane_test_canvas_fill: function(r, g, b) {
    for (var i = 0; i < fakeCanvas.bytes.length; i += 4) {
      fakeCanvas.bytes[i] = r;
      fakeCanvas.bytes[i + 1] = g;
      fakeCanvas.bytes[i + 2] = b;
      fakeCanvas.bytes[i + 3] = 255;
    }
  },
});
