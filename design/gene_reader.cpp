/*
 * Parses FASTA-like text in chunks of any size with a four-state machine whose state is kept
 * between chunks, so a header or sequence line cut at a buffer edge resumes where it stopped.
 * ReadGenes fills one buffer at a time from the stream and feeds it to GeneParser. The parser
 * appends a gene at each header and extends the last gene's name or sequence in place. Residues
 * are encoded through a table built at compile time, in which whitespace gets its own mark.
 */
#include "design/gene_reader.h"

#include <array>
#include <cassert>
#include <cstring>

#include "model/nucleotide.h"

namespace kestrel {
namespace {

// Marks whitespace in the table so that residue reading can drop it.
constexpr std::uint8_t kBlank = 0xFF;

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Residue code of every byte, kBlank for whitespace.
constexpr std::array<std::uint8_t, 256> kResidueCode = [] {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        table[b] = IsBlank(c) ? kBlank : EncodeBase(c);
    }
    return table;
}();

// Turns buffers of any size into genes; a line may span any number of buffers.
class GeneParser {
public:
    explicit GeneParser(std::vector<Gene>& vGenes) : m_vGenes(vGenes) {}

    void Feed(const char* p, const char* pEnd) {
        while (p < pEnd) {
            switch (m_state) {
                case State::LineStart: p = StartLine(p, pEnd); break;
                case State::HeaderName: p = ReadName(p, pEnd); break;
                case State::Sequence: p = ReadResidues(p, pEnd); break;
                case State::SkipLine: p = SkipLine(p, pEnd); break;
            }
        }
    }

private:
    enum class State { LineStart, HeaderName, Sequence, SkipLine };

    const char* StartLine(const char* p, const char* pEnd) {
        while (p < pEnd && IsBlank(*p)) ++p;
        if (p == pEnd) return p;
        if (*p == '>') {
            // The gene is created at the '>', so a name split across buffers is appended to it
            // piece by piece.
            m_vGenes.emplace_back();
            m_state = State::HeaderName;
            return p + 1;
        }
        // Text before the first header belongs to no gene.
        m_state = m_vGenes.empty() ? State::SkipLine : State::Sequence;
        return p;
    }

    // The name ends at the first blank; if the chunk ends first, the state stays HeaderName and
    // the next chunk continues the name. A '>' followed directly by a blank gives an empty name.
    const char* ReadName(const char* p, const char* pEnd) {
        const char* q = p;
        while (q < pEnd && !IsBlank(*q)) ++q;
        m_vGenes.back().strName.append(p, q);
        if (q < pEnd) m_state = State::SkipLine;  // the description is ignored
        return q;
    }

    // Appends every non-blank character up to the end of the line, all runs of it.
    const char* ReadResidues(const char* p, const char* pEnd) {
        // The sequence grows by the whole segment first; every code is written and the output
        // pointer advances only past non-blanks, so whitespace is dropped without a branch and the
        // excess is trimmed after: "AC G" adds 4 slots and keeps 3.
        const char* pNewline = static_cast<const char*>(std::memchr(p, '\n', pEnd - p));
        const char* pStop = pNewline ? pNewline : pEnd;
        std::vector<std::uint8_t>& vSeq = m_vGenes.back().vSeq;
        const std::size_t nOld = vSeq.size();
        vSeq.resize(nOld + (pStop - p));
        std::uint8_t* pOut = vSeq.data() + nOld;
        for (; p < pStop; ++p) {
            const std::uint8_t byCode = kResidueCode[static_cast<unsigned char>(*p)];
            *pOut = byCode;
            pOut += byCode != kBlank;
        }
        vSeq.resize(pOut - vSeq.data());
        // No newline in this chunk: the state stays Sequence, and the next chunk continues the
        // same line.
        if (!pNewline) return pEnd;
        m_state = State::LineStart;
        return pNewline + 1;
    }

    const char* SkipLine(const char* p, const char* pEnd) {
        const char* pNewline = static_cast<const char*>(std::memchr(p, '\n', pEnd - p));
        if (!pNewline) return pEnd;
        m_state = State::LineStart;
        return pNewline + 1;
    }

    std::vector<Gene>& m_vGenes;
    State m_state = State::LineStart;
};

}  // namespace

std::vector<Gene> ReadGenes(std::istream& in, std::size_t nBufferBytes) {
    assert(nBufferBytes > 0);
    std::vector<Gene> vGenes;
    GeneParser parser(vGenes);
    std::vector<char> vBuffer(nBufferBytes);
    while (in) {
        in.read(vBuffer.data(), static_cast<std::streamsize>(vBuffer.size()));
        // A short final read still returns its bytes, which are fed before the stream's end state
        // stops the loop.
        const std::streamsize n = in.gcount();
        if (n <= 0) break;
        parser.Feed(vBuffer.data(), vBuffer.data() + n);
    }
    return vGenes;
}

}  // namespace kestrel
