#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/design_parameters.h"

namespace kestrel {

// --shard K/N: share K (1-based) of N; N 0: no shard.
struct ShardNumber {
    int iShard = 0;
    int nShards = 0;
};

// What one invocation of kestrel-design asks for.
struct ToolOptions {
    DesignParameters params;
    std::string strGenePath;
    std::string strOutputPath;  // the report; empty: the gene path + ".out"
    std::string strFastaPath;
    std::string strCandidatesPath;
    std::string strGeneSummaryPath;
    std::string strHtmlPath;
    bool bAntisense = false;  // --fasta writes the reverse complements
    int iThreads = 0;         // 0: one worker per core
    bool bQuiet = false;
    bool bStats = false;
    ShardNumber shard;
    std::string strShardOutputPath;
    bool bMerge = false;
    std::vector<std::string> vShardPaths;                                // --merge: the shard files after GENES
    std::vector<std::pair<std::string, std::string>> vParameterOptions;  // the design options given: name, value
};

struct CommandLine {
    enum class Kind { Run, Help, Version, Error };
    Kind kind = Kind::Run;
    ToolOptions options;
    std::string strError;  // Kind::Error: the message, naming the option at fault
};

// Reads the arguments after the program name. Parameter values are typed in the form the
// Settings and Probe Score dialogs show and pass the dialogs' own checks, in their order.
CommandLine ParseCommandLine(int argc, const char* const argv[]);

// For a merge: the first design option given that would change the parameters recorded in
// the shards, as a message that names it and the parameter; nothing when all agree.
std::optional<std::string> ContradictingOption(const ToolOptions& options, const DesignParameters& recorded,
                                               const std::string& strRecordedIn);

}  // namespace kestrel
