/*
 * Supports probes common to a group of sequences: it lists each group's members, picks the group's
 * target, and marks which target windows occur base for base in every other member. Windows are
 * matched by rolling hash: the other sequence's window hashes are sorted, each target hash is
 * binary-searched, and equal hashes are confirmed by comparing bases.
 */
#include "engine/common_windows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "model/window_steps.h"

namespace kestrel {
namespace {

// A rolling hash of every window, in start order; equal windows hash equal, and the rare equal
// hashes of unequal windows are told apart by comparing the bases.
std::vector<std::uint64_t> WindowHashes(const std::vector<std::uint8_t>& vSeq, int L) {
    constexpr std::uint64_t kBase = 0x100000001b3ULL;
    const int n = WindowCount(static_cast<int>(vSeq.size()), L);
    std::vector<std::uint64_t> vHash(n);
    if (n == 0) return vHash;
    std::uint64_t top = 1;  // kBase to the power L - 1
    std::uint64_t h = 0;
    for (int i = 0; i < L; ++i) {
        // Codes are raised by one before they are hashed, and the unsigned arithmetic wraps modulo
        // 2^64.
        h = h * kBase + vSeq[i] + 1;
        if (i > 0) top *= kBase;
    }
    vHash[0] = h;
    for (int s = 1; s < n; ++s) {
        // Drops base s - 1 and adds base s + L - 1: with L = 2 and codes 0, 1, 2, window 0 hashes
        // to B + 2 and window 1 to (B + 2 - B) * B + 3 = 2B + 3, the same as hashing codes 1, 2
        // directly.
        h = (h - (vSeq[s - 1] + 1) * top) * kBase + vSeq[s + L - 1] + 1;
        vHash[s] = h;
    }
    return vHash;
}

}  // namespace

std::vector<std::vector<int>> GroupMembers(std::span<const int> vGroupOf, int nGroups) {
    std::vector<std::vector<int>> vMembers(nGroups);
    // Every vGroupOf value must lie in 0..nGroups - 1; a group that no sequence names gets an
    // empty list.
    for (std::size_t g = 0; g < vGroupOf.size(); ++g) vMembers[vGroupOf[g]].push_back(static_cast<int>(g));
    return vMembers;
}

int CommonTarget(const std::vector<Gene>& vGenes, std::span<const int> vMembers) {
    int iTarget = vMembers.front();
    for (int g : vMembers)
        if (vGenes[g].vSeq.size() > vGenes[iTarget].vSeq.size()) iTarget = g;
    return iTarget;
}

std::vector<bool> CommonWindowMask(const Gene& target, std::span<const Gene* const> vOthers, int L) {
    const std::vector<std::uint64_t> vTargetHash = WindowHashes(target.vSeq, L);
    std::vector<bool> vbCommon(vTargetHash.size(), true);
    std::vector<std::pair<std::uint64_t, int>> vOtherHash;
    for (const Gene* other : vOthers) {
        const std::vector<std::uint64_t> vHash = WindowHashes(other->vSeq, L);
        vOtherHash.clear();
        for (std::size_t s = 0; s < vHash.size(); ++s) vOtherHash.emplace_back(vHash[s], static_cast<int>(s));
        std::sort(vOtherHash.begin(), vOtherHash.end());
        for (std::size_t s = 0; s < vTargetHash.size(); ++s) {
            // A window missing from any earlier sequence stays cleared; with no others, every bit
            // stays set.
            if (!vbCommon[s]) continue;
            auto it = std::lower_bound(vOtherHash.begin(), vOtherHash.end(), std::pair{vTargetHash[s], 0});
            bool bFound = false;
            for (; !bFound && it != vOtherHash.end() && it->first == vTargetHash[s]; ++it)
                bFound = std::memcmp(target.vSeq.data() + s, other->vSeq.data() + it->second, L) == 0;
            vbCommon[s] = bFound;
        }
    }
    return vbCommon;
}

}  // namespace kestrel
