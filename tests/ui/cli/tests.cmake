# The command line's suite runs the program's logic on the wizard tests'
# machine, so it needs what ships beside the program beside it too.
if(TARGET ui_cli_tests)
  target_link_libraries(ui_cli_tests PRIVATE tarnwick_cli)
  tarnwick_boot_menu_files(ui_cli_tests)
  tarnwick_licence_files(ui_cli_tests)
endif()

# The program as a shell runs it: exit codes, usage and refusal lines, the
# licence, through the system's own streams.
add_test(NAME cli_program_exit_codes
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/program_exit_codes.sh $<TARGET_FILE:tarnwick-cli>
                 ${CMAKE_CROSSCOMPILING_EMULATOR})

# The program as a process: on loop-device keys, and ended from outside.
if(TARGET ui_cli_tests AND TARGET tarnwick-cli)
  add_dependencies(ui_cli_tests tarnwick-cli)
  target_compile_definitions(ui_cli_tests PRIVATE TARNWICK_CLI_PROGRAM="$<TARGET_FILE:tarnwick-cli>")
endif()

# A key of 64 GiB made with our FAT32 formatter in place of mkfs.fat, booted
# in qemu to its menu. Skipped where loop devices cannot be used.
if(TARGET ui_cli_tests AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_test(NAME own_format_key_boots_in_qemu
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/own_format_key_boots_in_qemu.sh $<TARGET_FILE:ui_cli_tests>)
  set_tests_properties(own_format_key_boots_in_qemu
                       PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT "TARNWICK_FIXTURES=${TARNWICK_FIXTURES_DIR}"
                                  FIXTURES_REQUIRED made_fixtures)
endif()

# A stand-in of ours loaded into the program that kills it at the step a
# test names, for the tests of runs cut short on loop-device keys.
if(TARGET ui_cli_tests AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_library(kill_point_stand_in SHARED ${CMAKE_CURRENT_LIST_DIR}/../../stand_ins/kill_point/kill_point.cpp)
  target_link_libraries(kill_point_stand_in PRIVATE ${CMAKE_DL_LIBS})
  set_target_properties(kill_point_stand_in PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/stand_ins)
  add_dependencies(ui_cli_tests kill_point_stand_in)
  target_compile_definitions(ui_cli_tests PRIVATE TARNWICK_KILL_POINT="$<TARGET_FILE:kill_point_stand_in>")
endif()
