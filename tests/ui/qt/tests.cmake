# The Qt program's tests: the wizard driven through its window under Qt's
# offscreen platform, screenshots of every page written into the build tree,
# and the whole job on a loop-device key booted in qemu.
if(TARGET ui_qt_tests)
  if(TARGET tarnwick_qt)
    find_package(Qt6 COMPONENTS Test REQUIRED)
    target_sources(ui_qt_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/qt_test_window.cpp)
    target_link_libraries(ui_qt_tests PRIVATE tarnwick_qt Qt6::Test)
    target_compile_definitions(
      ui_qt_tests PRIVATE TARNWICK_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots"
                          TARNWICK_MAKE_DEMO="${CMAKE_SOURCE_DIR}/tools/demo/make_demo.sh"
                          TARNWICK_PROGRAM_DIRECTORY="$<TARGET_FILE_DIR:ui_qt_tests>")
    tarnwick_boot_menu_files(ui_qt_tests)
    tarnwick_licence_files(ui_qt_tests)
  else()
    # No Qt here (the Windows build): the suite is there, with no tests.
    set_property(TARGET ui_qt_tests PROPERTY SOURCES ${CMAKE_CURRENT_LIST_DIR}/without_qt.cpp)
  endif()
endif()

# The key made through the Qt program, booted: both entries of its menu and
# then the first image's own menu on the serial console. Skipped where loop
# devices cannot be used.
if(TARGET tarnwick_qt AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_test(NAME qt_key_boots_in_qemu
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/qt_key_boots_in_qemu.sh $<TARGET_FILE:ui_qt_tests>)
  set_tests_properties(qt_key_boots_in_qemu PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  # The same key on UEFI firmware, and a key made without the UEFI path that
  # gained it with its second image, on both: on UEFI its new entry chosen
  # on the keyboard (the BIOS menu took no keys qemu sent it).
  add_test(NAME qt_key_boots_in_qemu_uefi
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/qt_key_boots_in_qemu.sh $<TARGET_FILE:ui_qt_tests> uefi)
  add_test(NAME qt_mended_key_boots_in_qemu_bios
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/qt_key_boots_in_qemu.sh $<TARGET_FILE:ui_qt_tests> bios
                   AKeyWithoutTheUefiPathGainsItWithTheNextImage)
  add_test(NAME qt_mended_key_boots_in_qemu_uefi
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/qt_key_boots_in_qemu.sh $<TARGET_FILE:ui_qt_tests> uefi
                   AKeyWithoutTheUefiPathGainsItWithTheNextImage second)
  set_tests_properties(qt_key_boots_in_qemu_uefi qt_mended_key_boots_in_qemu_bios qt_mended_key_boots_in_qemu_uefi
                       PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  # The same on a key of 64 GiB, the size of the keys sold today.
  add_test(NAME qt_large_key_boots_in_qemu
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/qt_key_boots_in_qemu.sh $<TARGET_FILE:ui_qt_tests> bios
                   MultiImageKeyOnA64GigabyteKey)
  set_tests_properties(qt_large_key_boots_in_qemu PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()

# The program itself, started without root on a display of its own.
if(TARGET tarnwick_qt)
  add_test(NAME qt_program_without_root COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/program_without_root.sh $<TARGET_FILE:tarnwick>)
  set_tests_properties(qt_program_without_root PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
  set_tests_properties(qt_program_without_root PROPERTIES ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/system_library_leaks.supp")
endif()
