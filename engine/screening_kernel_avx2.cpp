// The distance screen with one probe per 64-bit lane of 256-bit vectors.
#if defined(__x86_64__)
// The kernel templates are inlined whole; no vector crosses a call, so the calling-convention
// note on vector arguments does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#include "engine/internal/screening_batch.h"

namespace kestrel::screening_batch {

namespace {

template <int kVectors, int kWords>
__attribute__((target("avx2"))) void Run(const ProbeBatch& batch, const std::uint8_t* target, int n, int* aDistance) {
    RunLanes<32, kVectors, kWords>(batch, target, n, aDistance);
}

// 16 registers: beyond 4 one-word or 2 two-word vectors the state no longer fits.
constexpr Kernel kOneWord[] = {{Run<2, 1>, 8}, {Run<4, 1>, 16}};
constexpr Kernel kTwoWords[] = {{Run<1, 2>, 4}, {Run<2, 2>, 8}};

}  // namespace

std::span<const Kernel> Avx2Kernels(int iWords) {
    if (iWords == 1) return kOneWord;
    return kTwoWords;
}

}  // namespace kestrel::screening_batch
#endif
