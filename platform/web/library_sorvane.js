// The program's calls into the page: each forwards to sorvanePage (page.js) with heap views.
mergeInto(LibraryManager.library, {
  sorvane_page_scale: function(frameWidth, frameHeight) {
    return sorvanePage.scale(frameWidth, frameHeight);
  },
  sorvane_page_set_canvas: function(width, height) { sorvanePage.setCanvas(width, height); },
  sorvane_page_put: function(rgba, width, height, x, y, w, h) {
    sorvanePage.put(HEAPU8, rgba, width, height, x, y, w, h);
  },
  sorvane_page_presented: function() { sorvanePage.presented(); },
  sorvane_page_set_title: function(text) { sorvanePage.setTitle(UTF8ToString(text)); },
  sorvane_page_wants_less_motion: function() { return sorvanePage.wantsLessMotion() ? 1 : 0; },
  sorvane_page_game_options: function(language, reducedFlashing) {
    sorvanePage.gameOptions(UTF8ToString(language), reducedFlashing !== 0);
  },
  sorvane_page_next_input: function(out) {
    var input = sorvanePage.nextInput();
    if (!input) return 0;
    HEAP32.set(input, out >> 2);
    return 1;
  },
  // Returns to the browser until the page has input (or a change the program must see), or
  // timeoutMs have passed: the idle title screen then costs nothing between events.
  sorvane_page_wait_input__deps: ['$Asyncify'],
  sorvane_page_wait_input: function(timeoutMs) {
    return Asyncify.handleSleep(function(wakeUp) { sorvanePage.waitInput(timeoutMs, wakeUp); });
  },
  sorvane_page_away: function() { return sorvanePage.away() ? 1 : 0; },
  sorvane_page_run_goes_on: function(on) { sorvanePage.runGoesOn(on !== 0); },
  sorvane_page_resized: function() { return sorvanePage.takeResized() ? 1 : 0; },
  sorvane_page_offer_size: function() { return sorvanePage.offerSize(); },
  sorvane_page_offer_take: function(bytes, length, name, nameLength) {
    var offered = sorvanePage.takeOffer();
    if (!offered) return -1;
    HEAPU8.set(offered.bytes.subarray(0, length), bytes);
    stringToUTF8(offered.name, name, nameLength);
    if (!offered.readable) return -1;
    return offered.whole ? 1 : 0;
  },
  sorvane_page_message: function(text, caption) {
    sorvanePage.message(UTF8ToString(text), UTF8ToString(caption));
  },
  sorvane_page_message_open: function() { return sorvanePage.messageOpen() ? 1 : 0; },
  sorvane_page_text_measure: function(text, pixelSize, out) {
    HEAP32.set(sorvanePage.textMeasure(UTF8ToString(text), pixelSize), out >> 2);
  },
  sorvane_page_text_coverage: function(out, width, height) {
    sorvanePage.textCoverage(HEAPU8.subarray(out, out + width * height), width, height);
  },
  sorvane_page_text_line_height: function(pixelSize) {
    return sorvanePage.textLineHeight(pixelSize);
  },
  sorvane_page_item_size: function(key) { return sorvanePage.itemSize(UTF8ToString(key)); },
  sorvane_page_item_read: function(key, out, length) {
    return sorvanePage.itemRead(UTF8ToString(key), HEAPU8.subarray(out, out + length));
  },
  sorvane_page_item_write: function(key, bytes, length) {
    return sorvanePage.itemWrite(UTF8ToString(key), HEAPU8.subarray(bytes, bytes + length)) ? 1 : 0;
  },
  // Returns to the browser until this tab holds the lock the site's tabs share for their saves.
  sorvane_page_items_lock__deps: ['$Asyncify'],
  sorvane_page_items_lock: function() {
    return Asyncify.handleSleep(function(wakeUp) { sorvanePage.itemsLock(wakeUp); });
  },
  sorvane_page_items_unlock: function() { sorvanePage.itemsUnlock(); },
  sorvane_page_cue_load: function(slot, bytes, length) {
    return sorvanePage.cueLoad(slot, HEAPU8.slice(bytes, bytes + length)) ? 1 : 0;
  },
  sorvane_page_cue_play: function(slot) { sorvanePage.cuePlay(slot); },
  sorvane_page_cue_halt: function(slot) { sorvanePage.cueHalt(slot); },
  sorvane_page_cue_playing: function(slot) { return sorvanePage.cuePlaying(slot) ? 1 : 0; },
  sorvane_page_cue_unload: function(slot) { sorvanePage.cueUnload(slot); },
  sorvane_page_cue_gain: function(gain) { sorvanePage.cueGain(gain); },
  sorvane_page_audio_sleep: function() { sorvanePage.audioSleep(); },
  sorvane_page_audio_wake: function() { sorvanePage.audioWake(); },
  sorvane_page_audio_awake: function() { return sorvanePage.audioAwake() ? 1 : 0; },
  sorvane_page_cues_playing: function() { return sorvanePage.cuesPlaying() ? 1 : 0; },
});
