# Natively the dialog's tests also cover pieces of its GTK backend.
if(NOT VELORIA_WINDOWS)
  target_link_libraries(veloria_dialog_tests PRIVATE veloria_gtk)
endif()
