# Copies the static Expat library that the Windows build installed in DIR to
# DIR/libexpat.a, whatever prefix and postfix its own build gave the name.
file(GLOB candidates ${DIR}/*expat*.a)
list(FILTER candidates EXCLUDE REGEX "/libexpat\\.a$")
list(LENGTH candidates count)
if(count EQUAL 1)
  file(COPY_FILE ${candidates} ${DIR}/libexpat.a)
elseif(NOT EXISTS ${DIR}/libexpat.a)
  message(FATAL_ERROR "expected one Expat library in ${DIR}, found: ${candidates}")
endif()
