# The assets tests read the committed files and compare them with what the program holds.
if(VELORIA_WINDOWS)
  veloria_add_asset_resources(${target})
  # Under Wine the Unix root is drive Z:.
  target_compile_definitions(${target} PRIVATE VELORIA_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}")
else()
  target_link_libraries(${target} PRIVATE veloria_assets)
  target_compile_definitions(${target} PRIVATE VELORIA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               VELORIA_ASSETGEN="$<TARGET_FILE:veloria-assetgen>")
  add_dependencies(${target} veloria-assetgen)
endif()
