# Natively the dialog's tests also cover pieces of its GTK backend; on Windows they get the assets
# (the help page that the link opens) as their resources.
if(NOT VELORIA_WINDOWS)
  target_link_libraries(veloria_dialog_tests PRIVATE veloria_gtk)
else()
  veloria_add_asset_resources(veloria_dialog_tests)
endif()
