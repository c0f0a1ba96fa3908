# Keeps the arrows one way: platform -> game -> toolkit, and each port on its own system.
# sorvane_check_layer(target layer) makes the target's build scan its folder and every folder
# below it first; an include of a folder the layer may not use (in quotes or angle brackets), or
# of a header of a system the layer is not for (SDL, Win32, the browser's runtime, the Linux
# desktop, POSIX), fails the build with the offending line.

set(SORVANE_LAYER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_layer.cmake)

# The folders a layer's sources may include from, besides the standard library.
set(SORVANE_LAYER_toolkit_ALLOWS toolkit)
set(SORVANE_LAYER_game_ALLOWS game toolkit)
set(SORVANE_LAYER_platform_common_ALLOWS platform/common game toolkit)
set(SORVANE_LAYER_platform_posix_ALLOWS platform/posix platform/common toolkit)
set(SORVANE_LAYER_platform_linux_ALLOWS platform/linux platform/posix platform/common game toolkit)
# The ports: each its own folder and the shared shell; the SDL port of the Linux program stands
# on the Linux desktop's layer and the POSIX files too.
set(SORVANE_LAYER_platform_sdl_ALLOWS
    platform/sdl platform/linux platform/posix platform/common game toolkit)
set(SORVANE_LAYER_platform_win32_ALLOWS platform/win32 platform/common game toolkit)
set(SORVANE_LAYER_platform_web_ALLOWS platform/web platform/common game toolkit)
set(SORVANE_LAYER_toolkit_DIR toolkit)
set(SORVANE_LAYER_game_DIR game)
set(SORVANE_LAYER_platform_common_DIR platform/common)
set(SORVANE_LAYER_platform_posix_DIR platform/posix)
set(SORVANE_LAYER_platform_linux_DIR platform/linux)
set(SORVANE_LAYER_platform_sdl_DIR platform/sdl)
set(SORVANE_LAYER_platform_win32_DIR platform/win32)
set(SORVANE_LAYER_platform_web_DIR platform/web)
# The systems whose headers a layer may include (families in check_layer.cmake); the game, the
# toolkit and platform/common none. Linux's own layer has POSIX and the systems every Linux
# desktop has (X11, fontconfig), never a toolkit's headers, so that any toolkit's port can stand
# on it.
set(SORVANE_LAYER_platform_posix_SYSTEMS posix)
set(SORVANE_LAYER_platform_linux_SYSTEMS posix desktop)
set(SORVANE_LAYER_platform_sdl_SYSTEMS sdl posix)
set(SORVANE_LAYER_platform_win32_SYSTEMS win32)
set(SORVANE_LAYER_platform_web_SYSTEMS browser)

# Sets out to the command that checks the sources in dir (and below) by the rules of layer.
function(sorvane_layer_check_command out layer dir)
  string(REPLACE ";" "," allows "${SORVANE_LAYER_${layer}_ALLOWS}")
  string(REPLACE ";" "," systems "${SORVANE_LAYER_${layer}_SYSTEMS}")
  set(${out}
      ${CMAKE_COMMAND} -DLAYER=${layer} -DALLOWS=${allows} -DSYSTEMS=${systems} -DDIR=${dir} -P
      ${SORVANE_LAYER_SCRIPT}
      PARENT_SCOPE)
endfunction()

function(sorvane_check_layer target layer)
  set(dir ${PROJECT_SOURCE_DIR}/${SORVANE_LAYER_${layer}_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layer-checked)
  sorvane_layer_check_command(check ${layer} ${dir})
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${check}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${sources} ${SORVANE_LAYER_SCRIPT}
                     COMMENT "Checking the includes of ${layer}"
                     VERBATIM)
  add_custom_target(${target}_layer_check DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layer_check)
endfunction()
