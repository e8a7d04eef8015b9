#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/window_steps.h"

namespace kestrel {

// A probe brought to a check: its name and its bases as coded on the genes' strand, 5'->3';
// strLetters: the sequence as written in the probe file.
struct GivenProbe {
    std::string strName;
    std::string strLetters;
    std::vector<std::uint8_t> vSeq;
};

// What a check finds for one given probe: the values a design records for its windows, taken
// against the probe's closest non-target.
struct CheckedProbe {
    std::vector<int> vTargets;     // the genes that hold the probe exactly, ascending; empty: none does
    int iHitGene = -1;             // the closest non-target, the lowest index among equally close ones
    std::uint8_t byHitStrand = 0;  // 1: its reverse complement, in a check of both strands
    int iMisMatch = 0;             // its distance; the probe's length without a non-target
    double dFreeEnergy = 0.0;
    int iAvgDev = 0;
    int iContigMatch = 0;  // the longest stretch shared with a non-target, 0 when none of 10 bases
    double dTm = 0.0;
    // Kept when the probe passes the parameters' cut-offs, else the first of the design's steps
    // that it fails: the composition filters, ContigMatch, Similarity, FreeEnergy, and TmWindow
    // when the parameters fix a Tm range.
    WindowStep verdict = WindowStep::Kept;
};

// One measured signal of a probe: a line of a signals file.
struct ProbeSignal {
    std::string strProbe;
    int iSelector = 0;
    double dSignal = 0.0;
};

}  // namespace kestrel
