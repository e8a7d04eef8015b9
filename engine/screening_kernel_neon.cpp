// The distance screen with one probe per 64-bit lane of 128-bit NEON vectors.
#if defined(__aarch64__)
#include <arm_neon.h>

#include <algorithm>

#include "engine/internal/screening_batch.h"

namespace kestrel::screening_batch {

namespace {

constexpr int kVectorLanes = 2;

// The recurrence of RunLanes, written with what NEON has beyond plain logic: ORN folds each
// a | ~b into one instruction, USRA and SSRA add the top bits of HP and HN to the score without a
// separate shift, and SRI carries the low word's top bit into the high word in one step.
template <int kVectors, int kWords, bool kEnds>
void Run(const ProbeBatch& batch, const std::uint8_t* target, int n, int* aDistance, LaneEnds* pEnds) {
    static_assert(kVectors * kVectorLanes <= kMaxLanes && kWords <= kMaxWords);
    constexpr int kTop = kWords - 1;
    constexpr std::int64_t kRows = 64 * kWords;

    uint64x2_t vp[kWords][kVectors], vn[kWords][kVectors];
    int64x2_t score[kVectors], best[kVectors], first[kVectors], last[kVectors];
    for (int v = 0; v < kVectors; ++v) {
        for (int w = 0; w < kWords; ++w) {
            vp[w][v] = vdupq_n_u64(~std::uint64_t{0});
            vn[w][v] = vdupq_n_u64(0);
        }
        score[v] = vdupq_n_s64(kRows);
        best[v] = vdupq_n_s64(kEnds ? kRows + 1 : kRows);  // with ends, a column at m counts too
        first[v] = last[v] = vdupq_n_s64(0);
    }
    for (int j = 0; j < n; ++j) {
        const int c = target[j];
        [[maybe_unused]] const int64x2_t column = vdupq_n_s64(j + 1);
        for (int v = 0; v < kVectors; ++v) {
            uint64x2_t e[kWords], sum[kWords], d0[kWords], hp[kWords], hn[kWords], x[kWords], y[kWords];
            for (int w = 0; w < kWords; ++w) {
                e[w] = vld1q_u64(batch.aEq[w][c] + kVectorLanes * v);
                sum[w] = vaddq_u64(vandq_u64(e[w], vp[w][v]), vp[w][v]);
            }
            if constexpr (kWords == 2)  // all ones, minus one, where the low word wrapped
                sum[1] = vsubq_u64(sum[1], vcltq_u64(sum[0], vp[0][v]));
            for (int w = 0; w < kWords; ++w) {
                d0[w] = vorrq_u64(veorq_u64(sum[w], vp[w][v]), vorrq_u64(e[w], vn[w][v]));
                hp[w] = vornq_u64(vn[w][v], vorrq_u64(d0[w], vp[w][v]));
                hn[w] = vandq_u64(vp[w][v], d0[w]);
            }
            // +1 where the last row's HP bit is set (a logical shift), -1 where HN's is (an arithmetic one).
            score[v] = vreinterpretq_s64_u64(vsraq_n_u64(vreinterpretq_u64_s64(score[v]), hp[kTop], 63));
            score[v] = vsraq_n_s64(score[v], vreinterpretq_s64_u64(hn[kTop]), 63);
            const uint64x2_t below = vcltq_s64(score[v], best[v]);  // NEON has no 64-bit minimum
            if constexpr (kEnds) {
                first[v] = vbslq_s64(below, column, first[v]);
                last[v] = vbslq_s64(vcleq_s64(score[v], best[v]), column, last[v]);
            }
            best[v] = vbslq_s64(below, score[v], best[v]);
            // The top row costs nothing: a 0 enters at bit 0 of the low word.
            for (int w = 0; w < kWords; ++w) {
                x[w] = vshlq_n_u64(hp[w], 1);
                y[w] = vshlq_n_u64(hn[w], 1);
            }
            if constexpr (kWords == 2) {
                x[1] = vsriq_n_u64(x[1], hp[0], 63);
                y[1] = vsriq_n_u64(y[1], hn[0], 63);
            }
            for (int w = 0; w < kWords; ++w) {
                vn[w][v] = vandq_u64(x[w], d0[w]);
                vp[w][v] = vornq_u64(y[w], vorrq_u64(x[w], d0[w]));
            }
        }
    }
    for (int v = 0; v < kVectors; ++v) {
        std::int64_t aBest[kVectorLanes], aFirst[kVectorLanes], aLast[kVectorLanes];
        vst1q_s64(aBest, best[v]);
        vst1q_s64(aFirst, first[v]);
        vst1q_s64(aLast, last[v]);
        for (int lane = 0; lane < kVectorLanes; ++lane) {
            const int k = kVectorLanes * v + lane;
            aDistance[k] = static_cast<int>(std::min(aBest[lane], kRows)) - batch.aPadding[k];
            if constexpr (kEnds) {
                pEnds->aFirst[k] = static_cast<int>(aFirst[lane]);
                pEnds->aLast[k] = static_cast<int>(aLast[lane]);
            }
        }
    }
}

// 32 registers: a one-word vector keeps 4 of them (VP, VN, score, best), a two-word one 6, and the
// ends 2 more. The largest kernels are the largest whose loop GCC compiles without spilling state
// to the stack; chosen so, not measured on ARM hardware.
constexpr Kernel kOneWord[] = {{Run<2, 1, false>, 4}, {Run<4, 1, false>, 8}};
constexpr Kernel kTwoWords[] = {{Run<1, 2, false>, 2}, {Run<2, 2, false>, 4}};
constexpr Kernel kOneWordEnds[] = {{Run<2, 1, true>, 4}, {Run<3, 1, true>, 6}};
constexpr Kernel kTwoWordsEnds[] = {{Run<1, 2, true>, 2}, {Run<2, 2, true>, 4}};

}  // namespace

std::span<const Kernel> NeonKernels(int iWords, bool bEnds) {
    if (iWords == 1) return bEnds ? std::span<const Kernel>(kOneWordEnds) : std::span<const Kernel>(kOneWord);
    return bEnds ? std::span<const Kernel>(kTwoWordsEnds) : std::span<const Kernel>(kTwoWords);
}

}  // namespace kestrel::screening_batch
#endif
