# Toolchain of the browser build: Emscripten's own toolchain file, with exceptions on (a close
# unwinds to main), a heap that may grow, the library's gaps filled, and Node running the tests.
if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(SORVANE_EMSCRIPTEN_ROOT $ENV{EMSCRIPTEN_ROOT})
else()
  set(SORVANE_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
include(${SORVANE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# libc++ 14 lacks std::ranges::all_of, any_of and none_of: libcxx_gaps.h supplies them to every
# source, so the code is written once for every build.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -include ${CMAKE_CURRENT_LIST_DIR}/libcxx_gaps.h")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1")

# Node's built-in fetch would try to load the .wasm as a URL.
find_program(SORVANE_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${SORVANE_NODE};--no-experimental-fetch"
    CACHE STRING "Runs a test program of the browser build" FORCE)
