// What the processor offers beyond the build's baseline, asked once, for the steps that choose
// their vector lanes at run time.
#pragma once

namespace veloria {

// True where the processor runs AVX2 (never off x86).
bool ProcessorHasAvx2();

}  // namespace veloria
