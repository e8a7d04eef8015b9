// The kestrel-design command line on any arguments, the output check of what it accepts included.
#include <vector>

#include "cli/command_line.h"
#include "fuzz_args.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::vector<std::string> vArgs = SplitArguments(pData, nSize);
    std::vector<const char*> vArgv;
    for (const std::string& strArg : vArgs) vArgv.push_back(strArg.c_str());
    kestrel::ParseCommandLine(static_cast<int>(vArgv.size()), vArgv.data());
    return 0;
}
