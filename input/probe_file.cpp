/*
 * Reads the two inputs of a probe check: a FASTA file of given probes and a tab-separated file of
 * their measured signals. ProbeReader feeds each trimmed line to Take, which opens an entry at
 * each '>' line and appends bases to the last entry. Finish checks and codes that entry when the
 * next header or the end arrives. Signal lines are checked against the names of probes already
 * read, so the probes are read first. Each reader stops at the first fault and returns it with no
 * entries.
 */
#include "input/probe_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <map>
#include <unordered_set>

#include "input/tab_fields.h"
#include "model/nucleotide.h"
#include "model/number_text.h"

namespace kestrel {
namespace {

constexpr char kSignalsHeader[] = "probe\tselector\tsignal";

std::string AtLine(const std::string& strPath, int iLine) { return strPath + ", line " + std::to_string(iLine); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsBase(char c) {
    switch (c) {
        case 'A':
        case 'C':
        case 'G':
        case 'T':
        case 'N':
        case 'a':
        case 'c':
        case 'g':
        case 't':
        case 'n': return true;
        default: return false;
    }
}

std::string Trimmed(const std::string& str) {
    std::size_t iFirst = 0, iEnd = str.size();
    while (iFirst < iEnd && IsBlank(str[iFirst])) ++iFirst;
    while (iEnd > iFirst && IsBlank(str[iEnd - 1])) --iEnd;
    return str.substr(iFirst, iEnd - iFirst);
}

// Codes the letters on the genes' strand.
std::vector<std::uint8_t> Coded(const std::string& strLetters, bool bAntisense) {
    std::vector<std::uint8_t> vSeq;
    for (const char c : strLetters) vSeq.push_back(EncodeBase(c));
    // Reverses, then complements: XOR 1 swaps the paired codes and N stays N, so "ACGN" becomes
    // "NCGT".
    if (bAntisense) {
        std::reverse(vSeq.begin(), vSeq.end());
        for (std::uint8_t& by : vSeq)
            if (by < kBaseN) by ^= 1;  // A<->T, G<->C
    }
    return vSeq;
}

class ProbeReader {
public:
    // The reader keeps a reference to strPath, so it must not outlive the caller's string.
    ProbeReader(const std::string& strPath, bool bAntisense) : m_strPath(strPath), m_bAntisense(bAntisense) {}

    FileEntries<GivenProbe> Read(std::istream& in) {
        std::string strLine;
        for (int iLine = 1; std::getline(in, strLine); ++iLine)
            if (auto error = Take(Trimmed(strLine), iLine)) return {{}, std::move(error)};
        if (in.bad()) return {{}, m_strPath + ": cannot be read"};
        // The last probe has no header after it, so it is finished here.
        if (auto error = Finish()) return {{}, std::move(error)};
        if (m_result.vEntries.empty()) return {{}, m_strPath + ": no probes (a FASTA file of >NAME lines and bases)"};
        return std::move(m_result);
    }

private:
    std::optional<std::string> Take(const std::string& strLine, int iLine) {
        if (strLine.starts_with('>')) {
            if (auto error = Finish()) return error;
            // The name runs to the first blank after '>', or to the line end when there is none.
            // "> p1" therefore gives an empty name and is refused.
            const std::string strName = strLine.substr(1, strLine.find_first_of(" \t", 1) - 1);
            if (strName.empty()) return AtLine(m_strPath, iLine) + ": a probe without a name";
            const auto [it, bNew] = m_firstLine.try_emplace(strName, iLine);
            if (!bNew)
                return AtLine(m_strPath, iLine) + ": probe " + strName + " is named on line " +
                       std::to_string(it->second) + " already";
            // An empty vSeq marks the entry as not yet finished.
            m_result.vEntries.push_back({strName, {}, {}});
            m_iHeaderLine = iLine;
            return std::nullopt;
        }
        // Blanks inside a line are skipped, so "AC GT" reads as ACGT, and a blank line adds
        // nothing.
        for (const char c : strLine) {
            if (IsBlank(c)) continue;
            if (m_result.vEntries.empty()) return AtLine(m_strPath, iLine) + ": bases before the first >NAME line";
            if (!IsBase(c))
                return AtLine(m_strPath, iLine) + ": '" + std::string(1, c) + "' in probe " +
                       m_result.vEntries.back().strName + " is not A, C, G, T or N";
            m_result.vEntries.back().strLetters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return std::nullopt;
    }

    // Checks the probe read last and codes it.
    std::optional<std::string> Finish() {
        // Finish runs at every header and at the end. A finished probe always has bases, so a
        // non-empty vSeq means there is nothing left to do.
        if (m_result.vEntries.empty() || !m_result.vEntries.back().vSeq.empty()) return std::nullopt;
        GivenProbe& probe = m_result.vEntries.back();
        const int m = static_cast<int>(probe.strLetters.size());
        // A header followed by no bases reaches here with 0 and is refused, and the error names
        // the header's line.
        if (m < kMinCheckedProbeLength || m > kMaxCheckedProbeLength)
            return AtLine(m_strPath, m_iHeaderLine) + ": probe " + probe.strName + " has " + std::to_string(m) +
                   " bases; a probe has " + std::to_string(kMinCheckedProbeLength) + " to " +
                   std::to_string(kMaxCheckedProbeLength);
        probe.vSeq = Coded(probe.strLetters, m_bAntisense);
        return std::nullopt;
    }

    const std::string& m_strPath;
    const bool m_bAntisense;
    FileEntries<GivenProbe> m_result;
    std::map<std::string, int> m_firstLine;  // per name, the line that gave it
    int m_iHeaderLine = 0;
};

// One line of a signals file, or why it is none.
std::optional<std::string> ReadSignal(const std::string& strLine, const std::unordered_set<std::string>& names,
                                      ProbeSignal& signal) {
    const std::vector<std::string> vFields = SplitTabs(strLine);
    // A line needs exactly three fields; a trailing tab makes a fourth, empty field and is
    // refused.
    if (vFields.size() != 3)
        return "\"" + strLine + "\" is not probe<TAB>selector<TAB>signal (" + std::to_string(vFields.size()) +
               " fields)";
    // The selector is bounded to the int range before the cast below.
    const NumberRead<long long> selector = IntegerFromText(vFields[1], INT_MIN, INT_MAX);
    if (!selector) return "selector \"" + vFields[1] + "\" " + FaultText(selector.fault) + " (an integer)";
    const NumberRead<double> value = RealFromText(vFields[2]);
    if (!value) return "signal \"" + vFields[2] + "\" " + FaultText(value.fault);
    // Names are checked after both numbers, so a bad number is reported first.
    if (!names.contains(vFields[0])) return "probe " + vFields[0] + " is not in the probe file";
    signal = {vFields[0], static_cast<int>(selector.value), value.value};
    return std::nullopt;
}

template <class T, class Read>
FileEntries<T> ReadFile(const std::string& strPath, Read read) {
    // errno is cleared so that an older value is not reported, and ENOENT covers an open failure
    // that set none.
    errno = 0;
    std::ifstream in(strPath, std::ios::binary);
    if (!in) return {{}, strPath + ": cannot be opened: " + std::strerror(errno != 0 ? errno : ENOENT)};
    return read(in);
}

}  // namespace

FileEntries<GivenProbe> ReadProbes(std::istream& in, const std::string& strPath, bool bAntisense) {
    return ProbeReader(strPath, bAntisense).Read(in);
}

FileEntries<GivenProbe> ReadProbeFile(const std::string& strPath, bool bAntisense) {
    return ReadFile<GivenProbe>(strPath, [&](std::istream& in) { return ReadProbes(in, strPath, bAntisense); });
}

FileEntries<ProbeSignal> ReadSignals(std::istream& in, const std::string& strPath,
                                     const std::vector<GivenProbe>& vProbes) {
    // A set of the names lets each signal line be checked without scanning the probes.
    std::unordered_set<std::string> names;
    for (const GivenProbe& probe : vProbes) names.insert(probe.strName);
    FileEntries<ProbeSignal> result;
    std::string strLine;
    for (int iLine = 1; std::getline(in, strLine); ++iLine) {
        if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
        // The header is skipped only as the exact first line. After a blank first line, it is
        // refused because "selector" is not an integer.
        if (Trimmed(strLine).empty() || (iLine == 1 && strLine == kSignalsHeader)) continue;
        ProbeSignal signal;
        if (auto error = ReadSignal(strLine, names, signal)) return {{}, AtLine(strPath, iLine) + ": " + *error};
        result.vEntries.push_back(std::move(signal));
    }
    if (in.bad()) return {{}, strPath + ": cannot be read"};
    if (result.vEntries.empty()) return {{}, strPath + ": no signals (lines probe<TAB>selector<TAB>signal)"};
    return result;
}

FileEntries<ProbeSignal> ReadSignalFile(const std::string& strPath, const std::vector<GivenProbe>& vProbes) {
    return ReadFile<ProbeSignal>(strPath, [&](std::istream& in) { return ReadSignals(in, strPath, vProbes); });
}

}  // namespace kestrel
