#pragma once
#include <string>
#include <vector>

#include "model/gene.h"

namespace kestrel {

// Where the groups of a gene file's sequences come from: none (each sequence a group of its
// own), the header lines, or a file of "sequence<TAB>group" lines.
enum class GroupSource { None, Headers, File };

// How a design treats a file whose genes have several sequences (isoforms, families) and which
// strands of the non-targets count. The default changes nothing.
struct GroupingChoice {
    GroupSource source = GroupSource::None;
    std::string strGroupFile;    // with GroupSource::File
    bool bCommonProbes = false;  // one target per group: windows found in every sequence of it
    bool bBothStrands = false;   // a probe must be unique against both strands of every non-target

    bool operator==(const GroupingChoice&) const = default;
};

// The group of every sequence: vGroupOf[g] indexes vGroupNames. The non-targets of a sequence
// are the sequences of the other groups.
struct GeneGroups {
    std::vector<int> vGroupOf;
    std::vector<std::string> vGroupNames;

    int GroupCount() const { return static_cast<int>(vGroupNames.size()); }
    bool SameGroup(int g, int h) const { return vGroupOf[g] == vGroupOf[h]; }
    bool operator==(const GeneGroups&) const = default;
};

// Each sequence a group of its own, named like it: the grouping of a design without groups.
inline GeneGroups OwnGroups(const std::vector<Gene>& vGenes) {
    GeneGroups groups;
    for (const Gene& gene : vGenes) {
        groups.vGroupOf.push_back(groups.GroupCount());
        groups.vGroupNames.push_back(gene.strName);
    }
    return groups;
}

}  // namespace kestrel
