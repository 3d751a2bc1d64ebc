# The programs' pictures, copy clip and icon, drawn once for both programs by
# tools/make_program_art.py with Pillow. The interpreter CMake found is used
# when it has Pillow, else the system's own: an interpreter of the user's
# own may not see Debian's python3-pil.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
if(NOT TARNWICK_ART_PYTHON)
  foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3)
    execute_process(COMMAND ${candidate} -c "import PIL.ImageFont" RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
    if(missing EQUAL 0)
      set(TARNWICK_ART_PYTHON ${candidate} CACHE FILEPATH "The Python with Pillow that draws the programs' pictures")
      break()
    endif()
  endforeach()
endif()

# The sizes of the desktop icon, as tools/make_program_art.py draws them.
set(TARNWICK_ICON_SIZES 16 24 32 48 64 128 256)

# Draws every picture into `dir` (see the script for what each file is).
function(tarnwick_program_art dir)
  if(NOT TARNWICK_ART_PYTHON)
    message(FATAL_ERROR "No Python with Pillow to draw the programs' pictures: install python3-pil (tools/install-deps.sh)")
  endif()
  set(files header.bmp splash.bmp copying.avi copying.bmp program_art.h program.ico program.manifest program_art.rc)
  foreach(size ${TARNWICK_ICON_SIZES})
    list(APPEND files icon-${size}.png)
  endforeach()
  list(TRANSFORM files PREPEND ${dir}/)
  add_custom_command(
    OUTPUT ${files}
    COMMAND ${TARNWICK_ART_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_program_art.py
            ${CMAKE_SOURCE_DIR}/resources/dialogs.json ${PROJECT_VERSION} ${dir}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_program_art.py ${CMAKE_SOURCE_DIR}/resources/dialogs.json
    COMMENT "Drawing the program's pictures, icon and clip"
    VERBATIM)
endfunction()
