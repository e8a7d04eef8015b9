/*
 * Returns the Tm marks of selected records in ascending Tm by an external merge sort. Up to
 * nInMemory marks are held; each time that limit is reached, they are sorted and appended to a
 * temporary file as a run. A Cursor merges the held marks and every run through a min-heap,
 * reading each run in small buffers. The first failure is kept in m_failure.
 */
#include "engine/tm_marks.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kestrel {
namespace {

constexpr std::size_t kBufferedMarks = 4096;  // per run and cursor: 64 KB

bool ByTm(const TmMark& a, const TmMark& b) { return a.dTm < b.dTm; }

}  // namespace

// The floor of 1 keeps an empty buffer from counting as full.
TmMarks::TmMarks(std::size_t nInMemory) : m_nInMemory(std::max<std::size_t>(nInMemory, 1)) {}

void TmMarks::Add(std::span<const ProbeRecord> vProbes) {
    for (const ProbeRecord& r : vProbes) {
        if (!r.bSelected) continue;
        if (m_vHeld.size() == m_nInMemory) Spill();
        // The first mark sets both bounds.
        m_dLowest = m_nMarks == 0 ? r.dTm : std::min(m_dLowest, r.dTm);
        m_dHighest = m_nMarks == 0 ? r.dTm : std::max(m_dHighest, r.dTm);
        m_vHeld.push_back({r.dTm, r.iGene, r.iStart});
        ++m_nMarks;
    }
}

void TmMarks::Fail(const char* pszWhat, int iErrno) {
    if (!m_failure)
        m_failure = std::string("cannot ") + pszWhat + " the temporary file of the Tm marks: " + std::strerror(iErrno);
}

// The held marks, sorted, become the file's next run.
void TmMarks::Spill() {
    std::sort(m_vHeld.begin(), m_vHeld.end(), ByTm);
    if (!m_pFile) m_pFile.reset(std::tmpfile());
    if (!m_pFile) return Fail("make", errno);
    // Runs lie back to back, so each starts where the previous one ends; offsets count marks, not
    // bytes.
    const long lOffset = m_vRuns.empty() ? 0 : m_vRuns.back().lOffset + static_cast<long>(m_vRuns.back().nMarks);
    // Cleared so that a short write that sets no errno reports EIO.
    errno = 0;
    if (std::fwrite(m_vHeld.data(), sizeof(TmMark), m_vHeld.size(), m_pFile.get()) != m_vHeld.size())
        return Fail("write", errno != 0 ? errno : EIO);
    m_vRuns.push_back({lOffset, m_vHeld.size()});
    m_vHeld.clear();
}

TmMarks::Cursor TmMarks::Sorted() {
    std::sort(m_vHeld.begin(), m_vHeld.end(), ByTm);
    // Refill reads with pread on the descriptor, which bypasses stdio's buffer, so buffered writes
    // must reach the file first.
    if (m_pFile && std::fflush(m_pFile.get()) != 0) Fail("write", errno);
    return Cursor(*this);
}

TmMarks::Cursor::Cursor(TmMarks& marks) : m_pMarks(&marks) {
    if (marks.m_failure) return;
    if (!marks.m_vHeld.empty()) {
        Head held;
        // The held marks are read in place, not copied.
        held.vBuffered = marks.m_vHeld;
        m_heads.push_back(std::move(held));
    }
    for (const Run& run : marks.m_vRuns) {
        Head head;
        head.lNextOffset = run.lOffset;
        head.nUnread = run.nMarks;
        if (Refill(head)) m_heads.push_back(std::move(head));
    }
    // With Later as the comparison, the heap keeps the lowest Tm at the front, where operator*
    // reads it.
    std::make_heap(m_heads.begin(), m_heads.end(), Later);
}

bool TmMarks::Cursor::Later(const Head& a, const Head& b) { return ByTm(b.Mark(), a.Mark()); }

bool TmMarks::Cursor::Refill(Head& head) {
    if (head.nUnread == 0) return false;
    const std::size_t n = std::min(head.nUnread, kBufferedMarks);
    head.vBuffer.resize(n);
    const std::size_t nBytes = n * sizeof(TmMark);
    const off_t offset = static_cast<off_t>(head.lNextOffset) * static_cast<off_t>(sizeof(TmMark));
    const ssize_t nRead = ::pread(::fileno(m_pMarks->m_pFile.get()), head.vBuffer.data(), nBytes, offset);
    if (nRead != static_cast<ssize_t>(nBytes)) {
        m_pMarks->Fail("read", nRead < 0 ? errno : EIO);
        return false;
    }
    // vBuffered views vBuffer's storage, which moving the Head within m_heads does not reallocate.
    head.vBuffered = head.vBuffer;
    head.iAt = 0;
    head.lNextOffset += static_cast<long>(n);
    head.nUnread -= n;
    return true;
}

void TmMarks::Cursor::Next() {
    ++m_nRead;
    // pop_heap moves the lowest head to the back. It goes back into the heap while its run has
    // marks and is dropped otherwise. The cursor must not be AtEnd.
    std::pop_heap(m_heads.begin(), m_heads.end(), Later);
    Head& head = m_heads.back();
    if (++head.iAt < head.vBuffered.size() || Refill(head))
        std::push_heap(m_heads.begin(), m_heads.end(), Later);
    else
        m_heads.pop_back();
}

}  // namespace kestrel
