# cmake -DLAYER=name -DALLOWS=a,b -DDIR=folder -P check_layer.cmake
# Fails when a source in DIR includes a project header outside the folders in ALLOWS, or a header
# of SDL, a window system, an audio or input API of an OS, or the browser runtime.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" allows "${ALLOWS}")
file(GLOB sources ${DIR}/*.cpp ${DIR}/*.h)
set(platformHeaders
    "SDL[^/]*\\.h|SDL2/.*|windows\\.h|winuser\\.h|mmsystem\\.h|xinput\\.h|xaudio2\\.h|dwrite.*\\.h"
    "|shellapi\\.h|shlobj\\.h|emscripten.*|X11/.*|wayland-.*|fontconfig/.*|GL/.*|alsa/.*")
string(JOIN "" platformHeaders ${platformHeaders})
set(faults "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*<(${platformHeaders})>")
      string(APPEND faults "${source}: ${line} (no platform header in ${LAYER})\n")
    elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)/[^/\"]+\"")
      set(folder ${CMAKE_MATCH_1})
      if(NOT folder IN_LIST allows)
        string(APPEND faults "${source}: ${line} (${LAYER} may include only ${ALLOWS})\n")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Layer ${LAYER} reaches outside its layer:\n${faults}")
endif()
