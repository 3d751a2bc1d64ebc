# Run by `cmake --install` and by CPack (see install_rules.cmake), with the
# prefix of that install: writes the files that name installed paths.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

function(written input output gzip)
  message(STATUS "Installing: ${output}")
  if(gzip)
    configure_file(${input} ${output}.in-progress @ONLY)
    # -n: no name or time in the header, so that the same text makes the
    # same bytes.
    execute_process(COMMAND gzip -9nc ${output}.in-progress OUTPUT_FILE ${output} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${output}.in-progress)
  else()
    configure_file(${input} ${output} @ONLY)
  endif()
  file(CHMOD ${output} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  # Listed with what install() put there, so that the install manifest
  # names every file.
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${output})
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} PARENT_SCOPE)
endfunction()

foreach(page ${TARNWICK_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  get_filename_component(folder ${page} DIRECTORY)
  written(${page} ${root}/share/man/man1/${name}.gz TRUE)
  written(${folder}/ja/${name} ${root}/share/man/ja/man1/${name}.gz TRUE)
endforeach()
written(${TARNWICK_POLICY} ${root}/share/polkit-1/actions/${TARNWICK_POLKIT_ACTION}.policy FALSE)
written(${TARNWICK_CHANGELOG} ${root}/share/doc/tarnwick/changelog.gz TRUE)
written(${TARNWICK_COPYRIGHT} ${root}/share/doc/tarnwick/copyright FALSE)

# The system's boot files, each "BESIDE=SYSTEM-PATH": links in the program's
# folder and its subfolders.
foreach(file ${TARNWICK_SYSTEM_BOOT_FILES})
  string(REGEX REPLACE "=.*" "" beside "${file}")
  string(REGEX REPLACE "^[^=]*=" "" target "${file}")
  set(link ${root}/${TARNWICK_INSTALL_DIR}/${beside})
  get_filename_component(folder ${TARNWICK_INSTALL_DIR}/${beside} DIRECTORY)
  string(FIND "${target}" "${CMAKE_INSTALL_PREFIX}/" at)
  if(at EQUAL 0)
    file(RELATIVE_PATH target ${CMAKE_INSTALL_PREFIX}/${folder} ${target})
  endif()
  message(STATUS "Installing: ${link} -> ${target}")
  file(MAKE_DIRECTORY ${root}/${folder})
  file(REMOVE ${link})
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${link})
endforeach()
