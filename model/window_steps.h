#pragma once
#include <array>
#include <cstdint>
#include <numeric>

namespace kestrel {

// The steps of a design run that remove candidate windows, in the order the run applies them.
// Kept stands for the windows that end up selected.
enum class WindowStep : std::uint8_t {
    Kept,
    SingleBase,    // one base too frequent
    GcContent,     // G+C out of range
    BaseN,         // an N within reach
    BaseRun,       // a run of one base
    RepeatedWord,  // a word that occurs twice (self binding)
    ThreePrime,    // outside the 3' limit, or the gene's last window, which is never a candidate
    ContigMatch,   // a long exact stretch shared with another gene
    Similarity,    // too few edits from another gene
    FreeEnergy,    // too stable a duplex with the closest gene
    TmWindow,      // outside the chosen Tm window
    TooClose,      // too close to a better probe of the gene
    OverLimit,     // beyond the per-target limit
};
inline constexpr int kWindowStepCount = 13;

struct WindowStepName {
    const char* pszColumn;  // column of the gene summary table
    const char* pszLabel;   // heading for people
};
inline constexpr std::array<WindowStepName, kWindowStepCount> kWindowStepNames{{
    {"selected", "Selected"},
    {"single_base", "One base too frequent"},
    {"gc_content", "GC out of range"},
    {"n_base", "N"},
    {"base_run", "Single-base run"},
    {"repeated_word", "Repeated word"},
    {"three_prime", "3' limit"},
    {"contig_match", "Contiguous match"},
    {"similarity", "Similarity"},
    {"free_energy", "Free energy"},
    {"tm_window", "Tm window"},
    {"too_close", "Too close"},
    {"over_limit", "Over the limit"},
}};

// Where the windows of one target gene went: each window is counted once, at the first step
// that removed it, so the counts add up to the gene's windows.
struct GeneWindowCounts {
    int iGene = 0;
    std::array<int, kWindowStepCount> aCount{};
    // With common probes: the windows that some other sequence of the gene's group lacks, a step
    // right after the composition steps. Apart from aCount, as the tables show it only then.
    int iNotInEverySequence = 0;

    int& operator[](WindowStep step) { return aCount[static_cast<int>(step)]; }
    int operator[](WindowStep step) const { return aCount[static_cast<int>(step)]; }
    int Windows() const { return std::accumulate(aCount.begin(), aCount.end(), iNotInEverySequence); }
};

// The step, in the run's order, that removed the last of a gene's windows; Kept when some
// window was selected or the gene has no window.
inline WindowStep LastRemovingStep(const GeneWindowCounts& counts) {
    if (counts[WindowStep::Kept] > 0) return WindowStep::Kept;
    for (int i = kWindowStepCount - 1; i > 0; --i)
        if (counts.aCount[i] > 0) return static_cast<WindowStep>(i);
    return WindowStep::Kept;
}

// What the result tables say of a gene without a window in place of the last removing step.
inline constexpr char kNoWindowsText[] = "shorter than the probe";

// Whether, with common probes, the windows missing from another sequence of the group were the
// last ones removed from a gene without probes: that step comes after the composition steps and
// before the 3' limit.
inline bool NotInEverySequenceLast(const GeneWindowCounts& counts) {
    return counts[WindowStep::Kept] == 0 && counts.iNotInEverySequence > 0 &&
           LastRemovingStep(counts) < WindowStep::ThreePrime;
}
inline constexpr char kNotInEverySequenceText[] = "not in every sequence";
// The gene summary's column of those windows, and the heading for people where the tables head
// their count after the steps of kWindowStepNames.
inline constexpr char kNotInEverySequenceColumn[] = "not_in_every_sequence";
inline constexpr WindowStepName kNotInEverySequenceName{kNotInEverySequenceColumn, "Not in every sequence"};

// Windows of iProbeLength bases in a gene of iLength bases.
constexpr int WindowCount(int iLength, int iProbeLength) {
    return iLength >= iProbeLength ? iLength - iProbeLength + 1 : 0;
}

}  // namespace kestrel
