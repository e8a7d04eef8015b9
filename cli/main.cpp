// kestrel-design: the probe design of the desktop program, headless.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/help_text.h"
#include "cli/output_clash.h"
#include "cli/probe_tables.h"
#include "cli/run_statistics.h"
#include "cli/terminal_progress.h"
#include "design/design_run.h"
#include "design/input_warnings.h"
#include "design/kestrel_doc.h"
#include "engine/probe_search.h"
#include "report/output_file.h"
#include "report/report_writer.h"

namespace kestrel {
namespace {

constexpr int kRunFailed = 1;
constexpr int kUsageError = 2;

// On a terminal the message first clears a progress line that may stand there.
void PrintError(const std::string& strText) {
    std::fprintf(stderr, "%skestrel-design: %s\n", ::isatty(STDERR_FILENO) ? "\r\033[K" : "", strText.c_str());
}

// Warnings go to standard error whatever --quiet says: they tell of input the user hardly meant.
void PrintWarning(const std::string& strText) { PrintError("warning: " + strText); }

// The document's messages go to standard error.
class HeadlessMessages : public IMessageSink {
public:
    void ShowMessage(const std::string& strText) override { PrintError(strText); }
};

class SilentObserver : public IDesignObserver {
public:
    void OnProgress(int) override {}
    void Trace(const std::string&) override {}
};

// An interrupted run leaves no partial output behind; older outputs stay as they were.
void OnInterrupt(int iSignal) {
    RemoveUnfinishedOutputs();
    std::signal(iSignal, SIG_DFL);
    std::raise(iSignal);
}

bool CheckGeneFile(const std::string& strPath) {
    struct stat st {};
    const int iErrno = ::stat(strPath.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (iErrno == 0 && std::ifstream(strPath, std::ios::binary).is_open()) return true;
    PrintError("cannot read gene file " + strPath + ": " + std::strerror(iErrno != 0 ? iErrno : errno));
    return false;
}

std::string ReportPath(const ToolOptions& options) {
    return options.strOutputPath.empty() ? DefaultReportPath(options.strGenePath) : options.strOutputPath;
}

// Every file a run writes, by the name the user gave it; an output that joins here is checked
// against the gene file and the others before any work.
std::vector<NamedOutput> Outputs(const ToolOptions& options) {
    std::vector<NamedOutput> vOutputs = {
        {options.strOutputPath.empty() ? "the report" : "--output", ReportPath(options)},
        {"--fasta", options.strFastaPath},
        {"--candidates", options.strCandidatesPath},
    };
    std::erase_if(vOutputs, [](const NamedOutput& output) { return output.strPath.empty(); });
    return vOutputs;
}

// Opens the extra outputs and makes sure the report can be created, before any work.
bool OpenOutputs(const ToolOptions& options, const std::string& strReportPath, OutputFile& fasta,
                 OutputFile& candidates) {
    OutputFile report;
    for (auto [pFile, pPath] : {std::pair{&report, &strReportPath}, std::pair{&fasta, &options.strFastaPath},
                                std::pair{&candidates, &options.strCandidatesPath}}) {
        if (pPath->empty() || pFile->Open(*pPath)) continue;
        PrintError(pFile->Error());
        return false;
    }
    return true;
}

bool CommitOutput(OutputFile& file, const std::string& strText) {
    file.Write(strText);
    if (file.Commit()) return true;
    PrintError(file.Error());
    return false;
}

int Run(const ToolOptions& options) {
    for (int iSignal : {SIGINT, SIGTERM, SIGHUP}) std::signal(iSignal, OnInterrupt);
    if (const std::string strClash = FindOutputClash(options.strGenePath, Outputs(options)); !strClash.empty()) {
        PrintError(strClash);
        return kUsageError;
    }
    if (!CheckGeneFile(options.strGenePath)) return kRunFailed;
    HeadlessMessages messages;
    CKestrelDoc doc(messages);
    doc.params = options.params;
    if (!doc.OnOpenDocument(options.strGenePath)) return kRunFailed;
    for (const std::string& strWarning : InputWarnings(doc)) PrintWarning(strWarning);
    if (doc.GeneCount() == 0) {
        PrintError(options.strGenePath + ": No Valid Gene File Loaded.");
        PrintError(NoGenesReason(doc));
        return kRunFailed;
    }
    const std::string strReportPath = ReportPath(options);
    OutputFile fasta, candidates;
    if (!OpenOutputs(options, strReportPath, fasta, candidates)) return kRunFailed;

    std::unique_ptr<IDesignObserver> pObserver;
    if (!options.bQuiet && ::isatty(STDERR_FILENO))
        pObserver = std::make_unique<TerminalProgress>(doc, ResolveThreadCount(options.iThreads));
    else
        pObserver = std::make_unique<SilentObserver>();

    RunStatistics stats(doc);
    std::string strCandidates;
    const int L = doc.params.iProbeLength;
    DesignRunOptions run{strReportPath, options.iThreads, [&](const std::vector<ProbeRecord>& vRecords) {
                             stats.SearchDone(vRecords);
                             if (!options.strCandidatesPath.empty())
                                 strCandidates = ProbeRecordTable(doc.vGenes, vRecords, L);
                         }};
    const DesignOutcome outcome = RunDesign(doc, *pObserver, run);
    pObserver.reset();
    if (outcome != DesignOutcome::Designed) return kRunFailed;
    if (!options.strFastaPath.empty() && !CommitOutput(fasta, SelectedProbesFasta(doc.vGenes, doc.result.vProbes, L)))
        return kRunFailed;
    if (!options.strCandidatesPath.empty() && !CommitOutput(candidates, strCandidates)) return kRunFailed;

    if (options.bStats) std::fputs(stats.Text(doc).c_str(), stderr);
    if (!options.bQuiet) {
        std::printf("%s Report: %s\n%s", kDesignedMessage, strReportPath.c_str(),
                    SummaryLines(doc.result, "\n").c_str());
    }
    return 0;
}

}  // namespace
}  // namespace kestrel

int main(int argc, char* argv[]) {
    using kestrel::CommandLine;
    const CommandLine cmd = kestrel::ParseCommandLine(argc - 1, argv + 1);
    switch (cmd.kind) {
        case CommandLine::Kind::Help: std::fputs(kestrel::HelpText().c_str(), stdout); return 0;
        case CommandLine::Kind::Version: std::puts("kestrel-design " KESTREL_VERSION); return 0;
        case CommandLine::Kind::Error: kestrel::PrintError(cmd.strError); return kestrel::kUsageError;
        case CommandLine::Kind::Run: break;
    }
    return kestrel::Run(cmd.options);
}
