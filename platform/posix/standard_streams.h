// The three standard descriptors, kept taken: a program started with one closed (`2>&-`) would
// otherwise hand its number to the next file it opens, the display connection say, and a later
// stderr line would be written into that.
#pragma once

namespace sorvane {

// Opens /dev/null on each of descriptors 0 to 2 that is closed. For main, before anything opens.
void OpenClosedStandardStreams();

}  // namespace sorvane
