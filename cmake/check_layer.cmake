# cmake -DLAYER=name -DALLOWS=a,b -DPOSIX=OFF -DDESKTOP=OFF -DDIR=folder -P check_layer.cmake
# Fails when a source in DIR or any folder below it includes a project header outside the folders
# in ALLOWS (and their subfolders), in quotes or in angle brackets, or a header of SDL, a window
# system, an audio or input API of an OS, or the browser runtime; unless POSIX is ON, also a POSIX
# or C runtime header of an OS (files, processes, signals, users). DESKTOP ON lets a system's own
# layer include its window system and font headers (X11, fontconfig).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" allows "${ALLOWS}")
file(GLOB_RECURSE sources ${DIR}/*.cpp ${DIR}/*.h)
# The project's top folders: an include in angle brackets that starts with one is the project's.
set(projectFolders "toolkit|game|platform|tests|bench|tools")
set(platformHeaders
    "SDL[^/]*\\.h|SDL2/.*|windows\\.h|winuser\\.h|mmsystem\\.h|xinput\\.h|xaudio2\\.h|dwrite.*\\.h"
    "|shellapi\\.h|shlobj\\.h|emscripten.*|X11/.*|wayland-.*|fontconfig/.*|GL/.*|alsa/.*")
string(JOIN "" platformHeaders ${platformHeaders})
if(DESKTOP)
  # A system's own desktop layer: its window system and fonts, never a toolkit or another OS.
  set(platformHeaders
      "SDL[^/]*\\.h|SDL2/.*|windows\\.h|winuser\\.h|mmsystem\\.h|xinput\\.h|xaudio2\\.h"
      "|dwrite.*\\.h|shellapi\\.h|shlobj\\.h|emscripten.*")
  string(JOIN "" platformHeaders ${platformHeaders})
endif()
if(NOT POSIX)
  string(APPEND platformHeaders
         "|unistd\\.h|fcntl\\.h|sys/.*|pwd\\.h|grp\\.h|signal\\.h|dirent\\.h|dlfcn\\.h"
         "|pthread\\.h|poll\\.h|spawn\\.h|termios\\.h|syslog\\.h|semaphore\\.h|sched\\.h"
         "|libgen\\.h|glob\\.h|fnmatch\\.h|wordexp\\.h|utime\\.h|mqueue\\.h|aio\\.h|err\\.h"
         "|error\\.h|langinfo\\.h|netdb\\.h|netinet/.*|arpa/.*|linux/.*|asm/.*"
         "|io\\.h|direct\\.h|process\\.h|winsock2\\.h|ws2tcpip\\.h|shlwapi\\.h")
endif()
set(faults "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*<(${platformHeaders})>")
      string(APPEND faults "${source}: ${line} (no platform header in ${LAYER})\n")
    else()
      set(folder "")
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)/[^/\"]+\"")
        set(folder ${CMAKE_MATCH_1})
      elseif(line MATCHES "#[ \t]*include[ \t]*<((${projectFolders})(/[^>]*)?)/[^/>]+>")
        set(folder ${CMAKE_MATCH_1})
      endif()
      set(allowed OFF)
      foreach(allow ${allows})
        if(folder STREQUAL allow OR folder MATCHES "^${allow}/")
          set(allowed ON)
        endif()
      endforeach()
      if(NOT folder STREQUAL "" AND NOT allowed)
        string(APPEND faults "${source}: ${line} (${LAYER} may include only ${ALLOWS})\n")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Layer ${LAYER} reaches outside its layer:\n${faults}")
endif()
