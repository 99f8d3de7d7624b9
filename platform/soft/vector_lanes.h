// The lanes that sample the texels of new kept triangles and add the kept texels: AVX2 where the
// processor has it, else SSE2; the pixels are the same either way.
#pragma once

namespace veloria::soft {

enum class VectorLanes { Sse2, Avx2 };
VectorLanes WidestVectorLanes();
void SetVectorLanes(VectorLanes lanes);  // held to the widest there is
VectorLanes ChosenVectorLanes();

}  // namespace veloria::soft
