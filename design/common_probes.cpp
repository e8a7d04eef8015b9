/*
 * Rebuilds the gene list for a common-probe design. Each group gets one new target gene, named
 * after the group and carrying the sequence of the member CommonTarget picks. Every other original
 * gene follows as a non-target. Targets occupy indices 0 to nGroups - 1, with group i at index i.
 * vCommonWith lists, per group, the new indices of its other members, and vTakenFrom the original
 * name of each target.
 */
#include "design/common_probes.h"

#include "engine/common_windows.h"

namespace kestrel {

CommonProbeGenes MakeCommonProbeGenes(const std::vector<Gene>& vGenes, const GeneGroups& groups) {
    const int nGroups = groups.GroupCount();
    const std::vector<std::vector<int>> vMembers = GroupMembers(groups.vGroupOf, nGroups);
    CommonProbeGenes common;
    common.groups.vGroupNames = groups.vGroupNames;
    common.vCommonWith.resize(nGroups);
    std::vector<bool> vbTarget(vGenes.size());
    for (int i = 0; i < nGroups; ++i) {
        const int g = CommonTarget(vGenes, vMembers[i]);
        // Marks the chosen original so the second pass leaves it out; only its group-named copy
        // remains.
        vbTarget[g] = true;
        common.vGenes.push_back({groups.vGroupNames[i], vGenes[g].vSeq});
        common.groups.vGroupOf.push_back(i);
        common.vTakenFrom.push_back(vGenes[g].strName);
    }
    for (std::size_t g = 0; g < vGenes.size(); ++g) {
        if (vbTarget[g]) continue;
        const int iGroup = groups.vGroupOf[g];
        // Taken before the push, so it is the gene's index in common.vGenes.
        common.vCommonWith[iGroup].push_back(static_cast<int>(common.vGenes.size()));
        common.vGenes.push_back(vGenes[g]);
        common.groups.vGroupOf.push_back(iGroup);
    }
    return common;
}

}  // namespace kestrel
