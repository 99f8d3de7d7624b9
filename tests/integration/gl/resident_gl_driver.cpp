// Mesa unloads its driver when the last display closes; LeakSanitizer then cannot name the
// driver's frames, so its known leaks would match no suppression. Loaded here once with
// RTLD_NODELETE, the driver stays and its leaks are named (tests/sanitizers/lsan.supp).
#include <dlfcn.h>

namespace {

const bool kResident = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE) != nullptr;

}  // namespace
