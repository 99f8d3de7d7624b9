# The GTK form runs in the test binary itself, on the test's own Xvfb.
target_link_libraries(${target} PRIVATE veloria_gtk)
# GLib's first quark block is named only by the slow unwinder.
string(APPEND area_lsan_options ":fast_unwind_on_malloc=0")
