# The Linux music layer against a PulseAudio server of the test's own; the sound files and disc
# images are made as in the layer's unit tests.
target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/unit/platform/gst/sound_fixtures.cpp)
target_link_libraries(${target} PRIVATE veloria_gst)
# GStreamer runs in the test binary itself: GLib's first quark block is named only by the slow unwinder.
string(APPEND area_lsan_options ":fast_unwind_on_malloc=0")
