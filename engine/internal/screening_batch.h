#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/simd_path.h"
#include "model/nucleotide.h"

// The batched screening kernels: one probe per 64-bit vector lane against one target. A probe of
// up to 64 bases takes one word per lane, one of 65 to 128 bases two (low and high word, the
// carries of "+" and "<< 1" passing from the low into the high one). The masks of one code and
// word for every lane lie side by side so that a single vector load serves all lanes.
//
// A probe of m bases sits in the top m bits of its lane's words, below 64 * words - m padding rows
// that match nothing. Every padding row costs exactly one edit and the padding precedes the probe,
// so the padded distance is the probe's distance plus the padding, and the last row is always the
// top bit.
namespace kestrel::screening_batch {

constexpr int kMaxLanes = 64;
constexpr int kMaxWords = 2;

struct ProbeBatch {
    alignas(64) std::uint64_t aEq[kMaxWords][kBaseN + 1][kMaxLanes]{};  // [word][code][lane]
    int aPadding[kMaxLanes]{};
};

// Where a lane's smallest last-row score is reached: the first and the last target column
// (1-based), both 0 when no column reaches m or less (n = 0).
struct LaneEnds {
    int aFirst[kMaxLanes];
    int aLast[kMaxLanes];
};

// A kernel fills aDistance[lane] for its first iLanes lanes: the smallest last-row score over the
// target, m when n = 0. A kernel that finds ends also fills *pEnds; the others leave it alone.
using LaneKernel = void (*)(const ProbeBatch& batch, const std::uint8_t* target, int n, int* aDistance,
                            LaneEnds* pEnds);
struct Kernel {
    LaneKernel run;
    int iLanes;
};

// The kernels of one instruction set for probes of iWords words, with or without the ends,
// fewest lanes first: a batch runs on the first that holds it, a part-filled one on fewer vectors.
std::span<const Kernel> Avx2Kernels(int iWords, bool bEnds);
std::span<const Kernel> Avx512Kernels(int iWords, bool bEnds);
std::span<const Kernel> NeonKernels(int iWords, bool bEnds);
// The kernels of a path of this processor; none on the scalar path.
std::span<const Kernel> PathKernels(SimdPath path, int iWords, bool bEnds);

// Three-input logic: one instruction on 512-bit vectors (AVX-512's ternary logic, which the
// compiler finds for two-level expressions only), plain operators on narrower ones. Vectors pass
// by reference: clang refuses 512-bit vectors by value in a caller compiled without AVX-512.
template <class Bits>
[[gnu::always_inline]] inline void XorOr(Bits& out, const Bits& a, const Bits& b, const Bits& c) {  // (a ^ b) | c
    out = (a ^ b) | c;
}
template <class Bits>
[[gnu::always_inline]] inline void OrNotOr(Bits& out, const Bits& a, const Bits& b, const Bits& c) {  // a | ~(b | c)
    out = a | ~(b | c);
}
#if defined(__x86_64__)
template <class Bits>
requires(sizeof(Bits) == 64)
    [[gnu::target("avx512f")]] inline void XorOr(Bits& out, const Bits& a, const Bits& b, const Bits& c) {
    out = reinterpret_cast<Bits>(_mm512_ternarylogic_epi64(reinterpret_cast<__m512i>(a), reinterpret_cast<__m512i>(b),
                                                           reinterpret_cast<__m512i>(c), 0xBE));
}
template <class Bits>
requires(sizeof(Bits) == 64)
    [[gnu::target("avx512f")]] inline void OrNotOr(Bits& out, const Bits& a, const Bits& b, const Bits& c) {
    out = reinterpret_cast<Bits>(_mm512_ternarylogic_epi64(reinterpret_cast<__m512i>(a), reinterpret_cast<__m512i>(b),
                                                           reinterpret_cast<__m512i>(c), 0xF1));
}
#endif

// The recurrence of bit_parallel::RunColumns on kVectors vectors of kBytes bytes, for the
// instruction set of the function it is inlined into. The vectors run interleaved: one column
// of a vector depends on the previous column of the same vector only, so independent vectors
// fill the processor's pipelines while each waits for its own chain. With kEnds it also notes
// the first and last column of each lane's smallest score (its best starts one above m, so that
// a column that only reaches m counts as an end too).
template <int kBytes, int kVectors, int kWords, bool kEnds = false>
[[gnu::always_inline]] inline void RunLanes(const ProbeBatch& batch, const std::uint8_t* target, int n, int* aDistance,
                                            LaneEnds* pEnds = nullptr) {
    typedef std::uint64_t Bits __attribute__((vector_size(kBytes), aligned(kBytes)));
    typedef std::int64_t Score __attribute__((vector_size(kBytes)));
    constexpr int kVectorLanes = kBytes / 8;
    static_assert(kVectors * kVectorLanes <= kMaxLanes && kWords <= kMaxWords);
    constexpr int kTop = kWords - 1;

    Bits vp[kWords][kVectors], vn[kWords][kVectors];
    Score score[kVectors], best[kVectors];
    [[maybe_unused]] Score first[kVectors], last[kVectors], column{};
    for (int v = 0; v < kVectors; ++v) {
        for (int w = 0; w < kWords; ++w) {
            vp[w][v] = ~Bits{};
            vn[w][v] = Bits{};
        }
        score[v] = best[v] = Score{} + 64 * kWords;
        if constexpr (kEnds) {
            best[v] += 1;
            first[v] = last[v] = Score{};
        }
    }
    for (int j = 0; j < n; ++j) {
        const int c = target[j];
        if constexpr (kEnds) column += 1;
        for (int v = 0; v < kVectors; ++v) {
            Bits e[kWords], sum[kWords];
            for (int w = 0; w < kWords; ++w) e[w] = *reinterpret_cast<const Bits*>(batch.aEq[w][c] + kVectorLanes * v);
            sum[0] = (e[0] & vp[0][v]) + vp[0][v];
            if constexpr (kWords == 2) {
                const Bits carry = reinterpret_cast<Bits>(sum[0] < vp[0][v]);  // all ones where the low word wrapped
                sum[1] = (e[1] & vp[1][v]) + vp[1][v] - carry;
            }
            Bits hp[kWords], hn[kWords], d0[kWords];
            for (int w = 0; w < kWords; ++w) {
                XorOr(d0[w], sum[w], vp[w][v], e[w] | vn[w][v]);
                OrNotOr(hp[w], vn[w][v], d0[w], vp[w][v]);
                hn[w] = vp[w][v] & d0[w];
            }
            score[v] += reinterpret_cast<Score>(hp[kTop] >> 63) - reinterpret_cast<Score>(hn[kTop] >> 63);
            if constexpr (kEnds) {
                first[v] = score[v] < best[v] ? column : first[v];
                last[v] = score[v] <= best[v] ? column : last[v];
            }
            best[v] = score[v] < best[v] ? score[v] : best[v];
            // The top row costs nothing: a 0 enters at bit 0 of the low word.
            Bits x[kWords], y[kWords];
            x[0] = hp[0] << 1;
            y[0] = hn[0] << 1;
            if constexpr (kWords == 2) {
                x[1] = (hp[1] << 1) | (hp[0] >> 63);
                y[1] = (hn[1] << 1) | (hn[0] >> 63);
            }
            for (int w = 0; w < kWords; ++w) {
                vn[w][v] = x[w] & d0[w];
                OrNotOr(vp[w][v], y[w], x[w], d0[w]);
            }
        }
    }
    for (int v = 0; v < kVectors; ++v)
        for (int lane = 0; lane < kVectorLanes; ++lane) {
            const int k = kVectorLanes * v + lane;
            aDistance[k] = static_cast<int>(std::min<std::int64_t>(best[v][lane], 64 * kWords)) - batch.aPadding[k];
            if constexpr (kEnds) {
                pEnds->aFirst[k] = static_cast<int>(first[v][lane]);
                pEnds->aLast[k] = static_cast<int>(last[v][lane]);
            }
        }
}

}  // namespace kestrel::screening_batch
