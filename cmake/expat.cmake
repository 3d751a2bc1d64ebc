# Expat, the parser under the media definition reader, as the target
# tarnwick_expat.
#
# Native builds link the system's libexpat. The Windows build compiles Debian's
# expat source (fetched by tools/fetch-expat-source.sh) with the same mingw
# toolchain and links it statically, so the .exe needs no DLL beside it. It is
# built as an external project so that its own warnings and options stay out of
# our compile flags.
if(TARGET tarnwick_expat)
  return()
endif()

# Expat declares its entity-expansion limits only to code that defines XML_DTD,
# and has them only when built with DTD support (2.4 and later). The reader
# sets the limits when they are declared.
if(NOT WIN32)
  find_package(EXPAT REQUIRED)
  add_library(tarnwick_expat INTERFACE)
  target_link_libraries(tarnwick_expat INTERFACE EXPAT::EXPAT)
  include(CheckSymbolExists)
  set(CMAKE_REQUIRED_DEFINITIONS -DXML_DTD=1)
  set(CMAKE_REQUIRED_LIBRARIES EXPAT::EXPAT)
  check_symbol_exists(XML_SetBillionLaughsAttackProtectionMaximumAmplification expat.h
                      TARNWICK_EXPAT_HAS_AMPLIFICATION_LIMIT)
  unset(CMAKE_REQUIRED_DEFINITIONS)
  unset(CMAKE_REQUIRED_LIBRARIES)
  if(TARNWICK_EXPAT_HAS_AMPLIFICATION_LIMIT)
    target_compile_definitions(tarnwick_expat INTERFACE XML_DTD=1)
  endif()
  return()
endif()

set(TARNWICK_EXPAT_SOURCE ${CMAKE_SOURCE_DIR}/build/deps/expat
    CACHE PATH "Debian's expat source package, unpacked (tools/fetch-expat-source.sh)")
if(NOT EXISTS ${TARNWICK_EXPAT_SOURCE}/expat/CMakeLists.txt)
  message(FATAL_ERROR "No expat source in ${TARNWICK_EXPAT_SOURCE}: run tools/fetch-expat-source.sh "
                      "(tools/install-deps.sh does) or set TARNWICK_EXPAT_SOURCE.")
endif()

include(ExternalProject)
set(expat_prefix ${CMAKE_BINARY_DIR}/expat)
set(expat_library ${expat_prefix}/lib/libexpat.a)
ExternalProject_Add(
  expat_build
  SOURCE_DIR ${TARNWICK_EXPAT_SOURCE}/expat
  PREFIX ${expat_prefix}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
             -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_INSTALL_PREFIX=${expat_prefix}
             -DCMAKE_INSTALL_LIBDIR=lib
             -DEXPAT_SHARED_LIBS=OFF
             -DEXPAT_BUILD_TOOLS=OFF
             -DEXPAT_BUILD_EXAMPLES=OFF
             -DEXPAT_BUILD_TESTS=OFF
             -DEXPAT_BUILD_DOCS=OFF
             -DEXPAT_BUILD_PKGCONFIG=OFF
             -DEXPAT_DTD=ON
             -DEXPAT_RELEASE_POSTFIX=
  # The library is named libexpat on Windows whatever the prefix; give it
  # one fixed name so the imported target can point at it.
  INSTALL_COMMAND ${CMAKE_COMMAND} --install <BINARY_DIR>
  COMMAND ${CMAKE_COMMAND} -DDIR=${expat_prefix}/lib -P ${CMAKE_CURRENT_LIST_DIR}/expat_rename.cmake
  BUILD_BYPRODUCTS ${expat_library})

file(MAKE_DIRECTORY ${expat_prefix}/include)
add_library(tarnwick_expat STATIC IMPORTED GLOBAL)
set_target_properties(tarnwick_expat PROPERTIES IMPORTED_LOCATION ${expat_library}
                                                INTERFACE_INCLUDE_DIRECTORIES ${expat_prefix}/include
                                                INTERFACE_COMPILE_DEFINITIONS "XML_STATIC;XML_DTD=1")
add_dependencies(tarnwick_expat expat_build)
