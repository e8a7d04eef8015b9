#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/probe_record.h"

namespace kestrel {

// The Tm marks of the selected records of a run, read back in Tm order. Up to nInMemory marks are
// held in memory; beyond that they go sorted, as runs, to an unnamed temporary file, so that a
// merge of many shards holds the genes and a bounded buffer rather than a mark per record.
class TmMarks {
public:
    static constexpr std::size_t kInMemory = std::size_t{1} << 20;  // 16 MB

    TmMarks() : TmMarks(kInMemory) {}
    explicit TmMarks(std::size_t nInMemory);

    // Adds the marks of the selected records among vProbes.
    void Add(std::span<const ProbeRecord> vProbes);

    std::size_t Size() const { return m_nMarks; }
    double Lowest() const { return m_dLowest; }
    double Highest() const { return m_dHighest; }
    // Why the temporary file failed, once it did; the marks are then incomplete.
    const std::optional<std::string>& Failure() const { return m_failure; }

    // The marks in ascending Tm (equal Tm in no set order); each cursor reads on its own. Sorts what
    // is held in memory, so no mark may be added once a cursor is made.
    class Cursor;
    Cursor Sorted();

private:
    friend class Cursor;
    struct Run {
        long lOffset;  // in the file, in marks
        std::size_t nMarks;
    };
    void Spill();
    void Fail(const char* pszWhat, int iErrno);

    std::size_t m_nInMemory;
    std::vector<TmMark> m_vHeld;  // not yet in a run; sorted once a cursor is made
    std::vector<Run> m_vRuns;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_pFile{nullptr, &std::fclose};
    std::size_t m_nMarks = 0;
    double m_dLowest = 0.0;
    double m_dHighest = 0.0;
    std::optional<std::string> m_failure;
};

class TmMarks::Cursor {
public:
    bool AtEnd() const { return m_heads.empty(); }
    const TmMark& operator*() const { return m_heads.front().Mark(); }
    void Next();
    std::size_t Position() const { return m_nRead; }  // marks passed so far

private:
    friend class TmMarks;
    // One run being read: the held marks in place, a file run through a small buffer.
    struct Head {
        std::span<const TmMark> vBuffered;
        std::size_t iAt = 0;
        std::vector<TmMark> vBuffer;
        long lNextOffset = 0;     // file runs: the next mark to buffer
        std::size_t nUnread = 0;  // file runs: marks not yet buffered
        const TmMark& Mark() const { return vBuffered[iAt]; }
    };
    explicit Cursor(TmMarks& marks);
    bool Refill(Head& head);                          // false at the run's end or on a failed read
    static bool Later(const Head& a, const Head& b);  // the heap's order: the lower Tm on top

    TmMarks* m_pMarks;
    std::vector<Head> m_heads;  // a min-heap by the Tm at hand
    std::size_t m_nRead = 0;
};

}  // namespace kestrel
