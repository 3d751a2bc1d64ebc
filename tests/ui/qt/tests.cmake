# The Qt program's tests: the wizard driven through its window under Qt's
# offscreen platform, screenshots of every page written into the build tree,
# and the whole job on a loop-device key booted in qemu.
if(TARGET ui_qt_tests)
  if(TARGET tarnwick_qt)
    find_package(Qt6 COMPONENTS Test REQUIRED)
    target_sources(ui_qt_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/qt_test_window.cpp)
    target_link_libraries(ui_qt_tests PRIVATE tarnwick_qt Qt6::Test)
    target_compile_definitions(ui_qt_tests PRIVATE TARNWICK_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
    tarnwick_boot_menu_files(ui_qt_tests)
    tarnwick_licence_files(ui_qt_tests)
  else()
    # No Qt here (the Windows build): the suite is there, with no tests.
    set_property(TARGET ui_qt_tests PROPERTY SOURCES ${CMAKE_CURRENT_LIST_DIR}/without_qt.cpp)
  endif()
endif()
