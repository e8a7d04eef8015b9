// The distance screen with one probe per 64-bit lane of 512-bit vectors.
#if defined(__x86_64__)
#include "engine/screening_batch.h"

namespace kestrel::screening_batch {

__attribute__((target("avx512f"))) void DistancesAvx512(const ProbeBatch& batch, const std::uint8_t* target, int n,
                                                        int* aDistance) {
    RunLanes<64>(batch, target, n, aDistance);
}

}  // namespace kestrel::screening_batch
#endif
