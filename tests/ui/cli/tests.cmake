# The command line's suite runs the program's logic on the wizard tests'
# machine, so it needs what ships beside the program beside it too.
if(TARGET ui_cli_tests)
  target_link_libraries(ui_cli_tests PRIVATE tarnwick_cli)
  tarnwick_boot_menu_files(ui_cli_tests)
  tarnwick_licence_files(ui_cli_tests)
endif()
