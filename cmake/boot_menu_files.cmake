# The files of the key's boot paths, listed once in resources/boot_files.txt.
# They ship beside the program, which copies them to the key: ours from
# resources/boot_menu, the background drawn at build time, and SYSLINUX's:
# on Linux Debian's syslinux-common's and syslinux-efi's, beside Debian's
# installer; on Windows the BIOS modules of the SYSLINUX we build, beside its
# installer (never committed), and the UEFI ones from the same Debian
# packages, checked to be of the version that installer is built from.
include(${CMAKE_CURRENT_LIST_DIR}/syslinux_source_build.cmake)
set(TARNWICK_BOOT_FILES_MANIFEST ${CMAKE_SOURCE_DIR}/resources/boot_files.txt)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARNWICK_BOOT_FILES_MANIFEST})

# From the manifest:
#   TARNWICK_BOOT_FILE_FOLDERS       the folders beside the program that hold
#                                    boot files ("." for the program's own)
#   TARNWICK_BOOT_FILES_IN_<n>       the files copied to the nth of them
#   TARNWICK_BOOT_FILES_OURS_IN_<n>  those among them that are ours
#   TARNWICK_BOOT_SYSTEM_FILES       the system's, each "BESIDE=SYSTEM-PATH"
#   TARNWICK_BOOT_PATHS              the boot paths, in the manifest's order
# and the C++ table devices/boot_files.h in the build tree.
set(TARNWICK_BOOT_FILE_FOLDERS)
set(TARNWICK_BOOT_SYSTEM_FILES)
set(TARNWICK_BOOT_PATHS)
set(shipped)
set(system_on_key)
set(cpp_files)
file(STRINGS ${TARNWICK_BOOT_FILES_MANIFEST} manifest_lines)
foreach(line IN LISTS manifest_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields count)
  list(GET fields 0 first)
  if(first STREQUAL "folder" AND count EQUAL 4)
    list(GET fields 1 name)
    list(GET fields 2 linux_path)
    list(GET fields 3 windows_path)
    string(TOUPPER "${name}" variable)
    string(REPLACE "-" "_" variable "${variable}")
    if(WIN32)
      string(REPLACE "<syslinux-build>" "${TARNWICK_SYSLINUX_BUILD_DIR}" folder_${name} "${windows_path}")
    else()
      set(TARNWICK_BOOT_FOLDER_${variable} ${linux_path} CACHE PATH "The system's folder \"${name}\" of resources/boot_files.txt")
      set(folder_${name} ${TARNWICK_BOOT_FOLDER_${variable}})
    endif()
    continue()
  endif()
  if(NOT count EQUAL 5)
    message(FATAL_ERROR "${TARNWICK_BOOT_FILES_MANIFEST}: not a line of the manifest: ${line}")
  endif()
  list(GET fields 0 path)
  list(GET fields 1 keys)
  list(GET fields 2 source)
  list(GET fields 3 beside)
  list(GET fields 4 on_key)
  if(NOT keys MATCHES "^(every|multi)$" OR NOT source MATCHES "^([a-z0-9-]+):(.+)$")
    message(FATAL_ERROR "${TARNWICK_BOOT_FILES_MANIFEST}: not a line of the manifest: ${line}")
  endif()
  set(kind ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  if(kind STREQUAL "ours")
    set(file ${CMAKE_SOURCE_DIR}/resources/${name})
  elseif(kind STREQUAL "drawn")
    set(file ${CMAKE_BINARY_DIR}/${name})
  elseif(DEFINED folder_${kind})
    set(file ${folder_${kind}}/${name})
    # The Windows build's own SYSLINUX is built later, so only the system's
    # files can be looked for now.
    if(NOT (WIN32 AND file MATCHES "^${TARNWICK_SYSLINUX_BUILD_DIR}/") AND NOT EXISTS ${file})
      message(FATAL_ERROR "${file} is missing: install syslinux-common and syslinux-efi (tools/install-deps.sh)")
    endif()
  else()
    message(FATAL_ERROR "${TARNWICK_BOOT_FILES_MANIFEST}: no folder \"${kind}\" for ${line}")
  endif()
  if(NOT path IN_LIST TARNWICK_BOOT_PATHS)
    list(APPEND TARNWICK_BOOT_PATHS ${path})
  endif()
  # One source may go to several places on the key: it ships once.
  if(NOT beside IN_LIST shipped)
    list(APPEND shipped ${beside})
    get_filename_component(folder ${beside} DIRECTORY)
    if(folder STREQUAL "")
      set(folder .)
    endif()
    list(FIND TARNWICK_BOOT_FILE_FOLDERS ${folder} n)
    if(n EQUAL -1)
      list(LENGTH TARNWICK_BOOT_FILE_FOLDERS n)
      list(APPEND TARNWICK_BOOT_FILE_FOLDERS ${folder})
      set(TARNWICK_BOOT_FILES_IN_${n})
      set(TARNWICK_BOOT_FILES_OURS_IN_${n})
    endif()
    list(APPEND TARNWICK_BOOT_FILES_IN_${n} ${file})
    if(kind STREQUAL "ours" OR kind STREQUAL "drawn")
      list(APPEND TARNWICK_BOOT_FILES_OURS_IN_${n} ${file})
    else()
      list(APPEND TARNWICK_BOOT_SYSTEM_FILES "${beside}=${file}")
    endif()
  endif()
  if(NOT kind STREQUAL "ours" AND NOT kind STREQUAL "drawn")
    list(APPEND system_on_key "${on_key} ${file}")
  endif()
  string(SUBSTRING ${path} 0 1 initial)
  string(TOUPPER ${initial} initial)
  string(SUBSTRING ${path} 1 -1 rest)
  string(SUBSTRING ${keys} 0 1 keys_initial)
  string(TOUPPER ${keys_initial} keys_initial)
  string(SUBSTRING ${keys} 1 -1 keys_rest)
  string(REPLACE "/" "\\\\" beside_cpp ${beside})
  string(REPLACE "/" "\\\\" on_key_cpp ${on_key})
  string(APPEND cpp_files "    {Path::${initial}${rest}, Keys::${keys_initial}${keys_rest}, \"${beside_cpp}\", \"${on_key_cpp}\"},\n")
endforeach()

set(cpp_paths)
foreach(path ${TARNWICK_BOOT_PATHS})
  string(SUBSTRING ${path} 0 1 initial)
  string(TOUPPER ${initial} initial)
  string(SUBSTRING ${path} 1 -1 rest)
  list(APPEND cpp_paths ${initial}${rest})
endforeach()
list(JOIN cpp_paths ", " cpp_paths)
set(TARNWICK_BOOT_FILES_HEADER_DIR ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${TARNWICK_BOOT_FILES_HEADER_DIR}/devices/boot_files.h @ONLY CONTENT [[
#pragma once
// Made from resources/boot_files.txt by cmake/boot_menu_files.cmake: change
// the list there.

namespace Devices::BootFiles {

// The key's boot paths, in the manifest's order.
enum class Path { @cpp_paths@ };
// Which keys get a file: every key, or a key for several images.
enum class Keys { Every, Multi };

struct File {
  Path path;
  Keys keys;
  // From the program's folder, and from the key's root.
  const char* besideProgram;
  const char* onKey;
};

// In the order the files are copied to a key.
constexpr File All[] = {
@cpp_files@};

} // namespace Devices::BootFiles
]])

# What the package's test compares with the system's files: "ON-THE-KEY SYSTEM-PATH".
list(JOIN system_on_key "\n" system_on_key)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/boot_files_from_the_system.txt CONTENT "${system_on_key}\n")

