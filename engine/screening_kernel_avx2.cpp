// The distance screen with one probe per 64-bit lane of 256-bit vectors.
#if defined(__x86_64__)
// The kernel templates are inlined whole; no vector crosses a call, so the calling-convention
// note on vector arguments does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#include "engine/internal/screening_batch.h"

namespace kestrel::screening_batch {

namespace {

template <int kVectors, int kWords>
__attribute__((target("avx2"))) void Run(const ProbeBatch& batch, const std::uint8_t* target, int n, int* aDistance,
                                         LaneEnds*) {
    RunLanes<32, kVectors, kWords>(batch, target, n, aDistance);
}

template <int kVectors, int kWords>
__attribute__((target("avx2"))) void RunEnds(const ProbeBatch& batch, const std::uint8_t* target, int n, int* aDistance,
                                             LaneEnds* pEnds) {
    RunLanes<32, kVectors, kWords, true>(batch, target, n, aDistance, pEnds);
}

// 16 registers: beyond 4 one-word or 2 two-word vectors the state no longer fits.
constexpr Kernel kOneWord[] = {{Run<2, 1>, 8}, {Run<4, 1>, 16}};
constexpr Kernel kTwoWords[] = {{Run<1, 2>, 4}, {Run<2, 2>, 8}};
// The ends take two more registers a vector: half as many vectors keep the state in registers.
constexpr Kernel kOneWordEnds[] = {{RunEnds<1, 1>, 4}, {RunEnds<2, 1>, 8}};
constexpr Kernel kTwoWordsEnds[] = {{RunEnds<1, 2>, 4}};

}  // namespace

std::span<const Kernel> Avx2Kernels(int iWords, bool bEnds) {
    if (iWords == 1) return bEnds ? std::span<const Kernel>(kOneWordEnds) : std::span<const Kernel>(kOneWord);
    return bEnds ? std::span<const Kernel>(kTwoWordsEnds) : std::span<const Kernel>(kTwoWords);
}

}  // namespace kestrel::screening_batch
#endif
