# The Windows program's window tests: run under Wine on an X display, they
# start the program (and a build of its sheet with the devices faked) and
# drive it from outside with window messages.
if(NOT WIN32 OR NOT TARGET tarnwick)
  return()
endif()

set(win32_tests_dir ${CMAKE_CURRENT_SOURCE_DIR}/ui/win32)

# The sheet with a directory as its key, its format service and boot-loader
# installer recorded.
add_executable(tarnwick_faked_devices WIN32 ${win32_tests_dir}/faked_devices_main.cpp
                                            $<TARGET_OBJECTS:tarnwick_program_art>)
target_link_libraries(tarnwick_faked_devices PRIVATE tarnwick_win32_host tarnwick_test_support)
target_link_options(tarnwick_faked_devices PRIVATE -municode)
tarnwick_boot_menu_files(tarnwick_faked_devices)
tarnwick_licence_files(tarnwick_faked_devices)

# A program the wizard starts, replaced by one that records how it was
# started.
add_executable(tarnwick_command_line_recorder WIN32 ${win32_tests_dir}/command_line_recorder.cpp)
target_link_libraries(tarnwick_command_line_recorder PRIVATE tarnwick_win32_host)
target_link_options(tarnwick_command_line_recorder PRIVATE -municode)

set(win32_screenshots ${CMAKE_BINARY_DIR}/screenshots)
add_executable(ui_win32_tests ${win32_tests_dir}/wizard_window_checks.cpp ${win32_tests_dir}/window_driver.cpp
                              ${win32_tests_dir}/program_art_checks.cpp ${win32_tests_dir}/transfer_progress_bar_checks.cpp
                              ${win32_tests_dir}/dialog_page_controls_checks.cpp ${win32_tests_dir}/property_sheet_checks.cpp
                              $<TARGET_OBJECTS:tarnwick_program_art>)
target_link_libraries(ui_win32_tests PRIVATE tarnwick_win32_host tarnwick_test_support)
add_dependencies(ui_win32_tests tarnwick tarnwick_faked_devices tarnwick_command_line_recorder)
target_compile_definitions(ui_win32_tests PRIVATE TARNWICK_RELEASE_DIR="Z:${CMAKE_BINARY_DIR}/release"
                           TARNWICK_FAKED_PROGRAM="Z:$<TARGET_FILE:tarnwick_faked_devices>"
                           TARNWICK_SCREENSHOT_DIR="Z:${win32_screenshots}"
                           TARNWICK_COMMAND_RECORDER="Z:$<TARGET_FILE:tarnwick_command_line_recorder>")

# Once in English and once in Japanese, each on a display of its own when
# none is given.
foreach(language en_US.UTF-8 ja_JP.UTF-8)
  string(SUBSTRING ${language} 0 2 tag)
  add_test(NAME ui_win32_windows_${tag}
           COMMAND bash ${win32_tests_dir}/run_window_tests.sh ${language} ${win32_screenshots}
                   $<TARGET_FILE:ui_win32_tests>)
  set_tests_properties(ui_win32_windows_${tag} PROPERTIES FIXTURES_REQUIRED made_fixtures TIMEOUT 300
                       RESOURCE_LOCK wine_drive_letters
                       ENVIRONMENT "TARNWICK_FIXTURES=${TARNWICK_FIXTURES_DIR};TARNWICK_LOCALES=${CMAKE_BINARY_DIR}/locales")
endforeach()
