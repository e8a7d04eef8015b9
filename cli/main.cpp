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
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/help_text.h"
#include "cli/output_clash.h"
#include "cli/run_statistics.h"
#include "cli/terminal_progress.h"
#include "design/design_run.h"
#include "design/input_warnings.h"
#include "design/kestrel_doc.h"
#include "design/sha256.h"
#include "design/shard_file.h"
#include "engine/probe_search.h"
#include "report/output_file.h"
#include "report/probe_tables.h"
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

// Every file a run reads: no output may replace one of them.
std::vector<NamedFile> Inputs(const ToolOptions& options) {
    std::vector<NamedFile> vInputs = {{"the gene file", options.strGenePath}};
    for (const std::string& strPath : options.vShardPaths) vInputs.push_back({"the shard file", strPath});
    return vInputs;
}

// Every file a run writes, by the name the user gave it; an output that joins here is checked
// against the inputs and the others before any work.
std::vector<NamedFile> Outputs(const ToolOptions& options) {
    if (options.shard.nShards > 0) return {{"--shard-output", options.strShardOutputPath}};
    std::vector<NamedFile> vOutputs = {
        {options.strOutputPath.empty() ? "the report" : "--output", ReportPath(options)},
        {"--fasta", options.strFastaPath},
        {"--candidates", options.strCandidatesPath},
        {"--gene-summary", options.strGeneSummaryPath},
    };
    std::erase_if(vOutputs, [](const NamedFile& output) { return output.strPath.empty(); });
    return vOutputs;
}

