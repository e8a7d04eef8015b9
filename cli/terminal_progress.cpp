/*
 * Draws one self-overwriting status line on standard error for a design or a check. Phase changes
 * and searched-window counts go to the ProgressEstimate first, so its estimate stays current even
 * when the line is not redrawn. Drawing is then throttled to at most once per kRedrawInterval.
 * Show rewrites the line and records when. Clear erases the line when the design is done and again
 * on destruction.
 */
#include "cli/terminal_progress.h"

#include <cstdio>

namespace kestrel {
namespace {

// Minimum gap between redraws, so frequent callbacks do not flood the terminal.
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);

}  // namespace

void TerminalProgress::OnProgress(const DesignProgress& progress) {
    // Fed before the switch, so the estimate also sees index building, which draws nothing.
    m_estimate.OnProgress(progress);
    switch (progress.phase) {
        case DesignPhase::BuildingIndex: return;
        case DesignPhase::Searching: return ShowSearch();
        case DesignPhase::Selecting: return Show("selecting probes ...");
        case DesignPhase::Done: return Clear();
    }
}

void TerminalProgress::OnWindowsSearched(int iGene, int nWindows) {
    m_estimate.OnWindowsSearched(iGene, nWindows);
    ShowSearch();
}

void TerminalProgress::ShowSearch() {
    if (!DueForRedraw()) return;
    const ProgressState state = m_estimate.State();
    // Draws only while the estimate itself is in the search phase.
    if (state.phase != DesignPhase::Searching) return;
    // A negative dLeft means no estimate yet, so the remaining-time part is left out.
    const std::string strLeft = state.dLeft >= 0.0 ? ", about " + FormatDuration(state.dLeft) + " left" : "";
    Show("searching " + state.strGeneName + ", " + std::to_string(state.nGenesSearched) + " of " +
         std::to_string(state.nGenes) + " genes done, " + FormatDuration(state.dElapsed) + " elapsed" + strLeft);
}

void TerminalProgress::OnSelectionProgress(int iRecordsDone, int nRecords) {
    if (!DueForRedraw()) return;
    Show("selecting probes, " + std::to_string(iRecordsDone) + " of " + std::to_string(nRecords) + " records done");
}

void TerminalProgress::OnProbesChecked(int nChecked, int nProbes) {
    if (!DueForRedraw()) return;
    Show("checking probes, " + std::to_string(nChecked) + " of " + std::to_string(nProbes) + " done");
}

// The first line always draws; later ones wait kRedrawInterval after the last Show.
bool TerminalProgress::DueForRedraw() const { return !m_bShown || Clock::now() - m_lastShown >= kRedrawInterval; }

void TerminalProgress::Show(const std::string& strLine) {
    // The carriage return goes to column 0 and ESC[K erases to the line end, so a shorter line
    // leaves no tail of the previous one.
    std::fprintf(stderr, "\r\033[K%s", strLine.c_str());
    std::fflush(stderr);
    m_bShown = true;
    m_lastShown = Clock::now();
}

void TerminalProgress::Clear() {
    // Nothing is written if no line was drawn, so a run that never showed progress leaves standard
    // error untouched.
    if (!m_bShown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_bShown = false;
}

}  // namespace kestrel
