#pragma once
#include <cstdint>
#include <cstring>

#include "engine/nucleotide.h"

// The batched screening kernels: up to kLanes one-word probes against one target, one probe
// per 64-bit vector lane. The masks of one code for every lane lie side by side so that a
// single vector load serves all lanes.
namespace kestrel::screening_batch {

constexpr int kLanes = 16;

struct ProbeBatch {
    alignas(64) std::uint64_t aEq[kBaseN + 1][kLanes]{};
    alignas(64) std::uint64_t aTop[kLanes]{};       // bit of the last probe base
    alignas(64) std::uint64_t aTopShift[kLanes]{};  // its position (m - 1), 0 for an empty probe
    alignas(64) std::int64_t aLength[kLanes]{};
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
    const auto load = [](auto& vector, const auto* pLanes) { std::memcpy(&vector, pLanes, kBytes); };

    Bits eq[kBaseN + 1][kVectors], top[kVectors], shift[kVectors], vp[kVectors], vn[kVectors];
    Score score[kVectors], best[kVectors];
    for (int v = 0; v < kVectors; ++v) {
        for (int c = 0; c <= kBaseN; ++c) load(eq[c][v], batch.aEq[c] + kVectorLanes * v);
        load(top[v], batch.aTop + kVectorLanes * v);
        load(shift[v], batch.aTopShift + kVectorLanes * v);
        load(score[v], batch.aLength + kVectorLanes * v);
        best[v] = score[v];
        vp[v] = ~Bits{};
        vn[v] = Bits{};
    }
    for (int j = 0; j < n; ++j) {
        for (int v = 0; v < kVectors; ++v) {
            const Bits e = eq[target[j]][v];
            const Bits d0 = (((e & vp[v]) + vp[v]) ^ vp[v]) | e | vn[v];
            const Bits hp = vn[v] | ~(d0 | vp[v]);
            const Bits hn = vp[v] & d0;
            score[v] += reinterpret_cast<Score>((hp & top[v]) >> shift[v]) -
                        reinterpret_cast<Score>((hn & top[v]) >> shift[v]);
            best[v] = score[v] < best[v] ? score[v] : best[v];
            const Bits x = hp << 1;
            vn[v] = x & d0;
            vp[v] = (hn << 1) | ~(x | d0);
        }
    }
    for (int v = 0; v < kVectors; ++v)
        for (int lane = 0; lane < kVectorLanes; ++lane)
            aDistance[kVectorLanes * v + lane] = static_cast<int>(best[v][lane]);
}

}  // namespace kestrel::screening_batch
