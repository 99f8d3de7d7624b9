/*
 * Keeps the lanes in use in one process-wide atomic that starts at the widest available.
 */
#include "platform/soft/vector_lanes.h"

#include <algorithm>
#include <atomic>

#include "core/processor.h"

namespace veloria::soft {
namespace {

std::atomic<VectorLanes> lanes_{WidestVectorLanes()};

}  // namespace

VectorLanes WidestVectorLanes() { return ProcessorHasAvx2() ? VectorLanes::Avx2 : VectorLanes::Sse2; }

// std::min clamps here because Sse2 is declared before Avx2.
void SetVectorLanes(VectorLanes lanes) { lanes_ = std::min(lanes, WidestVectorLanes()); }

VectorLanes ChosenVectorLanes() { return lanes_.load(std::memory_order_relaxed); }

}  // namespace veloria::soft
