# The installed launcher and the command line's shell completion, on the
# files the install rules ship (packaging/). The Debian package itself is
# made, installed and removed by tools/package/test_deb.sh, which
# tools/test-all.sh runs: it changes the machine's packages.
if(TARNWICK_LAUNCHER AND NOT WIN32 AND NOT TARNWICK_SANITIZE)
  add_test(NAME package_launcher
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/launcher_test.sh ${TARNWICK_LAUNCHER} ${TARNWICK_LAUNCHER_TO_PROGRAM})
  set_tests_properties(package_launcher PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
  add_test(NAME package_cli_completion
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/completion_test.sh $<TARGET_FILE:tarnwick-cli>
                   ${CMAKE_SOURCE_DIR}/packaging/tarnwick-cli.bash)
  set_tests_properties(package_cli_completion PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endif()
