#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "design/design_job.h"
#include "model/design_parameters.h"

namespace kestrel {

// What one invocation of kestrel-design asks for: the design and how to show it.
struct ToolOptions : DesignRequest {
    bool bQuiet = false;
    std::vector<std::pair<std::string, std::string>> vParameterOptions;  // the design options given: name, value
};

struct CommandLine {
    enum class Kind { Run, Help, Version, Error };
    Kind kind = Kind::Run;
    ToolOptions options;
    std::string strError;  // Kind::Error: the message, naming the option at fault
};

// Reads the arguments after the program name; a request that no run can do (RequestError) is
// refused like a bad option. Parameter values are typed in the form the
// Settings and Probe Score dialogs show and pass the dialogs' own checks, in their order.
CommandLine ParseCommandLine(int argc, const char* const argv[]);

// For a merge: the first design option given that would change the parameters recorded in
// the shards, as a message that names it and the parameter; nothing when all agree.
std::optional<std::string> ContradictingOption(const ToolOptions& options, const DesignParameters& recorded,
                                               const std::string& strRecordedIn);

}  // namespace kestrel
