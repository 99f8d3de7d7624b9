# The dialog's tests read the program's pictures: natively the assets library, on Windows the
# resources (also the help page that the link opens).
if(NOT VELORIA_WINDOWS)
  target_link_libraries(veloria_dialog_tests PRIVATE veloria_assets)
else()
  veloria_add_asset_resources(veloria_dialog_tests)
endif()
