# The screenshot of the settings dialog is written into the build folder.
target_compile_definitions(veloria_dialog_xtests PRIVATE VELORIA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}")
