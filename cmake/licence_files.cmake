# The licence texts ship beside the program, which shows the one of the
# system's language: eula.en, and eula.ja in the Japanese code page (932),
# since the licence page shows the file's bytes as the system's code page.
set(TARNWICK_LICENCE_FILES ${CMAKE_SOURCE_DIR}/resources/eula.en ${CMAKE_SOURCE_DIR}/resources/eula.ja)

# Puts the licence texts beside a program each time it is built.
function(tarnwick_licence_files target)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TARNWICK_LICENCE_FILES} $<TARGET_FILE_DIR:${target}>
                     VERBATIM)
endfunction()
