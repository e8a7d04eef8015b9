#include "shards/shard_share.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/probe_search.h"

namespace kestrel {

TargetRange ShareOfTargets(std::span<const Gene> vTargets, const DesignParameters& params, int k, int n) {
    const TargetRange all = DesignTargets(params, static_cast<int>(vTargets.size()));
    const int nTargets = all.iEnd - all.iFirst;
    std::vector<std::int64_t> vWork(nTargets);
    std::int64_t nTotal = 0;
    for (int i = 0; i < nTargets; ++i)
        nTotal += vWork[i] = CandidateWindowCount(static_cast<int>(vTargets[all.iFirst + i].vSeq.size()), params);
    // A gene goes to the share in which the middle of its work falls (by count when there is no work),
    // so the shares run in gene order and each holds about 1/n of the work.
    std::vector<int> vShareOf(nTargets);
    std::int64_t nBefore = 0;
    for (int i = 0; i < nTargets; ++i) {
        const std::int64_t nMiddle2 = nTotal > 0 ? 2 * nBefore + vWork[i] : 2 * i + 1;
        const std::int64_t nWhole2 = nTotal > 0 ? 2 * nTotal : 2 * std::int64_t{nTargets};
        vShareOf[i] = static_cast<int>(std::min<std::int64_t>(n - 1, n * nMiddle2 / nWhole2));
        nBefore += vWork[i];
    }
    const auto first = std::lower_bound(vShareOf.begin(), vShareOf.end(), k - 1);
    const auto end = std::lower_bound(vShareOf.begin(), vShareOf.end(), k);
    return {all.iFirst + static_cast<int>(first - vShareOf.begin()),
            all.iFirst + static_cast<int>(end - vShareOf.begin())};
}

}  // namespace kestrel
