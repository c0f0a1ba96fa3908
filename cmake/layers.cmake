# Keeps the arrows one way: platform -> game -> toolkit. sorvane_check_layer(target layer) makes
# the target's build scan its folder and every folder below it first; an include of a higher
# layer (in quotes or angle brackets), or of an SDL, window system, browser or OS header below
# the platform folders, fails the build with the offending line. platform/posix alone may include
# POSIX headers.

set(SORVANE_LAYER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_layer.cmake)

# The folders a layer's sources may include from, besides the standard library.
set(SORVANE_LAYER_toolkit_ALLOWS toolkit)
set(SORVANE_LAYER_game_ALLOWS game toolkit)
set(SORVANE_LAYER_platform_common_ALLOWS platform/common game toolkit)
set(SORVANE_LAYER_platform_posix_ALLOWS platform/posix platform/common toolkit)
set(SORVANE_LAYER_platform_linux_ALLOWS platform/linux platform/posix platform/common game toolkit)
set(SORVANE_LAYER_toolkit_DIR toolkit)
set(SORVANE_LAYER_game_DIR game)
set(SORVANE_LAYER_platform_common_DIR platform/common)
set(SORVANE_LAYER_platform_posix_DIR platform/posix)
set(SORVANE_LAYER_platform_linux_DIR platform/linux)
# The one layer below the platform folders that may use the POSIX headers (files, locks).
set(SORVANE_LAYER_platform_posix_POSIX ON)
# Linux's own layer: POSIX, and the systems every Linux desktop has (X11, fontconfig), never a
# toolkit's headers, so that any toolkit's port can stand on it.
set(SORVANE_LAYER_platform_linux_POSIX ON)
set(SORVANE_LAYER_platform_linux_DESKTOP ON)

function(sorvane_check_layer target layer)
  set(dir ${PROJECT_SOURCE_DIR}/${SORVANE_LAYER_${layer}_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layer-checked)
  string(REPLACE ";" "," allows "${SORVANE_LAYER_${layer}_ALLOWS}")
  if(SORVANE_LAYER_${layer}_POSIX)
    set(posix ON)
  else()
    set(posix OFF)
  endif()
  if(SORVANE_LAYER_${layer}_DESKTOP)
    set(desktop ON)
  else()
    set(desktop OFF)
  endif()
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DLAYER=${layer} -DALLOWS=${allows}
                             -DPOSIX=${posix} -DDESKTOP=${desktop} -DDIR=${dir} -P ${SORVANE_LAYER_SCRIPT}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${sources} ${SORVANE_LAYER_SCRIPT}
                     COMMENT "Checking the includes of ${layer}"
                     VERBATIM)
  add_custom_target(${target}_layer_check DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layer_check)
endfunction()
