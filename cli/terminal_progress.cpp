#include "cli/terminal_progress.h"

#include <algorithm>
#include <cstdio>

namespace kestrel {
namespace {

std::string Duration(double dSeconds) {
    const long lSeconds = static_cast<long>(dSeconds + 0.5);
    char szText[32];
    std::snprintf(szText, sizeof szText, "%ld:%02ld:%02ld", lSeconds / 3600, lSeconds / 60 % 60, lSeconds % 60);
    return szText;
}

}  // namespace

TerminalProgress::TerminalProgress(const CKestrelDoc& doc, TargetRange targets, int nWorkers)
    : m_doc(doc), m_nWorkers(std::max(nWorkers, 1)) {
    m_vBasesBefore.push_back(0.0);
    for (int g = targets.iFirst; g < targets.iEnd; ++g)
        m_vBasesBefore.push_back(m_vBasesBefore.back() + static_cast<double>(doc.vGenes[g].vSeq.size()));
}

void TerminalProgress::OnProgress(int iCurrentGene) {
    const int n = m_doc.GeneCount();
    if (iCurrentGene > n) return Clear();
    if (iCurrentGene == n) return Show("selecting probes ...");

    ++m_nStarted;
    const Clock::time_point now = Clock::now();
    if (!DueForRedraw(now)) return;

    // Workers take the genes in order and hold one each, so all but the last nWorkers started
    // are done; the time grows with their bases.
    const int nGenes = static_cast<int>(m_vBasesBefore.size()) - 1;
    const int nDone = std::max(m_nStarted - m_nWorkers, 0);
    const double dElapsed = std::chrono::duration<double>(now - m_start).count();
    const double dDone = nDone > 0 && m_vBasesBefore.back() > 0.0 ? m_vBasesBefore[nDone] / m_vBasesBefore.back() : 0.0;
    const std::string strLeft = dDone > 0.0 ? ", about " + Duration(dElapsed * (1.0 - dDone) / dDone) + " left" : "";
    Show("searching " + m_doc.vGenes[iCurrentGene].strName + ", " + std::to_string(nDone) + " of " +
         std::to_string(nGenes) + " genes done, " + Duration(dElapsed) + " elapsed" + strLeft);
}

void TerminalProgress::OnSelectionProgress(int iRecordsDone, int nRecords) {
    if (!DueForRedraw(Clock::now())) return;
    Show("selecting probes, " + std::to_string(iRecordsDone) + " of " + std::to_string(nRecords) + " records done");
}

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
