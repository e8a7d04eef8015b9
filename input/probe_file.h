#pragma once
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "model/checked_probe.h"

namespace kestrel {

inline constexpr int kMinCheckedProbeLength = 8;
inline constexpr int kMaxCheckedProbeLength = 128;

// What a reader made of a file: the entries, or the error that stopped it.
template <class T>
struct FileEntries {
    std::vector<T> vEntries;
    std::optional<std::string> error;  // "PATH, line N: ..." or "PATH: ..."
};

// The probes of a FASTA file in file order: a line starting with '>' begins a probe named by
// the word after it; the lines up to the next one hold its bases, A, C, G, T or N in either case,
// blanks and a carriage return aside. bAntisense: the file holds the reverse complements of the
// genes' stretches, so each probe is coded as its reverse complement. Refused, naming the file and
// the line: bases before the first name, a name missing or given twice, another character, a
// probe of fewer than 8 or more than 128 bases, a file without probes or that cannot be read.
FileEntries<GivenProbe> ReadProbes(std::istream& in, const std::string& strPath, bool bAntisense);
FileEntries<GivenProbe> ReadProbeFile(const std::string& strPath, bool bAntisense);

// The measured signals of a signals file in file order: one line each, "probe<TAB>selector<TAB>
// signal" with an integer selector and a number as signal; blank lines are skipped and a first
// line "probe<TAB>selector<TAB>signal" is a header. Refused, naming the file and the line: a line
// of another form, a probe that vProbes does not name, a file without signals or that cannot be
// read.
FileEntries<ProbeSignal> ReadSignals(std::istream& in, const std::string& strPath,
                                     const std::vector<GivenProbe>& vProbes);
FileEntries<ProbeSignal> ReadSignalFile(const std::string& strPath, const std::vector<GivenProbe>& vProbes);

}  // namespace kestrel
