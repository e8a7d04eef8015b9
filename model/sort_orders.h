#pragma once
#include <array>

namespace kestrel {

// The ranking criteria, in the order in which the Settings dialog first lists them.
enum class SortCriterion { Similarity, FreeEnergy, ContigMatch };

struct SortCriterionName {
    const char* pszShown;   // in the Settings dialog's sorting-order list
    const char* pszOption;  // in kestrel-design's --sort-order
};

inline constexpr std::array<SortCriterionName, 3> kSortCriterionNames = {{
    {"Similarity", "similarity"},
    {"Free Energy", "free-energy"},
    {"Contiguous Match", "contig-match"},
}};

inline const SortCriterionName& NameOf(SortCriterion criterion) {
    return kSortCriterionNames[static_cast<int>(criterion)];
}

// A sorting order compares its criteria in turn, each later one only breaking a tie of the
// earlier ones. iSortOrder is an index into kSortOrders.
using SortOrder = std::array<SortCriterion, 3>;

inline constexpr std::array<SortOrder, 6> kSortOrders = {{
    {SortCriterion::Similarity, SortCriterion::FreeEnergy, SortCriterion::ContigMatch},
    {SortCriterion::Similarity, SortCriterion::ContigMatch, SortCriterion::FreeEnergy},
    {SortCriterion::FreeEnergy, SortCriterion::ContigMatch, SortCriterion::Similarity},
    {SortCriterion::FreeEnergy, SortCriterion::Similarity, SortCriterion::ContigMatch},
    {SortCriterion::ContigMatch, SortCriterion::Similarity, SortCriterion::FreeEnergy},
    {SortCriterion::ContigMatch, SortCriterion::FreeEnergy, SortCriterion::Similarity},
}};

}  // namespace kestrel