if(WIN32)
  execute_process(COMMAND dpkg-parsechangelog -l ${TARNWICK_SYSLINUX_SOURCE}/debian/changelog -S Version
                  OUTPUT_VARIABLE source_version OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  foreach(package syslinux-efi syslinux-common)
    execute_process(COMMAND dpkg-query -W "-f=\${Version}" ${package}
                    OUTPUT_VARIABLE package_version OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT package_version STREQUAL source_version)
      message(FATAL_ERROR "${package} ${package_version} is not the SYSLINUX ${source_version} the installer is built from")
    endif()
  endforeach()
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TARNWICK_MENU_BACKGROUND ${CMAKE_BINARY_DIR}/boot_menu/nwusb.jpg)
add_custom_command(
  OUTPUT ${TARNWICK_MENU_BACKGROUND}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/boot_menu
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/make_menu_background.py ${TARNWICK_MENU_BACKGROUND}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_menu_background.py
  COMMENT "Drawing the boot menu's background"
  VERBATIM)
add_custom_target(tarnwick_boot_menu DEPENDS ${TARNWICK_MENU_BACKGROUND})
if(WIN32)
  add_dependencies(tarnwick_boot_menu tarnwick_syslinux)
endif()

# The boot-loader installer's name, which the program runs from its own
# folder: on Windows SYSLINUX's own installer, which we build; on Linux ours
# (ui/key_installer). The C++ side reads it as TARNWICK_KEY_INSTALLER
# (TargetKey::InstallerProgram).
if(WIN32)
  set(TARNWICK_KEY_INSTALLER syslinux.exe)
else()
  set(TARNWICK_KEY_INSTALLER tarnwick-key-installer)
endif()

# Puts the boot-loader installer of the Linux build beside a program, which
# finds it there.
function(tarnwick_key_installer target)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_dependencies(${target} key_installer)
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:key_installer> $<TARGET_FILE_DIR:${target}>
                       VERBATIM)
  endif()
endfunction()

# The commands that copy the boot files into `destination` (a folder beside
# which the program runs), for add_custom_command.
function(tarnwick_boot_files_copy_commands variable destination)
  set(commands)
  set(n 0)
  foreach(folder ${TARNWICK_BOOT_FILE_FOLDERS})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory ${destination}/${folder}
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TARNWICK_BOOT_FILES_IN_${n}} ${destination}/${folder})
    math(EXPR n "${n} + 1")
  endforeach()
  set(${variable} ${commands} PARENT_SCOPE)
endfunction()

# Puts the boot files, and the installer, beside a program each time it is
# built.
function(tarnwick_boot_menu_files target)
  add_dependencies(${target} tarnwick_boot_menu)
  tarnwick_boot_files_copy_commands(copies $<TARGET_FILE_DIR:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD ${copies} VERBATIM)
  tarnwick_key_installer(${target})
endfunction()