// Opens the extra outputs and makes sure the report can be created, before any work.
bool OpenOutputs(const ToolOptions& options, const std::string& strReportPath, OutputFile& fasta,
                 OutputFile& candidates, OutputFile& geneSummary) {
    OutputFile report;
    for (auto [pFile, pPath] :
         {std::pair{&report, &strReportPath}, std::pair{&fasta, &options.strFastaPath},
          std::pair{&candidates, &options.strCandidatesPath}, std::pair{&geneSummary, &options.strGeneSummaryPath}}) {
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

// Reads the gene file into the document and warns of what it holds that was hardly meant; on
// failure the message is out.
bool LoadGenes(const ToolOptions& options, CKestrelDoc& doc) {
    for (int iSignal : {SIGINT, SIGTERM, SIGHUP}) std::signal(iSignal, OnInterrupt);
    if (!CheckGeneFile(options.strGenePath) || !doc.OnOpenDocument(options.strGenePath)) return false;
    for (const std::string& strWarning : InputWarnings(doc)) PrintWarning(strWarning);
    if (doc.GeneCount() > 0) return true;
    PrintError(options.strGenePath + ": No Valid Gene File Loaded.");
    PrintError(NoGenesReason(doc));
    return false;
}

std::optional<std::string> GenesSha256(const std::string& strGenePath) {
    std::optional<std::string> strSha256 = Sha256OfFile(strGenePath);
    if (!strSha256) PrintError("cannot read gene file " + strGenePath);
    return strSha256;
}

std::unique_ptr<IDesignObserver> MakeObserver(const ToolOptions& options, const CKestrelDoc& doc, TargetRange targets) {
    if (!options.bQuiet && ::isatty(STDERR_FILENO))
        return std::make_unique<TerminalProgress>(doc, targets, ResolveThreadCount(options.iThreads));
    return std::make_unique<SilentObserver>();
}

// The design of the loaded genes, searched here or, for a merge, from the shards' records.
int Design(const ToolOptions& options, CKestrelDoc& doc, const SearchResult* pSearched) {
    const std::string strReportPath = ReportPath(options);
    OutputFile fasta, candidates, geneSummary;
    if (!OpenOutputs(options, strReportPath, fasta, candidates, geneSummary)) return kRunFailed;

    const TargetRange targets = DesignTargets(doc.params, doc.GeneCount());
    std::unique_ptr<IDesignObserver> pObserver = MakeObserver(options, doc, targets);
    RunStatistics stats(doc, targets);
    std::string strCandidates;
    const int L = doc.params.iProbeLength;
    DesignRunOptions run{strReportPath, options.iThreads,
                         [&](const SearchResult& search) {
                             stats.SearchDone(search);
                             if (!options.strCandidatesPath.empty())
                                 strCandidates = ProbeRecordTable(doc.vGenes, search.vProbes, L);
                         },
                         pSearched};
    const DesignOutcome outcome = RunDesign(doc, *pObserver, run);
    pObserver.reset();
    if (outcome != DesignOutcome::Designed) return kRunFailed;
    const ProbeStrand strand = options.bAntisense ? ProbeStrand::Antisense : ProbeStrand::Sense;
    if (!options.strFastaPath.empty() &&
        !CommitOutput(fasta, SelectedProbesFasta(doc.vGenes, doc.result.vProbes, L, strand)))
        return kRunFailed;
    if (!options.strCandidatesPath.empty() && !CommitOutput(candidates, strCandidates)) return kRunFailed;
    if (!options.strGeneSummaryPath.empty() &&
        !CommitOutput(geneSummary, GeneSummaryTable(doc.vGenes, doc.result.vGeneCounts, L)))
        return kRunFailed;

    if (options.bStats) std::fputs(stats.Text(doc).c_str(), stderr);
    if (!options.bQuiet) {
        std::printf("%s Report: %s\n%s", kDesignedMessage, strReportPath.c_str(),
                    SummaryLines(doc.result, "\n").c_str());
    }
    return 0;
}

int Run(const ToolOptions& options) {
    HeadlessMessages messages;
    CKestrelDoc doc(messages);
    doc.params = options.params;
    if (!LoadGenes(options, doc)) return kRunFailed;
    return Design(options, doc, nullptr);
}

// --shard K/N: the screening index and the search of share K, written to the shard file.
int RunShard(const ToolOptions& options) {
    HeadlessMessages messages;
    CKestrelDoc doc(messages);
    doc.params = options.params;
    if (!LoadGenes(options, doc)) return kRunFailed;
    const std::optional<std::string> strSha256 = GenesSha256(options.strGenePath);
    if (!strSha256) return kRunFailed;
    OutputFile part;
    if (!part.Open(options.strShardOutputPath)) {
        PrintError(part.Error());
        return kRunFailed;
    }

    const auto [k, n] = options.shard;
    Shard shard{ShardProgram(), *strSha256, doc.params, k, n, ShareOfTargets(doc.vGenes, doc.params, k, n), {}};
    std::unique_ptr<IDesignObserver> pObserver = MakeObserver(options, doc, shard.targets);
    RunStatistics stats(doc, shard.targets);
    std::optional<SearchResult> search = SearchTargets(doc, shard.targets, *pObserver, options.iThreads);
    pObserver.reset();
    if (!search) return kRunFailed;
    shard.search = std::move(*search);
    stats.SearchDone(shard.search);
    if (!CommitOutput(part, ShardFileText(shard))) return kRunFailed;

    if (options.bStats) std::fputs(stats.Text(doc).c_str(), stderr);
    if (!options.bQuiet)
        std::printf("Shard %d/%d written: %s (%zu probe records of %d target genes)\n", k, n,
                    options.strShardOutputPath.c_str(), shard.search.vProbes.size(),
                    shard.targets.iEnd - shard.targets.iFirst);
    return 0;
}

// --merge: the rest of the design from the shards' records, with the parameters they record.
int RunMerge(const ToolOptions& options) {
    HeadlessMessages messages;
    CKestrelDoc doc(messages);
    if (!LoadGenes(options, doc)) return kRunFailed;
    const std::optional<std::string> strSha256 = GenesSha256(options.strGenePath);
    if (!strSha256) return kRunFailed;
    MergedShards merged = MergeShards(options.vShardPaths, doc.vGenes, *strSha256);
    if (!merged.params) {
        PrintError(merged.strError);
        return kRunFailed;
    }
    if (const std::optional<std::string> error =
            ContradictingOption(options, *merged.params, options.vShardPaths.front())) {
        PrintError(*error);
        return kUsageError;
    }
    doc.params = *merged.params;
    return Design(options, doc, &merged.search);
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
    const std::string strClash = kestrel::FindOutputClash(kestrel::Inputs(cmd.options), kestrel::Outputs(cmd.options));
    if (!strClash.empty()) {
        kestrel::PrintError(strClash);
        return kestrel::kUsageError;
    }
    if (cmd.options.shard.nShards > 0) return kestrel::RunShard(cmd.options);
    if (cmd.options.bMerge) return kestrel::RunMerge(cmd.options);
    return kestrel::Run(cmd.options);
}
