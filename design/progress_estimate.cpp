#include "design/progress_estimate.h"

#include <algorithm>
#include <cstdio>

#include "design/kestrel_doc.h"

namespace kestrel {

ProgressEstimate::ProgressEstimate(const CKestrelDoc& doc, TargetRange targets, int nWorkers)
    : m_doc(doc), m_nWorkers(std::max(nWorkers, 1)), m_iFirstGene(targets.iFirst) {
    m_vBasesBefore.push_back(0.0);
    for (int g = targets.iFirst; g < targets.iEnd; ++g)
        m_vBasesBefore.push_back(m_vBasesBefore.back() + static_cast<double>(doc.vGenes[g].vSeq.size()));
}

void ProgressEstimate::OnProgress(int iCurrentGene) {
    const int n = m_doc.GeneCount();
    m_iCurrentGene = iCurrentGene;
    if (iCurrentGene > n) {
        m_phase = ProgressState::Phase::Done;
    } else if (iCurrentGene == n) {
        m_phase = ProgressState::Phase::Selecting;
    } else {
        m_phase = ProgressState::Phase::Searching;
        ++m_nStarted;
    }
}

ProgressState ProgressEstimate::State() const {
    ProgressState state;
    state.phase = m_phase;
    state.nGenes = static_cast<int>(m_vBasesBefore.size()) - 1;
    state.dElapsed = std::chrono::duration<double>(Clock::now() - m_start).count();
    if (m_phase != ProgressState::Phase::Searching) {
        state.nDone = m_phase == ProgressState::Phase::Starting ? 0 : state.nGenes;
        state.dLeft = m_phase == ProgressState::Phase::Done ? 0.0 : -1.0;
        return state;
    }
    state.iGeneNumber = m_iCurrentGene - m_iFirstGene + 1;
    state.strGeneName = m_doc.vGenes[m_iCurrentGene].strName;
    state.nDone = std::clamp(m_nStarted - m_nWorkers, 0, state.nGenes);
    const double dTotal = m_vBasesBefore.back();
    const double dDone = state.nDone > 0 && dTotal > 0.0 ? m_vBasesBefore[state.nDone] / dTotal : 0.0;
    if (dDone > 0.0) state.dLeft = state.dElapsed * (1.0 - dDone) / dDone;
    return state;
}

std::string FormatDuration(double dSeconds) {
    const long lSeconds = static_cast<long>(dSeconds + 0.5);
    char szText[32];
    std::snprintf(szText, sizeof szText, "%ld:%02ld:%02ld", lSeconds / 3600, lSeconds / 60 % 60, lSeconds % 60);
    return szText;
}

}  // namespace kestrel
