# The hardening that Debian 12 builds its packages with (dpkg-buildflags with hardening=+all):
# buffer-overflow checks of glibc's fortified functions (they need the optimiser), stack
# protectors, format-string checks, and relocations read-only after start-up with every symbol
# bound at load time (full RELRO). Position-independent executables are the compiler's default on
# Debian. Left out of the sanitizer and fuzz builds, whose checks overlap and whose Debug builds do
# not optimise, and of the Windows build.
option(VELORIA_HARDENING "Build with Debian's hardening flags (native builds without sanitizers)" ON)
set(VELORIA_HARDENED OFF)
if(VELORIA_HARDENING AND NOT VELORIA_WINDOWS AND NOT VELORIA_SANITIZE AND NOT VELORIA_FUZZ)
  set(VELORIA_HARDENED ON)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
