#pragma once
#include <span>
#include <vector>

#include "model/gene.h"

namespace kestrel {

// For probes common to every sequence of a group (isoforms of a gene): each group's target and
// the windows of it that every other sequence of the group holds.

// The sequences of each group, in file order; vGroupOf[g] is the group of sequence g.
std::vector<std::vector<int>> GroupMembers(std::span<const int> vGroupOf, int nGroups);

// The target of a group: its longest sequence, the first of equal lengths.
int CommonTarget(const std::vector<Gene>& vGenes, std::span<const int> vMembers);

// Bit s set when the iProbeLength bases of the target at s occur in every one of vOthers, base
// for base (an N matches only an N). One bit per window of the target.
std::vector<bool> CommonWindowMask(const Gene& target, std::span<const Gene* const> vOthers, int iProbeLength);

}  // namespace kestrel
