# The Linux music layer against a PulseAudio server of the test's own; the sound files and disc
# images are made as in the layer's unit tests.
target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/unit/gst/linux/sound_fixtures.cpp)
target_link_libraries(${target} PRIVATE veloria_gst)
# GStreamer runs inside the test itself, which ends normally: the GLib quark block that the
# suppressions name is seen only with the slow unwinder. Nothing here draws with Mesa.
string(APPEND lsan_options ":fast_unwind_on_malloc=0")
