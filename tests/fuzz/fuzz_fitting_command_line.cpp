// The fitting command line on any arguments; runs that read no file are run whole.
#include <sstream>

#include "fitting/command_line.h"
#include "fuzz_args.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::vector<std::string> vArgs = SplitArguments(pData, nSize);
    const fitting::CommandLine commandLine = fitting::ParseCommandLine(vArgs);
    fitting::MakeSettings(commandLine);
    if (commandLine.bHelp || fitting::IsRunRefused(commandLine)) {
        std::ostringstream out, err;
        fitting::RunFitting(vArgs, out, err);
    }
    return 0;
}
