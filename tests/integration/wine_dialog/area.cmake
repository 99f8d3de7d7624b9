# Veloria.scr /c under Wine on this test's own Xvfb. The Windows program comes from the Windows
# build; without it the tests are skipped. The Wine prefix is made once in this build folder.
set(VELORIA_WINDOWS_PROGRAM "${CMAKE_SOURCE_DIR}/build-win/Veloria.scr" CACHE FILEPATH
    "Veloria.scr of the Windows build, for the Wine tests of the native build")
target_compile_definitions(veloria_wine_dialog_xtests PRIVATE
  VELORIA_WINDOWS_PROGRAM="${VELORIA_WINDOWS_PROGRAM}"
  VELORIA_WINE_RUN="${CMAKE_SOURCE_DIR}/tools/wine-run.sh"
  VELORIA_WINE_PREFIX="${CMAKE_BINARY_DIR}/wine-dialog/prefix"
  VELORIA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}")
