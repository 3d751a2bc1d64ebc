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
