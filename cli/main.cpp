// kestrel-design: the probe design of the desktop program, headless.
#include <malloc.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cli/command_line.h"
#include "cli/help_text.h"
#include "cli/terminal_progress.h"
#include "design/design_job.h"
#include "engine/simd_path.h"
#include "kestrel_commit.h"
#include "report/output_file.h"

namespace kestrel {
namespace {

constexpr int kRunFailed = 1;
constexpr int kUsageError = 2;

// On a terminal the message first clears a progress line that may stand there.
void PrintError(const std::string& strText) {
    std::fprintf(stderr, "%skestrel-design: %s\n", ::isatty(STDERR_FILENO) ? "\r\033[K" : "", strText.c_str());
}

// Messages and warnings go to standard error; warnings whatever --quiet says, as they tell of
// input the user hardly meant.
class ToolHost : public IJobHost {
public:
    explicit ToolHost(const ToolOptions& options) : m_options(options) {}

    void ShowMessage(const std::string& strText) override { PrintError(strText); }
    void Warn(const std::string& strText) override { PrintError("warning: " + strText); }
    std::unique_ptr<IDesignObserver> MakeObserver(const CKestrelDoc& doc) override {
        if (!m_options.bQuiet && ::isatty(STDERR_FILENO)) return std::make_unique<TerminalProgress>(doc);
        return std::make_unique<SilentObserver>();
    }
    std::optional<std::string> Contradiction(const DesignParameters& recorded,
                                             const std::string& strShardPath) override {
        return ContradictingOption(m_options, recorded, strShardPath);
    }

private:
    const ToolOptions& m_options;
};

// An interrupted run removes its temporary files, says so and ends with 128 + the signal's number;
// older outputs stay as they were.
void OnInterrupt(int iSignal) {
    RemoveUnfinishedOutputs();
    static constexpr char kMessage[] = "\nkestrel-design: interrupted; nothing was written\n";
    const bool bTerminal = ::isatty(STDERR_FILENO);
    [[maybe_unused]] const ssize_t n =
        ::write(STDERR_FILENO, bTerminal ? kMessage : kMessage + 1, sizeof kMessage - (bTerminal ? 1 : 2));
    ::_exit(128 + iSignal);
}

int Run(const ToolOptions& options) {
    for (int iSignal : {SIGINT, SIGTERM, SIGHUP}) std::signal(iSignal, OnInterrupt);
    ToolHost host(options);
    const JobOutcome outcome = RunJob(options, host);
    switch (outcome.status) {
        case JobStatus::Done: break;
        case JobStatus::Failed: return kRunFailed;
        case JobStatus::Refused: return kUsageError;
    }
    if (options.bStats) std::fputs(outcome.strStats.c_str(), stderr);
    // Standard output may carry an output: the completion line then goes to standard error.
    if (!options.bQuiet) std::fputs(outcome.strDone.c_str(), FilesOf(options).WritesStandardOutput() ? stderr : stdout);
    return 0;
}

}  // namespace
}  // namespace kestrel

int main(int argc, char* argv[]) {
    // Arrays above 256 KiB (a shard's text and records, the Tm marks) are mapped apart and given
    // back when freed. Left to itself, glibc raises this bound after the first such free, and a
    // merge then keeps the space of every shard it has read on its heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    using kestrel::CommandLine;
    const CommandLine cmd = kestrel::ParseCommandLine(argc - 1, argv + 1);
    switch (cmd.kind) {
        case CommandLine::Kind::Help: std::fputs(kestrel::HelpText().c_str(), stdout); return 0;
        case CommandLine::Kind::Version: std::puts("kestrel-design " KESTREL_VERSION KESTREL_COMMIT); return 0;
        case CommandLine::Kind::Error: kestrel::PrintError(cmd.strError); return kestrel::kUsageError;
        case CommandLine::Kind::Run: break;
    }
    if (const std::string strSimd = kestrel::SimdEnvironmentError(); !strSimd.empty()) {
        kestrel::PrintError(strSimd);
        return kestrel::kUsageError;
    }
    return kestrel::Run(cmd.options);
}
