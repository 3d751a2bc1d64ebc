# The programs and what they find beside themselves go into one folder, as
# they sit in the build tree; bin/ holds the launcher and a link to the
# command line. Files that name the installed paths are written at install
# time, when the prefix is known (cmake --install --prefix, or CPack's /usr).
set(TARNWICK_INSTALL_DIR lib/tarnwick)
set(TARNWICK_POLKIT_ACTION org.tarnwick.pkexec.tarnwick)
set(staging ${CMAKE_CURRENT_BINARY_DIR}/staging)
set(desktop ${CMAKE_SOURCE_DIR}/resources/desktop)

install(TARGETS tarnwick tarnwick-cli key_installer RUNTIME DESTINATION ${TARNWICK_INSTALL_DIR})
# The boot files that are ours are installed; the system's (syslinux-common's
# and syslinux-efi's) are links to them (install_written_files.cmake), so
# that they stay those of the installer they go with; the build tree holds
# copies.
install(FILES ${TARNWICK_LICENCE_FILES} DESTINATION ${TARNWICK_INSTALL_DIR})
set(n 0)
foreach(folder ${TARNWICK_BOOT_FILE_FOLDERS})
  set(destination ${TARNWICK_INSTALL_DIR}/${folder})
  if(folder STREQUAL ".")
    set(destination ${TARNWICK_INSTALL_DIR})
  endif()
  install(FILES ${TARNWICK_BOOT_FILES_OURS_IN_${n}} DESTINATION ${destination})
  math(EXPR n "${n} + 1")
endforeach()

# bin/tarnwick is the launcher; the program it starts is found from where the
# launcher is, so that a tree installed anywhere works.
file(RELATIVE_PATH TARNWICK_LAUNCHER_TO_PROGRAM /prefix/bin /prefix/${TARNWICK_INSTALL_DIR}/tarnwick)
configure_file(launcher.sh.in ${staging}/tarnwick @ONLY)
# For the launcher's test.
set(TARNWICK_LAUNCHER ${staging}/tarnwick CACHE INTERNAL "")
set(TARNWICK_LAUNCHER_TO_PROGRAM ${TARNWICK_LAUNCHER_TO_PROGRAM} CACHE INTERNAL "")
file(CREATE_LINK ../${TARNWICK_INSTALL_DIR}/tarnwick-cli ${staging}/tarnwick-cli SYMBOLIC)
install(PROGRAMS ${staging}/tarnwick DESTINATION bin)
install(FILES ${staging}/tarnwick-cli DESTINATION bin)

install(FILES ${desktop}/tarnwick.desktop DESTINATION share/applications)
set(art_dir ${CMAKE_BINARY_DIR}/ui/qt/art)
foreach(size ${TARNWICK_ICON_SIZES})
  install(FILES ${art_dir}/icon-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tarnwick.png)
endforeach()
install(FILES tarnwick-cli.bash DESTINATION share/bash-completion/completions RENAME tarnwick-cli)

# Written at install time with the prefix then in force: the policy names
# the program's absolute path; the manual pages, compressed as Debian wants
# them, name the program's folder; the links to the system's modules are
# relative where the prefix holds them (/usr).
install(CODE "
  set(TARNWICK_VERSION ${PROJECT_VERSION})
  set(TARNWICK_POLKIT_ACTION ${TARNWICK_POLKIT_ACTION})
  set(TARNWICK_INSTALLED_DIR \"\${CMAKE_INSTALL_PREFIX}/${TARNWICK_INSTALL_DIR}\")
  set(TARNWICK_INSTALLED_PROGRAM \"\${TARNWICK_INSTALLED_DIR}/tarnwick\")
  set(TARNWICK_INSTALL_DIR ${TARNWICK_INSTALL_DIR})
  set(TARNWICK_SYSTEM_BOOT_FILES \"${TARNWICK_BOOT_SYSTEM_FILES}\")
  set(TARNWICK_MAN_PAGES \"${desktop}/man/tarnwick.1;${desktop}/man/tarnwick-cli.1\")
  set(TARNWICK_POLICY ${desktop}/tarnwick.policy.in)
  set(TARNWICK_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/changelog.in)
  set(TARNWICK_COPYRIGHT ${CMAKE_CURRENT_SOURCE_DIR}/copyright)
  include(${CMAKE_CURRENT_SOURCE_DIR}/install_written_files.cmake)
")
