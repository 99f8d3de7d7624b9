# veloria-render, run as a program.
target_compile_definitions(${target} PRIVATE VELORIA_RENDER="$<TARGET_FILE:veloria-render>")
add_dependencies(${target} veloria-render)
