# The GTK form runs in the test binary itself, on the test's own Xvfb. GLib's first quark block is
# named only by the slow unwinder; GTK's font caches live as long as the process (lsan.supp).
target_link_libraries(${target} PRIVATE veloria_gtk)
set(area_lsan_options "suppressions=${dir}/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0")
