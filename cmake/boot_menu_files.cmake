# The files a multi-image key's boot menu is made of. They ship beside the
# program, which copies them to the key: ours from resources/boot_menu, the
# background drawn at build time, and the menu module with its two library
# modules: on Linux Debian's syslinux-common's, beside Debian's installer;
# on Windows those of the SYSLINUX we build, beside its installer (never
# committed).
include(${CMAKE_CURRENT_LIST_DIR}/syslinux_source_build.cmake)
if(WIN32)
  set(TARNWICK_SYSLINUX_MODULES ${TARNWICK_SYSLINUX_BUILD_DIR})
else()
  set(TARNWICK_SYSLINUX_MODULES /usr/lib/syslinux/modules/bios CACHE PATH
      "Folder holding SYSLINUX's BIOS modules vesamenu.c32, libcom32.c32 and libutil.c32")
endif()
foreach(module vesamenu.c32 libcom32.c32 libutil.c32)
  if(NOT WIN32 AND NOT EXISTS ${TARNWICK_SYSLINUX_MODULES}/${module})
    message(FATAL_ERROR "${TARNWICK_SYSLINUX_MODULES}/${module} is missing: install syslinux-common (tools/install-deps.sh)")
  endif()
  list(APPEND TARNWICK_BOOT_MENU_FILES ${TARNWICK_SYSLINUX_MODULES}/${module})
endforeach()
foreach(file common.cfg nwmboot.cfg mainmenu.cfg syslinux.cfg)
  list(APPEND TARNWICK_BOOT_MENU_FILES ${CMAKE_SOURCE_DIR}/resources/boot_menu/${file})
endforeach()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TARNWICK_MENU_BACKGROUND ${CMAKE_BINARY_DIR}/boot_menu/nwusb.jpg)
add_custom_command(
  OUTPUT ${TARNWICK_MENU_BACKGROUND}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/boot_menu
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/make_menu_background.py ${TARNWICK_MENU_BACKGROUND}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_menu_background.py
  COMMENT "Drawing the boot menu's background"
  VERBATIM)
add_custom_target(tarnwick_boot_menu DEPENDS ${TARNWICK_MENU_BACKGROUND})
if(WIN32)
  add_dependencies(tarnwick_boot_menu tarnwick_syslinux)
endif()
list(APPEND TARNWICK_BOOT_MENU_FILES ${TARNWICK_MENU_BACKGROUND})

# Puts the boot-loader installer of the Linux build (tools/key_installer)
# beside a program, which finds it there.
function(tarnwick_key_installer target)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_dependencies(${target} key_installer)
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:key_installer> $<TARGET_FILE_DIR:${target}>
                       VERBATIM)
  endif()
endfunction()

# Puts the boot-menu files, and the installer, beside a program each time it
# is built.
function(tarnwick_boot_menu_files target)
  add_dependencies(${target} tarnwick_boot_menu)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TARNWICK_BOOT_MENU_FILES} $<TARGET_FILE_DIR:${target}>
                     VERBATIM)
  tarnwick_key_installer(${target})
endfunction()
