# Wayland protocol descriptions turned into C by wayland-scanner at build time.
#   veloria_wayland_protocols(<target> <xml>...)
# adds, for each <name>.xml, the client header <name>-client-protocol.h (in the target's build folder,
# which is put on its include path) and the glue code <name>-protocol.c to <target>.
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

function(veloria_wayland_protocols target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
  file(MAKE_DIRECTORY ${out})
  foreach(xml IN LISTS ARGN)
    get_filename_component(name ${xml} NAME_WE)
    set(header ${out}/${name}-client-protocol.h)
    set(code ${out}/${name}-protocol.c)
    add_custom_command(OUTPUT ${header} COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
                       DEPENDS ${xml} VERBATIM)
    add_custom_command(OUTPUT ${code} COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
                       DEPENDS ${xml} VERBATIM)
    target_sources(${target} PRIVATE ${header} ${code})
  endforeach()
  target_include_directories(${target} PUBLIC ${out})
endfunction()
