#include "core/processor.h"

namespace veloria {

bool ProcessorHasAvx2() {
#if defined(__SSE2__)
  static const bool avx2 = [] {
    __builtin_cpu_init();  // may run before the runtime's own set-up, from a static initialiser
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2;
#else
  return false;
#endif
}

}  // namespace veloria
