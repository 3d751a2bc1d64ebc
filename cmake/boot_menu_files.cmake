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

# The UEFI (x86-64) path beside the BIOS one, copied to a key's EFI\BOOT
# from the "efi" folder beside the program (names like menu.c32 are the BIOS
# ones' too): the loader, its core module, the text menu and its library,
# all of one SYSLINUX version, and ours, which lead the loader from its own
# folder to the root's menu. Debian's syslinux-efi and syslinux-common give
# them to both builds; the Windows build checks that they are of the version
# it builds its installer from.
set(TARNWICK_SYSLINUX_EFI_LOADER /usr/lib/SYSLINUX.EFI/efi64/syslinux.efi CACHE FILEPATH
    "SYSLINUX's x86-64 UEFI loader")
set(TARNWICK_SYSLINUX_EFI_MODULES /usr/lib/syslinux/modules/efi64 CACHE PATH
    "Folder holding SYSLINUX's x86-64 UEFI modules ldlinux.e64, menu.c32 and libutil.c32")
set(TARNWICK_UEFI_BOOT_FILES ${TARNWICK_SYSLINUX_EFI_LOADER})
foreach(module ldlinux.e64 menu.c32 libutil.c32)
  list(APPEND TARNWICK_UEFI_BOOT_FILES ${TARNWICK_SYSLINUX_EFI_MODULES}/${module})
endforeach()
foreach(file ${TARNWICK_UEFI_BOOT_FILES})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: install syslinux-efi and syslinux-common (tools/install-deps.sh)")
  endif()
endforeach()
foreach(file syslinux.cfg mainmenu.cfg)
  list(APPEND TARNWICK_UEFI_BOOT_FILES ${CMAKE_SOURCE_DIR}/resources/boot_menu/efi/${file})
endforeach()
if(WIN32)
  execute_process(COMMAND dpkg-parsechangelog -l ${TARNWICK_SYSLINUX_SOURCE}/debian/changelog -S Version
                  OUTPUT_VARIABLE source_version OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  foreach(package syslinux-efi syslinux-common)
    execute_process(COMMAND dpkg-query -W "-f=\${Version}" ${package}
                    OUTPUT_VARIABLE package_version OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT package_version STREQUAL source_version)
      message(FATAL_ERROR "${package} ${package_version} is not the SYSLINUX ${source_version} the installer is built from")
    endif()
  endforeach()
endif()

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

# Puts the boot-menu files (the UEFI ones in efi/), and the installer, beside a program each time it
# is built.
function(tarnwick_boot_menu_files target)
  add_dependencies(${target} tarnwick_boot_menu)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TARNWICK_BOOT_MENU_FILES} $<TARGET_FILE_DIR:${target}>
                     COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/efi
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TARNWICK_UEFI_BOOT_FILES} $<TARGET_FILE_DIR:${target}>/efi
                     VERBATIM)
  tarnwick_key_installer(${target})
endfunction()
