#pragma once
#include <cstdint>
#include <cstring>

#include "model/nucleotide.h"

// The batched screening kernels: up to kLanes one-word probes against one target, one probe
// per 64-bit vector lane. The masks of one code for every lane lie side by side so that a
// single vector load serves all lanes.
//
// A probe of m bases sits in the top m bits of its lane, below 64 - m padding rows that match
// nothing. Every padding row costs exactly one edit and the padding precedes the probe, so the
// padded distance is the probe's distance plus 64 - m, and the last row is always bit 63.
namespace kestrel::screening_batch {

constexpr int kLanes = 16;

struct ProbeBatch {
    alignas(64) std::uint64_t aEq[kBaseN + 1][kLanes]{};
    int aPadding[kLanes]{};
};

// aDistance[lane] for every lane: the smallest last-row score over the target, m when n = 0.
void DistancesAvx2(const ProbeBatch& batch, const std::uint8_t* target, int n, int* aDistance);
void DistancesAvx512(const ProbeBatch& batch, const std::uint8_t* target, int n, int* aDistance);

// The recurrence of bit_parallel::RunColumns on vectors of kBytes bytes, for the instruction set
// of the function it is inlined into. The vectors of a batch run interleaved so that one
// column's dependency chain does not stall the next.
template <int kBytes>
[[gnu::always_inline]] inline void RunLanes(const ProbeBatch& batch, const std::uint8_t* target, int n,
                                            int* aDistance) {
    typedef std::uint64_t Bits __attribute__((vector_size(kBytes)));
    typedef std::int64_t Score __attribute__((vector_size(kBytes)));
    constexpr int kVectorLanes = kBytes / 8;
    constexpr int kVectors = kLanes / kVectorLanes;

    Bits eq[kBaseN + 1][kVectors], vp[kVectors], vn[kVectors];
    Score score[kVectors], best[kVectors];
    for (int v = 0; v < kVectors; ++v) {
        for (int c = 0; c <= kBaseN; ++c) std::memcpy(&eq[c][v], batch.aEq[c] + kVectorLanes * v, kBytes);
        vp[v] = ~Bits{};
        vn[v] = Bits{};
        score[v] = best[v] = Score{} + 64;
    }
    for (int j = 0; j < n; ++j) {
        for (int v = 0; v < kVectors; ++v) {
            const Bits e = eq[target[j]][v];
            const Bits d0 = (((e & vp[v]) + vp[v]) ^ vp[v]) | e | vn[v];
            const Bits hp = vn[v] | ~(d0 | vp[v]);
            const Bits hn = vp[v] & d0;
            score[v] += reinterpret_cast<Score>(hp >> 63) - reinterpret_cast<Score>(hn >> 63);
            best[v] = score[v] < best[v] ? score[v] : best[v];
            const Bits x = hp << 1;
            vn[v] = x & d0;
            vp[v] = (hn << 1) | ~(x | d0);
        }
    }
    for (int v = 0; v < kVectors; ++v)
        for (int lane = 0; lane < kVectorLanes; ++lane)
            aDistance[kVectorLanes * v + lane] =
                static_cast<int>(best[v][lane]) - batch.aPadding[kVectorLanes * v + lane];
}

}  // namespace kestrel::screening_batch
