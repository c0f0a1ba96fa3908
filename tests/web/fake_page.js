// The page's storage calls for the suites under Node: items in a map, writes refused on demand.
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
});
