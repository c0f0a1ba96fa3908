# cmake -DLAYER=name -DALLOWS=a,b -DSYSTEMS=x,y -DDIR=folder -P check_layer.cmake
# Fails when a source in DIR or any folder below it includes a project header outside the folders
# in ALLOWS (and their subfolders), in quotes or in angle brackets, or a header of a system family
# not named in SYSTEMS: sdl (SDL), win32 (the Win32 API and the Windows C runtime's own
# headers), browser (the Emscripten runtime), desktop (the Linux desktop's window systems, fonts,
# GL and sound) and posix (POSIX and the C runtime's calls of an OS: files, processes, signals,
# users).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" allows "${ALLOWS}")
string(REPLACE "," ";" systems "${SYSTEMS}")
file(GLOB_RECURSE sources ${DIR}/*.cpp ${DIR}/*.h)
# The project's top folders: an include in angle brackets that starts with one is the project's.
set(projectFolders "toolkit|game|platform|tests|bench|tools")
set(families sdl win32 browser desktop posix)
set(family_sdl "SDL[^/]*\\.h|SDL2/.*")
set(family_win32
    "windows\\.h|win[a-z0-9]*\\.h|mmsystem\\.h|mmreg\\.h|xinput\\.h|dinput\\.h|xaudio2\\.h"
    "|dwrite.*\\.h|d2d1.*\\.h|d3d.*\\.h|dxgi.*\\.h|shellapi\\.h|shlobj.*\\.h|shlwapi\\.h"
    "|knownfolders\\.h|objbase\\.h|ole2\\.h|commctrl\\.h|dbt\\.h|hidsdi\\.h|setupapi\\.h"
    "|ws2tcpip\\.h|io\\.h|direct\\.h|process\\.h|conio\\.h")
set(family_browser "emscripten.*")
set(family_desktop "X11/.*|wayland-.*|xkbcommon/.*|fontconfig/.*|GL/.*|EGL/.*|alsa/.*|pulse/.*")
set(family_posix
    "unistd\\.h|fcntl\\.h|sys/.*|pwd\\.h|grp\\.h|signal\\.h|dirent\\.h|dlfcn\\.h"
    "|pthread\\.h|poll\\.h|spawn\\.h|termios\\.h|syslog\\.h|semaphore\\.h|sched\\.h"
    "|libgen\\.h|glob\\.h|fnmatch\\.h|wordexp\\.h|utime\\.h|mqueue\\.h|aio\\.h|err\\.h"
    "|error\\.h|langinfo\\.h|netdb\\.h|netinet/.*|arpa/.*|linux/.*|asm/.*")
set(refused "")
foreach(family ${families})
  if(NOT family IN_LIST systems)
    string(JOIN "" pattern ${family_${family}})
    list(APPEND refused "${pattern}")
  endif()
endforeach()
list(JOIN refused "|" refusedHeaders)
set(faults "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(NOT refusedHeaders STREQUAL "" AND line MATCHES "#[ \t]*include[ \t]*<(${refusedHeaders})>")
      string(APPEND faults "${source}: ${line} (no header of this system in ${LAYER})\n")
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
