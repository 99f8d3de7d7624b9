# The test installs the build into a prefix of its own.
target_compile_definitions(${target} PRIVATE VELORIA_CMAKE="${CMAKE_COMMAND}" VELORIA_BUILD_DIR="${CMAKE_BINARY_DIR}")
# The package test: cpack, and whether this build has the hardening flags (not under the sanitizers).
target_compile_definitions(${target} PRIVATE VELORIA_CPACK="${CMAKE_CPACK_COMMAND}"
                                             VELORIA_HARDENED=$<BOOL:${VELORIA_HARDENED}>)
