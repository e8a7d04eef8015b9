// The kestrel-design command line on any arguments, and the output check of what it accepts.
#include <vector>

#include "cli/command_line.h"
#include "cli/output_clash.h"
#include "fuzz_args.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::vector<std::string> vArgs = SplitArguments(pData, nSize);
    std::vector<const char*> vArgv;
    for (const std::string& strArg : vArgs) vArgv.push_back(strArg.c_str());
    const kestrel::CommandLine cmd = kestrel::ParseCommandLine(static_cast<int>(vArgv.size()), vArgv.data());
    if (cmd.kind != kestrel::CommandLine::Kind::Run) return 0;
    const kestrel::ToolOptions& options = cmd.options;
    std::vector<kestrel::NamedFile> vOutputs;
    for (const std::string& strPath : {options.strOutputPath, options.strFastaPath, options.strCandidatesPath})
        if (!strPath.empty()) vOutputs.push_back({"output", strPath});
    kestrel::FindOutputClash({{"the gene file", options.strGenePath}}, vOutputs);
    return 0;
}
