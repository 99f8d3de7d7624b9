# The two layers, checked on the sources (cmake -DSOURCE_DIR=<tree> -DLAYER_GRAPH=<file> -P check_layers.cmake,
# the file written by layers.cmake: the system's own folders, the folders that group backends and
# programs, the folders each folder's targets link):
# - the system's own code includes the standard library, the compiler's vector intrinsics, the
#   interfaces platform/*.h and its own folders, never a backend or a platform library;
# - a backend includes platform/*.h, core/, assets/ and backends, never the system's own folders;
#   only the composition roots (platform/linux, platform/win32's entry point and modes) wire the
#   two together;
# - a folder includes, of the folders, only its own and those its targets link.
# Every include that breaks a rule is printed with its file and the rule, and the check fails.
cmake_minimum_required(VERSION 3.25)

set(composition_roots platform/linux/ platform/win32/winmain. platform/win32/win32_modes. platform/null/null_modes.
                      platform/null/null_hack_mode.)
set(linking_folders "")
include(${LAYER_GRAPH})
list(REMOVE_DUPLICATES linking_folders)
list(JOIN own_folders "|" own_pattern)
list(JOIN grouping_folders "|" grouping_pattern)

# The folder that an included path lies in (platform/<backend>, tools/<program>, an own folder), or
# nothing: the standard library, the interfaces platform/*.h, a library of the system.
function(folder_of included out)
  set(folder "")
  if(included MATCHES "^\"((${grouping_pattern})/[^/\"]+)/")
    set(folder ${CMAKE_MATCH_1})
  elseif(included MATCHES "^\"(${own_pattern})/")
    set(folder ${CMAKE_MATCH_1})
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

set(broken "")
function(check_file file rule)
  set(found "${broken}")
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" included "${line}")
    set(why "")
    if(rule STREQUAL "own")
      if(included MATCHES "^\"platform/[^/\"]+/" OR
         (included MATCHES "^<.*[./]" AND NOT included MATCHES "^<[a-z0-9]*intrin\\.h>"))
        set(why "the system's own code includes no backend or platform header")
      endif()
    elseif(rule STREQUAL "backend")
      if(included MATCHES "^\"(${own_pattern})/" AND NOT included MATCHES "^\"(core|assets)/")
        set(why "a backend includes no folder of the system's own code but core/ and assets/")
      endif()
    endif()
    # What the folder's targets link.
    foreach(folder IN LISTS linking_folders)
      string(FIND "${file}" "${folder}/" at)
      if(at EQUAL 0)
        folder_of("${included}" included_folder)
        string(MAKE_C_IDENTIFIER "${folder}" id)
        if(included_folder AND NOT included_folder STREQUAL folder AND NOT included_folder IN_LIST links_${id})
          list(APPEND why "${folder}/ does not link ${included_folder}/")
        endif()
      endif()
    endforeach()
    if(why)
      list(JOIN why "; " why)
      string(APPEND found "\n  ${file}: #include ${included} (${why})")
    endif()
  endforeach()
  set(broken "${found}" PARENT_SCOPE)
endfunction()

foreach(folder IN LISTS own_folders)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    check_file(${source} own)
  endforeach()
endforeach()

file(GLOB_RECURSE backend_sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/platform/*/*.h ${SOURCE_DIR}/platform/*/*.cpp)
foreach(source IN LISTS backend_sources)
  set(rule backend)
  foreach(prefix IN LISTS composition_roots)
    string(FIND "${source}" "${prefix}" at)
    if(at EQUAL 0)
      set(rule root)
    endif()
  endforeach()
  check_file(${source} ${rule})
endforeach()

foreach(folder IN LISTS linking_folders)
  if(NOT folder IN_LIST own_folders AND NOT folder MATCHES "^platform/") # a program of tools/
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(source IN LISTS sources)
      check_file(${source} program)
    endforeach()
  endif()
endforeach()

if(broken)
  message(FATAL_ERROR "includes across the layers:${broken}")
endif()
