// The calls from the program into its page (library_sorvane.js and page.js), as C functions.
#pragma once

#include <cstdint>

extern "C" {

// The largest integer scale at which the frame fits the page's free area, in device pixels.
int sorvane_page_scale(int frameWidth, int frameHeight);
// Sets the canvas to width x height device pixels, shown at that size divided by the
// device pixel ratio.
void sorvane_page_set_canvas(int width, int height);
// Copies the rectangle (x, y, w, h) of an RGBA picture of width x height pixels to the canvas.
void sorvane_page_put(const uint8_t* rgba, int width, int height, int x, int y, int w, int h);
// Tells the page that a whole frame has reached the canvas (for the frame-time record).
void sorvane_page_presented();
void sorvane_page_set_title(const char* utf8);
// 1 when the browser asks for less motion (prefers-reduced-motion: reduce).
int sorvane_page_wants_less_motion();
// What the game runs with, at start and at each change the player makes, for the page's own
// words and controls: "ja" or "en", and whether
// the explosion flashes less.
void sorvane_page_game_options(const char* language, int reducedFlashing);

// The next input the page queued, as kind, key, x, y (x and y in canvas pixels) and whether a
// touch sent it (page_input.h); 0 when none.
int sorvane_page_next_input(int32_t* fiveInts);
// Yields to the browser until input is queued, the page's state changes, or timeoutMs pass.
void sorvane_page_wait_input(int timeoutMs);
// 1 when the tab is hidden or the page has lost focus.
int sorvane_page_away();
// 1 while a run's frames go on, 0 while the program idles (the title, the menus, a held run).
void sorvane_page_run_goes_on(int on);
// 1 once the canvas's size or the device pixel ratio changed since the last call.
int sorvane_page_resized();

// A replay the player handed the page (a file opened, a shared link): its byte count (at most
// the replay's bound), -1 when there is none. sorvane_page_offer_take copies up to length of its
// bytes and its name (UTF-8, NUL-ended, cut to fit nameLength bytes) and lets it go; it returns
// 1 when those are all of its bytes, 0 when it was larger than the bound, -1 when it could not
// be read.
int sorvane_page_offer_size();
int sorvane_page_offer_take(uint8_t* bytes, int length, char* name, int nameLength);

// Shows a modal box over the page; sorvane_page_message_open() is 1 until it is dismissed.
void sorvane_page_message(const char* utf8Text, const char* utf8Caption);
int sorvane_page_message_open();

// Lays out one line at pixelSize: its width and height in pixels, the coverage then fetched
// into width x height bytes with sorvane_page_text_coverage.
void sorvane_page_text_measure(const char* utf8, int pixelSize, int32_t* widthHeight);
void sorvane_page_text_coverage(uint8_t* out, int width, int height);
int sorvane_page_text_line_height(int pixelSize);

// Items of the page's localStorage as byte strings: the size (-1 when there is none), up to
// length bytes of it (the count copied, -1 on failure), and a whole new value (0 when refused).
int sorvane_page_item_size(const char* key);
int sorvane_page_item_read(const char* key, uint8_t* out, int length);
int sorvane_page_item_write(const char* key, const uint8_t* bytes, int length);
// Holds the lock the site's tabs share for a save's read, decision and write, yielding to the
// browser until it is had; 0 where the browser has no Web Locks (the save then goes on alone).
// Under the lock, a read sees what the last save of any tab wrote.
int sorvane_page_items_lock();
void sorvane_page_items_unlock();

// Web Audio: a cue's wave bytes, decoded in the background; play, stop, and whether it sounds.
int sorvane_page_cue_load(int slot, const uint8_t* bytes, int length);
void sorvane_page_cue_play(int slot);
void sorvane_page_cue_halt(int slot);
int sorvane_page_cue_playing(int slot);
void sorvane_page_cue_unload(int slot);
// Scales every cue, playing or not, by gain (0 silent .. 1 as recorded).
void sorvane_page_cue_gain(double gain);
// The page's audio left to sleep (suspended, its threads still) or woken for cues to come, and
// 1 while it is awake; 1 while any cue sounds.
void sorvane_page_audio_sleep();
void sorvane_page_audio_wake();
int sorvane_page_audio_awake();
int sorvane_page_cues_playing();
}
