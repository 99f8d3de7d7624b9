# The build keeps the two layers (docs/ARCHITECTURE.md, "The libraries and what they link"):
#
# veloria_keep_layers(OWN <folders> BACKENDS <dir> PROGRAMS <dir>)
#   OWN       the system's own folders; BACKENDS and PROGRAMS hold one folder per backend or program
#             (platform/<backend>, tools/<program>), found by themselves, so a new backend is only
#             its folder, its CMakeLists.txt and a line in platform/CMakeLists.txt.
#
# It is called once all those folders are added, and
# - gives every target of them the stricter warnings (shadowed names, conversions that may lose a
#   value and C casts are errors in waiting);
# - fails the configuration when a backend's library links any of the system's own libraries but
#   veloria_common (core/) and veloria_assets: only the programs and the libraries marked
#   VELORIA_COMPOSITION_ROOT (the composition roots) link the rest;
# - writes the folders and, for each, the folders its targets link (layer_graph.cmake in the build
#   folder), and makes every target wait for check_layers.cmake, which fails the build on an include the
#   design forbids or of a folder that is not linked. CMake does not see includes, so the check reads
#   the sources; it runs again whenever a source or the links change.

# C++ only: the C that wayland-scanner writes is the protocol's, not ours.
set(VELORIA_STRICT_WARNINGS -Wshadow -Wconversion -Wold-style-cast)

# The targets defined in dir and below it.
function(_veloria_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _veloria_targets_below(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The targets that target links, directly and through their interfaces.
function(_veloria_linked_targets target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(property INTERFACE_LINK_LIBRARIES)
  else()
    set(property LINK_LIBRARIES)
  endif()
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(links ${current} ${property})
    set(property INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET ${link} AND NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(veloria_keep_layers)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "BACKENDS;PROGRAMS" "OWN")
  set(folders ${arg_OWN})
  foreach(parent ${arg_BACKENDS} ${arg_PROGRAMS})
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${parent}/*)
    foreach(child IN LISTS children)
      if(EXISTS ${CMAKE_SOURCE_DIR}/${child}/CMakeLists.txt)
        list(APPEND folders ${child})
      endif()
    endforeach()
  endforeach()

  # Which folder each target belongs to (the top folder's veloria_core is the whole own code).
  set(targets "")
  _veloria_targets_below(${CMAKE_SOURCE_DIR} all_targets)
  foreach(target IN LISTS all_targets)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${dir})
    foreach(folder IN LISTS folders)
      if(dir STREQUAL folder OR dir MATCHES "^${folder}/")
        set_property(TARGET ${target} PROPERTY VELORIA_FOLDER ${folder})
        list(APPEND targets ${target})
      endif()
    endforeach()
  endforeach()

  list(JOIN arg_OWN " " own_list)
  set(graph_text "set(own_folders ${own_list})\nset(grouping_folders ${arg_BACKENDS} ${arg_PROGRAMS})\n")
  set(compiled "")
  foreach(target IN LISTS targets)
    get_target_property(folder ${target} VELORIA_FOLDER)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      list(APPEND compiled ${target})
      target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${VELORIA_STRICT_WARNINGS}>")
      # Clang's -Wconversion also counts changes of sign, which GCC's leaves out in C++; the system's
      # own code keeps to clang's, the backends and tools (sizes from the platform's APIs) to GCC's.
      if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT folder IN_LIST arg_OWN)
        target_compile_options(${target} PRIVATE -Wno-sign-conversion)
      endif()
    endif()

    _veloria_linked_targets(${target} linked)
    set(linked_folders "")
    foreach(link IN LISTS linked)
      get_target_property(link_folder ${link} VELORIA_FOLDER)
      if(link STREQUAL "veloria_core")
        set(reached ${arg_OWN})
      elseif(link_folder)
        set(reached ${link_folder})
      else()
        continue() # a library of the system
      endif()
      list(APPEND linked_folders ${reached})
      get_target_property(root ${target} VELORIA_COMPOSITION_ROOT)
      if(folder MATCHES "^${arg_BACKENDS}/" AND NOT type STREQUAL "EXECUTABLE" AND NOT root)
        foreach(own IN LISTS reached)
          if(own IN_LIST arg_OWN AND NOT own MATCHES "^(core|assets)$")
            message(FATAL_ERROR "${target} (${folder}) links ${link}, which brings ${own}/: a backend's "
                                "library links only veloria_common and veloria_assets of the system's own "
                                "code; only a program wires the rest to the backends")
          endif()
        endforeach()
      endif()
    endforeach()
    string(MAKE_C_IDENTIFIER "${folder}" id)
    string(APPEND graph_text "list(APPEND linking_folders ${folder})\nlist(APPEND links_${id} ${linked_folders})\n")
  endforeach()
  set(graph_file ${CMAKE_BINARY_DIR}/layer_graph.cmake)
  file(CONFIGURE OUTPUT ${graph_file} CONTENT "${graph_text}")

  set(globs "")
  foreach(folder IN LISTS folders)
    list(APPEND globs ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  set(check ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DLAYER_GRAPH=${graph_file}
            -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake)
  set(VELORIA_LAYER_CHECK ${check} PARENT_SCOPE)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${check}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${graph_file} ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking the includes against the layers"
    VERBATIM)
  add_custom_target(veloria_layers DEPENDS ${stamp})
  foreach(target IN LISTS compiled)
    add_dependencies(${target} veloria_layers)
  endforeach()
endfunction()
