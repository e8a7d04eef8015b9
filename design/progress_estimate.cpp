/*
 * Turns the design run's reports into a ProgressState for a progress display. OnProgress keeps the
 * latest phase and gene, OnSearchWork records the windows of each target and starts the search
 * clock, and OnWindowsSearched counts each target's windows down. State combines these with the
 * clock, extrapolating the time left from the rate of windows searched so far.
 */
#include "design/progress_estimate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>

#include "design/design_run.h"

namespace kestrel {

ProgressEstimate::ProgressEstimate(const CKestrelDoc& doc, Clock clock)
    : m_doc(doc), m_clock(std::move(clock)), m_dStart(m_clock()) {}

double ProgressEstimate::SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ProgressEstimate::OnProgress(const DesignProgress& progress) { m_progress = progress; }

void ProgressEstimate::OnSearchWork(const SearchWork& work) {
    m_iFirstGene = work.iFirstGene;
    m_vWindowsLeft = work.vWindows;
    // The 0LL start makes the sum long long, so a large total of windows does not overflow int.
    m_nWindows = std::accumulate(work.vWindows.begin(), work.vWindows.end(), 0LL);
    m_dSearchStart = m_clock();
}

// A gene without windows comes as one block of none.
void ProgressEstimate::OnWindowsSearched(int iGene, int nWindows) {
    // at() throws for a gene outside the targets handed over by OnSearchWork. A gene counts as
    // searched when its count reaches exactly zero, so a gene without windows (a block of none)
    // counts at once.
    int& nLeft = m_vWindowsLeft.at(iGene - m_iFirstGene);
    nLeft -= nWindows;
    if (nLeft == 0) ++m_nGenesSearched;
    m_nWindowsSearched += nWindows;
}

ProgressState ProgressEstimate::State() const {
    ProgressState state;
    state.phase = m_progress.phase;
    state.nGenes = static_cast<int>(m_vWindowsLeft.size());
    const double dNow = m_clock();
    state.dElapsed = dNow - m_dStart;
    switch (m_progress.phase) {
        case DesignPhase::BuildingIndex: break;
        case DesignPhase::Searching: {
            state.strGeneName = DesignGenes(m_doc).at(m_progress.iGene).strName;
            // A gene that is done before the next one begins still shows as the one being searched.
            state.nGenesSearched = std::min(m_nGenesSearched, m_progress.iGene - m_iFirstGene);
            // Example: 20 s after the search began with 1000 of 5000 windows searched, dLeft = 20
            // × 4000 / 1000 = 80 s. The guard avoids dividing by zero and leaves dLeft at -1.
            if (m_nWindowsSearched > 0)
                state.dLeft = (dNow - m_dSearchStart) * static_cast<double>(m_nWindows - m_nWindowsSearched) /
                              static_cast<double>(m_nWindowsSearched);
            break;
        }
        case DesignPhase::Selecting: state.nGenesSearched = state.nGenes; break;
        case DesignPhase::Done:
            state.nGenesSearched = state.nGenes;
            state.dLeft = 0.0;
            break;
    }
    return state;
}

std::string FormatDuration(double dSeconds) {
    // Adding 0.5 before truncating rounds a non-negative time to the nearest second: 3725.6
    // becomes 3726, shown as "1:02:06".
    const long lSeconds = static_cast<long>(dSeconds + 0.5);
    char szText[32];
    std::snprintf(szText, sizeof szText, "%ld:%02ld:%02ld", lSeconds / 3600, lSeconds / 60 % 60, lSeconds % 60);
    return szText;
}

}  // namespace kestrel
