# Whole modes on the null platform, from the command line to their end, with the program's pictures.
if(VELORIA_WINDOWS)
  veloria_add_asset_resources(${target})
endif()
