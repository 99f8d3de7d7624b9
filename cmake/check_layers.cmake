# The two layers, checked on the sources (cmake -DSOURCE_DIR=<tree> -P check_layers.cmake):
# - the system's own code includes the standard library, the compiler's vector intrinsics, the
#   interfaces platform/*.h and its own folders, never a backend or a platform library;
# - a backend includes platform/*.h, core/, assets/ and backends, never the system's own folders;
#   only the composition roots (platform/linux, platform/win32's entry point and modes) wire the
#   two together.
# Every include that breaks a rule is printed with its file and line, and the check fails.
cmake_minimum_required(VERSION 3.25)

set(own_folders app settings scene host music dialog controls core assets)
set(composition_roots platform/linux/ platform/win32/winmain. platform/win32/win32_modes. platform/null/null_modes.
                      platform/null/null_hack_mode.)
list(JOIN own_folders "|" own_pattern)

set(broken "")
function(check_file file rule)
  set(found "${broken}")
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" included "${line}")
    set(bad FALSE)
    if(rule STREQUAL "own")
      if(included MATCHES "^\"platform/[^/\"]+/" OR
         (included MATCHES "^<.*[./]" AND NOT included MATCHES "^<[a-z0-9]*intrin\\.h>"))
        set(bad TRUE)
      endif()
    elseif(included MATCHES "^\"(${own_pattern})/" AND NOT included MATCHES "^\"(core|assets)/")
      set(bad TRUE)
    endif()
    if(bad)
      string(APPEND found "\n  ${file}: #include ${included}")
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
  set(root FALSE)
  foreach(prefix IN LISTS composition_roots)
    string(FIND "${source}" "${prefix}" at)
    if(at EQUAL 0)
      set(root TRUE)
    endif()
  endforeach()
  if(NOT root)
    check_file(${source} backend)
  endif()
endforeach()

if(broken)
  message(FATAL_ERROR "includes across the layers:${broken}")
endif()
