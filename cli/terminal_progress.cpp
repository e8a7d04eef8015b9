#include "cli/terminal_progress.h"

#include <cstdio>

namespace kestrel {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(200);

}  // namespace

void TerminalProgress::OnProgress(int iCurrentGene) {
    m_estimate.OnProgress(iCurrentGene);
    const ProgressState state = m_estimate.State();
    if (state.phase == ProgressState::Phase::Done) return Clear();
    if (state.phase == ProgressState::Phase::Selecting) return Show("selecting probes ...");
    if (!DueForRedraw()) return;

    const std::string strLeft = state.dLeft >= 0.0 ? ", about " + FormatDuration(state.dLeft) + " left" : "";
    Show("searching " + state.strGeneName + ", " + std::to_string(state.nDone) + " of " + std::to_string(state.nGenes) +
         " genes done, " + FormatDuration(state.dElapsed) + " elapsed" + strLeft);
}

void TerminalProgress::OnSelectionProgress(int iRecordsDone, int nRecords) {
    if (!DueForRedraw()) return;
    Show("selecting probes, " + std::to_string(iRecordsDone) + " of " + std::to_string(nRecords) + " records done");
}

bool TerminalProgress::DueForRedraw() const { return !m_bShown || Clock::now() - m_lastShown >= kRedrawInterval; }

void TerminalProgress::Show(const std::string& strLine) {
    std::fprintf(stderr, "\r\033[K%s", strLine.c_str());
    std::fflush(stderr);
    m_bShown = true;
    m_lastShown = Clock::now();
}

void TerminalProgress::Clear() {
    if (!m_bShown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_bShown = false;
}

}  // namespace kestrel
