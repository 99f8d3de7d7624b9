# The test installs the build into a prefix of its own.
target_compile_definitions(${target} PRIVATE VELORIA_CMAKE="${CMAKE_COMMAND}" VELORIA_BUILD_DIR="${CMAKE_BINARY_DIR}")
target_compile_definitions(${target} PRIVATE VELORIA_CPACK="${CMAKE_CPACK_COMMAND}")
