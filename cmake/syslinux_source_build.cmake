# SYSLINUX built by us from Debian's source package (tools/syslinux/build.sh,
# cached in build/deps across builds): the Windows release's installer and
# BIOS modules, and on Linux the same build's files for the test that boots
# a key made with them. The Linux program itself keeps Debian's installed
# syslinux and syslinux-common.
set(TARNWICK_SYSLINUX_BUILD_DIR ${CMAKE_BINARY_DIR}/syslinux)
set(TARNWICK_SYSLINUX_SOURCE ${CMAKE_SOURCE_DIR}/build/deps/syslinux-src)
set(TARNWICK_SYSLINUX_BUILT_FILES)
foreach(file syslinux.exe vesamenu.c32 libcom32.c32 libutil.c32 ldlinux.c32 ldlinux.sys mbr.bin syslinux-mtools COPYING
             VERSION SHA256SUMS)
  list(APPEND TARNWICK_SYSLINUX_BUILT_FILES ${TARNWICK_SYSLINUX_BUILD_DIR}/${file})
endforeach()

if(WIN32 OR (CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT TARNWICK_SANITIZE AND NOT TARNWICK_FUZZ))
  if(NOT EXISTS ${TARNWICK_SYSLINUX_SOURCE}/debian/changelog)
    message(FATAL_ERROR "${TARNWICK_SYSLINUX_SOURCE} holds no SYSLINUX source: run tools/install-deps.sh")
  endif()
  add_custom_command(
    OUTPUT ${TARNWICK_SYSLINUX_BUILT_FILES}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/syslinux/build.sh ${TARNWICK_SYSLINUX_BUILD_DIR}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/syslinux/build.sh ${TARNWICK_SYSLINUX_SOURCE}/debian/changelog
    COMMENT "Building SYSLINUX from Debian's source, or taking the cached build"
    USES_TERMINAL
    VERBATIM)
  add_custom_target(tarnwick_syslinux ALL DEPENDS ${TARNWICK_SYSLINUX_BUILT_FILES})
endif()
