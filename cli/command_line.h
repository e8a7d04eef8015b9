#pragma once
#include <string>

#include "model/design_parameters.h"

namespace kestrel {

// What one invocation of kestrel-design asks for.
struct ToolOptions {
    DesignParameters params;
    std::string strGenePath;
    std::string strOutputPath;  // the report; empty: the gene path + ".out"
    std::string strFastaPath;
    std::string strCandidatesPath;
    int iThreads = 0;  // 0: one worker per core
    bool bQuiet = false;
    bool bStats = false;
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

}  // namespace kestrel
