// The distance screen with one probe per 64-bit lane of 512-bit vectors.
#if defined(__x86_64__)
// The kernel templates are inlined whole; no vector crosses a call, so the calling-convention
// note on vector arguments does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#include "engine/internal/screening_batch.h"

namespace kestrel::screening_batch {

namespace {

template <int kVectors, int kWords>
__attribute__((target("avx512f"))) void Run(const ProbeBatch& batch, const std::uint8_t* target, int n, int* aDistance,
                                            LaneEnds*) {
    RunLanes<64, kVectors, kWords>(batch, target, n, aDistance);
}

template <int kVectors, int kWords>
__attribute__((target("avx512f"))) void RunEnds(const ProbeBatch& batch, const std::uint8_t* target, int n,
                                                int* aDistance, LaneEnds* pEnds) {
    RunLanes<64, kVectors, kWords, true>(batch, target, n, aDistance, pEnds);
}

// Measured on AMD EPYC (Zen): 8 interleaved one-word vectors and 4 two-word ones fill the
// pipelines; up to 2 (one word) or 1 (two words) vectors cost the same time per column as one.
constexpr Kernel kOneWord[] = {{Run<2, 1>, 16}, {Run<4, 1>, 32}, {Run<8, 1>, 64}};
constexpr Kernel kTwoWords[] = {{Run<1, 2>, 8}, {Run<2, 2>, 16}, {Run<4, 2>, 32}};
// The ends take two more registers a vector: half as many vectors keep the state in registers.
constexpr Kernel kOneWordEnds[] = {{RunEnds<2, 1>, 16}, {RunEnds<4, 1>, 32}};
constexpr Kernel kTwoWordsEnds[] = {{RunEnds<1, 2>, 8}, {RunEnds<2, 2>, 16}};

}  // namespace

std::span<const Kernel> Avx512Kernels(int iWords, bool bEnds) {
    if (iWords == 1) return bEnds ? std::span<const Kernel>(kOneWordEnds) : std::span<const Kernel>(kOneWord);
    return bEnds ? std::span<const Kernel>(kTwoWordsEnds) : std::span<const Kernel>(kTwoWords);
}

}  // namespace kestrel::screening_batch
#endif
