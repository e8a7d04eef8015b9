/*
 * Turns a headless request into one of four runs: a full design, a shard, a merge of shards, or a
 * probe check. RequestError validates a request with ModeError and then the file-clash check of
 * FilesOf. RunJob loads the genes through GeneInput into a CKestrelDoc and dispatches by mode.
 * Each run opens its outputs before working and reports failures to the host, returning the
 * default Failed outcome. Shards record SHA-256s of their inputs, and a merge hands this run's
 * hashes to MergeShards with the shard files.
 */
#include "design/design_job.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "design/run_statistics.h"
#include "input/gene_file.h"
#include "input/input_warnings.h"
#include "input/probe_file.h"
#include "report/html_report.h"
#include "report/report_writer.h"
#include "settings/grouping_rules.h"
#include "shards/sha256.h"
#include "shards/shard_file.h"

namespace kestrel {
namespace {

// The outputs a request can name, in the order they are checked.
struct OutputOption {
    RunFile kind;
    const char* pszOption;
    // Member pointer to the request's path for this output, read as request.*pPath.
    std::string DesignRequest::*pPath;
    bool bStandardOutput;  // "-" writes to standard output
};

// The order decides which option an error names first, and the order in which FilesOf adds
// outputs.
constexpr OutputOption kOutputOptions[] = {
    {RunFile::Report, "--output", &DesignRequest::strOutputPath, false},
    {RunFile::Fasta, "--fasta", &DesignRequest::strFastaPath, true},
    {RunFile::Candidates, "--candidates", &DesignRequest::strCandidatesPath, true},
    {RunFile::GeneSummary, "--gene-summary", &DesignRequest::strGeneSummaryPath, true},
    {RunFile::Html, "--html", &DesignRequest::strHtmlPath, false},
    {RunFile::Shard, "--shard-output", &DesignRequest::strShardOutputPath, false},
    {RunFile::GeneFile, "--gene-file-output", &DesignRequest::strGeneFileOutputPath, true},
    {RunFile::Bed, "--bed", &DesignRequest::strBedPath, true},
    {RunFile::CheckTable, "--check-output", &DesignRequest::strCheckOutputPath, true},
};

// The values --feature takes and the parts they build the sequences of.
constexpr std::pair<const char*, AnnotationFeature> kFeatures[] = {{"exon", AnnotationFeature::Exon},
                                                                   {"CDS", AnnotationFeature::Cds}};

// Only the shard count decides; iShard is not looked at here.
bool IsShard(const DesignRequest& request) { return request.shard.nShards > 0; }
bool IsCheck(const DesignRequest& request) { return !request.strCheckPath.empty(); }
bool ReadsStandardInput(const DesignRequest& request) { return request.strGenePath == kStandardStream; }
bool FromAnnotation(const DesignRequest& request) { return !request.strAnnotationPath.empty(); }

// The file the design is known by: the gene file, or the annotation.
const std::string& InputPath(const DesignRequest& request) {
    return FromAnnotation(request) ? request.strAnnotationPath : request.strGenePath;
}

std::optional<AnnotationFeature> FeatureOf(const DesignRequest& request) {
    // No --feature means exon.
    if (request.strFeature.empty()) return AnnotationFeature::Exon;
    for (const auto& [pszName, feature] : kFeatures)
        if (request.strFeature == pszName) return feature;
    // An unknown name yields nullopt, which AnnotationError turns into a message.
    return std::nullopt;
}

std::string ReportPath(const DesignRequest& request) {
    return request.strOutputPath.empty() ? DefaultReportPath(InputPath(request)) : request.strOutputPath;
}

// A genome comes with its annotation, in place of the gene file.
std::optional<std::string> AnnotationError(const DesignRequest& request) {
    const bool bGenome = !request.strGenomePath.empty();
    // Genome and annotation must come together; giving only one names the other as missing.
    if (bGenome != FromAnnotation(request))
        return bGenome ? "--genome: needs --annotation ANNOT.gff3|gtf" : "--annotation: needs --genome GENOME.fa";
    if (!request.strFeature.empty() && !FromAnnotation(request)) return "--feature: needs --annotation";
    if (FromAnnotation(request) && request.grouping.source != GroupSource::None)
        return "--groups: cannot be combined with --annotation, which groups the transcripts by gene";
    // A bad --feature reaches this check only together with an annotation, since a feature without
    // one was refused above.
    if (!FeatureOf(request)) return "--feature " + request.strFeature + ": Please enter exon or CDS.";
    // Genome and annotation must be files; standard input is kept for the gene file.
    for (const auto& [pszOption, strPath] :
         {std::pair{"--genome", request.strGenomePath}, std::pair{"--annotation", request.strAnnotationPath}})
        if (strPath == kStandardStream)
            return std::string(pszOption) + ": reads a file; - (standard input) is for the gene file";
    return std::nullopt;
}

// A check writes only its table, and reads the signals only for it.
std::optional<std::string> CheckModeError(const DesignRequest& request) {
    // Outside check mode, the check-only options are errors.
    if (!IsCheck(request)) {
        if (!request.strCheckOutputPath.empty()) return "--check-output: needs --check PROBES";
        if (!request.strSignalsPath.empty()) return "--signals: needs --check PROBES";
        return std::nullopt;
    }
    if (request.strCheckOutputPath.empty()) return "--check: missing --check-output TABLE";
    if (FromAnnotation(request)) return "--annotation: cannot be combined with --check; check against a gene file";
    if (request.grouping.bCommonProbes) return "--common-probes: cannot be combined with --check";
    if (IsShard(request)) return "--shard: cannot be combined with --check";
    if (request.bMerge) return "--merge: cannot be combined with --check";
    // Any output but the check table is refused, named by the first such option in kOutputOptions.
    for (const OutputOption& option : kOutputOptions)
        if (option.kind != RunFile::CheckTable && !(request.*option.pPath).empty())
            return std::string(option.pszOption) + ": a check writes only --check-output";
    return std::nullopt;
}

// A shard writes only its shard file; a merge takes its parameters from the shards.
std::optional<std::string> ModeError(const DesignRequest& request) {
    // Annotation and check errors come first; a valid check skips the design-mode rules below.
    if (std::optional<std::string> error = AnnotationError(request)) return error;
    if (std::optional<std::string> error = CheckModeError(request)) return error;
    if (IsCheck(request)) return std::nullopt;
    const bool bShard = IsShard(request);
    if (bShard && request.bMerge) return "--merge: cannot be combined with --shard";
    if (bShard && request.strShardOutputPath.empty()) return "--shard: missing --shard-output PART";
    if (!bShard && !request.strShardOutputPath.empty()) return "--shard-output: needs --shard K/N";
    for (const OutputOption& option : kOutputOptions) {
        const std::string& strPath = request.*option.pPath;
        // A shard may name only its shard file.
        if (bShard && option.kind != RunFile::Shard && !strPath.empty())
            return std::string(option.pszOption) + ": a shard writes no report; give it to --merge";
        // Report, HTML and shard output refuse "-", as their bStandardOutput is false.
        if (strPath == kStandardStream && !option.bStandardOutput)
            return std::string(option.pszOption) +
                   ": writes a file; - (standard output) is for --fasta, "
                   "--candidates, --gene-summary, --gene-file-output, --bed and --check-output";
    }
    // Antisense only changes the FASTA or BED here, so a design writing neither refuses it.
    if (request.bAntisense && request.strFastaPath.empty() && request.strBedPath.empty())
        return "--antisense: needs --fasta PATH or --bed PATH";
    // With an annotation the transcripts are already grouped by gene, so --common-probes needs no
    // --groups there.
    if (GroupingFaultOf(request.grouping) == GroupingFault::CommonProbesWithoutGroups && !FromAnnotation(request))
        return "--common-probes: needs --groups headers|FILE (one target per group)";
    // The default report path comes from the gene path, which "-" cannot give; a shard writes no
    // report, so it is exempt.
    if (ReadsStandardInput(request) && !bShard && request.strOutputPath.empty())
        return "--output: needed when the genes come from standard input (-)";
    return std::nullopt;
}

// The SHA-256s a shard records of its input (see Shard).
struct ShardInputs {
    std::string strGenes;
    std::string strGenome;
    std::string strAnnotation;
};

// The genes of the request, read whole; for a shard or a merge also the SHA-256 of their bytes.
class GeneInput {
public:
    // Keeps references, so the request and the host must outlive the GeneInput.
    GeneInput(const DesignRequest& request, IJobHost& host) : m_request(request), m_host(host) {}

    // Reads the genes into doc from an annotation, from standard input or from a file. Input
    // warnings go to the host, zero genes fail with a reason, and the grouping is applied last;
    // false means the run stops.
    bool Load(CKestrelDoc& doc) {
        if (FromAnnotation(m_request)) {
            // Relies on ModeError having refused an unknown --feature, so FeatureOf has a value.
            if (!doc.OnOpenAnnotation(m_request.strGenomePath, m_request.strAnnotationPath, *FeatureOf(m_request)))
                return false;
        } else if (!(ReadsStandardInput(m_request) ? LoadStandardInput(doc) : LoadFile(doc))) {
            return false;
        }
        for (const std::string& strWarning : InputWarnings(doc.Input())) m_host.Warn(strWarning);
        if (doc.GeneCount() == 0) {
            m_host.ShowMessage(m_request.strGenePath + ": No Valid Gene File Loaded.");
            m_host.ShowMessage(NoGenesReason(doc.Input()));
            return false;
        }
        return Group(doc);
    }

    // What the grouping warned of, for the HTML page's warnings.
    const std::vector<std::string>& GroupWarnings() const { return m_vGroupWarnings; }

    // Of the bytes as they lie, as the HTML page shows it.
    std::optional<std::string> Sha256() const {
        // Standard input cannot be read again, so its hash comes from the bytes kept by
        // LoadStandardInput; a file is hashed from disk.
        if (ReadsStandardInput(m_request)) return Sha256Hex(m_strBytes);
        std::optional<std::string> strSha256 = Sha256OfFile(InputPath(m_request));
        if (!strSha256) m_host.ShowMessage("cannot read gene file " + InputPath(m_request));
        return strSha256;
    }

    // What a shard records of its input: the SHA-256 of the gene file's text after decompression,
    // so that shards of a gene file and of its gzip copy belong together; for genes built from an
    // annotation, that of the built genes as FASTA and of the texts of the genome and annotation.
    std::optional<ShardInputs> ShardSha256(const CKestrelDoc& doc) const {
        if (!FromAnnotation(m_request)) {
            std::optional<std::string> strGenes = TextSha256();
            if (!strGenes) return std::nullopt;
            return ShardInputs{std::move(*strGenes), {}, {}};
        }
        std::optional<std::string> strGenome = FileTextSha256(m_request.strGenomePath);
        std::optional<std::string> strAnnotation = FileTextSha256(m_request.strAnnotationPath);
        if (!strGenome || !strAnnotation) return std::nullopt;
        // Genes built from an annotation are hashed as their FASTA, so shards agree only if the
        // build gives the same sequences.
        return ShardInputs{Sha256Hex(GenesFasta(doc.vGenes)), std::move(*strGenome), std::move(*strAnnotation)};
    }

private:
    std::optional<std::string> FileTextSha256(const std::string& strPath) const {
        kestrel::Sha256 sha;
        std::ifstream in(strPath, std::ios::binary);
        // ReadGeneText passes the text to the callback in pieces, each added to the hash; an
        // unopened or unread file reports and yields nullopt.
        if (in.is_open() && ReadGeneText(in, [&](std::string_view str) { sha.Update(str); })) return sha.HexDigest();
        m_host.ShowMessage("cannot read " + strPath);
        return std::nullopt;
    }

    std::optional<std::string> TextSha256() const {
        kestrel::Sha256 sha;
        const auto take = [&](std::string_view str) { sha.Update(str); };
        bool bRead = false;
        if (ReadsStandardInput(m_request)) {
            // Rereads the kept copy, since std::cin has already been consumed.
            std::istringstream in(m_strBytes);
            bRead = ReadGeneText(in, take);
        } else {
            std::ifstream in(m_request.strGenePath, std::ios::binary);
            bRead = in.is_open() && ReadGeneText(in, take);
        }
        if (bRead) return sha.HexDigest();
        m_host.ShowMessage("cannot read gene file " + m_request.strGenePath);
        return std::nullopt;
    }

    // The groups of the request's grouping, if it asks for one.
    bool Group(CKestrelDoc& doc) {
        // nullopt means the grouping failed; otherwise its warnings go to the host now and are
        // kept for the HTML page.
        std::optional<std::vector<std::string>> vWarnings = doc.TakeGroups();
        if (!vWarnings) return false;
        for (const std::string& strWarning : *vWarnings) m_host.Warn(strWarning);
        m_vGroupWarnings = std::move(*vWarnings);
        return true;
    }

    bool LoadFile(CKestrelDoc& doc) {
        const std::string& strPath = m_request.strGenePath;
        struct stat st {};
        // Uses stat's errno, or EISDIR for a directory, so a directory is refused with its own
        // reason before any open. Example: a missing path gives ENOENT.
        const int iErrno = ::stat(strPath.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
        if (iErrno == 0 && std::ifstream(strPath, std::ios::binary).is_open()) return doc.OnOpenDocument(strPath);
        // When stat succeeded but the open failed, the open's errno is used instead.
        m_host.ShowMessage("cannot read gene file " + strPath + ": " + std::strerror(iErrno != 0 ? iErrno : errno));
        return false;
    }

    bool LoadStandardInput(CKestrelDoc& doc) {
        // Reads standard input to its end; the bytes stay in m_strBytes for hashing later.
        m_strBytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        // Only bad() is an error; reaching the end sets eof and fail, which is expected.
        if (std::cin.bad()) {
            m_host.ShowMessage("cannot read the genes from standard input");
            return false;
        }
        std::istringstream in(m_strBytes);
        // Parses from a copy of the bytes, leaving m_strBytes intact.
        return doc.OnOpenStream(kStandardStream, in);
    }

    const DesignRequest& m_request;
    IJobHost& m_host;
    std::vector<std::string> m_vGroupWarnings;
    std::string m_strBytes;  // the genes read from standard input
};

// Opens every output before any work; on failure the message names the file and why.
bool OpenFiles(RunFiles& files, IJobHost& host) {
    if (files.Open()) return true;
    host.ShowMessage(files.Error());
    return false;
}

std::string SummaryText(const DesignRequest& request, const DesignResult& result) {
    return std::string(kDesignedMessage) + " Report: " + ReportPath(request) + "\n" + SummaryLines(result, "\n");
}

// What the HTML page tells of the run besides its result; for a merge, the search was the shards'.
std::optional<HtmlRunFacts> HtmlFacts(const DesignRequest& request, const CKestrelDoc& doc, const GeneInput& genes) {
    // The hash comes first, so an unreadable gene file stops the run before any HTML facts are
    // gathered.
    std::optional<std::string> strSha256 = genes.Sha256();
    if (!strSha256) return std::nullopt;
    HtmlRunFacts facts = HtmlDesignFacts(doc, genes.GroupWarnings());
    facts.strGeneSha256 = std::move(*strSha256);
    facts.strProgram = "kestrel-design " KESTREL_VERSION;
    // A merge shows its shard count, e.g. "4 shards"; otherwise the resolved thread count, where 0
    // means one per core.
    facts.strWorkers = request.bMerge ? std::to_string(request.vShardPaths.size()) + " shards"
                                      : std::to_string(ResolveThreadCount(request.iThreads));
    return facts;
}

// The design of the loaded genes, searched here or, for a merge, from the shards' records.
JobOutcome Design(const DesignRequest& request, IJobHost& host, CKestrelDoc& doc, const GeneInput& genes,
                  SearchedTargets* pReadTargets) {
    RunFiles files = FilesOf(request);
    // Outputs open before any work, so a bad path fails before the search starts.
    if (!OpenFiles(files, host)) return {};
    std::optional<HtmlRunFacts> htmlRun;
    // HTML facts are gathered only when the HTML output is requested; a failed hash aborts the
    // run.
    if (files.Has(RunFile::Html) && !(htmlRun = HtmlFacts(request, doc, genes))) return {};
    // Builds the design genes before TargetGenes is counted for the target range.
    MakeDesignGenes(doc);
    const TargetRange targets = DesignTargets(doc.params, static_cast<int>(TargetGenes(doc).size()));
    std::unique_ptr<IDesignObserver> pObserver = host.MakeObserver(doc);
    RunStatistics stats(doc, targets);
    // pReadTargets is null for a plain design and holds the shards' search for a merge.
    const DesignRunOptions run{&files,
                               request.iThreads,
                               request.bAntisense ? ProbeStrand::Antisense : ProbeStrand::Sense,
                               [&](const SearchResult& search) { stats.SearchDone(search); },
                               nullptr,
                               htmlRun ? &*htmlRun : nullptr,
                               pReadTargets};
    const DesignOutcome outcome = RunDesign(doc, *pObserver, run);
    // The observer is destroyed before the result is returned, so an observer such as
    // TerminalProgress erases its line before any summary is printed.
    pObserver.reset();
    // Any outcome but Designed gives the default Failed outcome.
    if (outcome != DesignOutcome::Designed) return {};
    return {JobStatus::Done, SummaryText(request, doc.result), request.bStats ? stats.Text(doc) : ""};
}

// --shard K/N: the screening index and the search of share K, written to the shard file.
JobOutcome DesignShard(const DesignRequest& request, IJobHost& host, CKestrelDoc& doc, const GeneInput& genes) {
    // The input hashes are computed before the outputs are opened; failing to read an input stops
    // the shard.
    const std::optional<ShardInputs> inputs = genes.ShardSha256(doc);
    if (!inputs) return {};
    RunFiles files = FilesOf(request);
    if (!OpenFiles(files, host)) return {};

    // k is the 1-based share and n the share count.
    const auto [k, n] = request.shard;
    MakeDesignGenes(doc);
    Shard shard{ShardProgram(),
                inputs->strGenes,
                doc.params,
                k,
                n,
                ShareOfTargets(TargetGenes(doc), doc.params, k, n),
                {},
                ShardGroupingOf(doc.grouping, doc.groups),
                inputs->strGenome,
                inputs->strAnnotation};
    std::unique_ptr<IDesignObserver> pObserver = host.MakeObserver(doc);
    RunStatistics stats(doc, shard.targets);
    // Only share k's targets are searched, with the request's thread count.
    std::optional<SearchResult> search = SearchTargets(doc, shard.targets, *pObserver, request.iThreads);
    pObserver.reset();
    if (!search) return {};
    // The shard's empty search slot is filled only after a successful search.
    shard.search = std::move(*search);
    stats.SearchDone(shard.search);
    // Commit writes what was put; on failure the files' own error is shown.
    files.Put(RunFile::Shard, ShardFileText(shard));
    if (!files.Commit()) {
        host.ShowMessage(files.Error());
        return {};
    }
    return {JobStatus::Done,
            "Shard " + std::to_string(k) + "/" + std::to_string(n) + " written: " + request.strShardOutputPath + " (" +
                std::to_string(shard.search.vProbes.size()) + " probe records of " +
                std::to_string(shard.targets.iEnd - shard.targets.iFirst) + " target genes)\n",
            request.bStats ? stats.Text(doc) : ""};
}

// --merge: the rest of the design from the shards' records, with the parameters they record.
JobOutcome Merge(const DesignRequest& request, IJobHost& host, CKestrelDoc& doc, const GeneInput& genes) {
    // This run's hashes go to MergeShards with the shard paths, the design genes and the target
    // count.
    const std::optional<ShardInputs> inputs = genes.ShardSha256(doc);
    if (!inputs) return {};
    MakeDesignGenes(doc);
    MergedShards merged =
        MergeShards(request.vShardPaths, {DesignGenes(doc), TargetGenes(doc).size()}, inputs->strGenes,
                    ShardGroupingOf(doc.grouping, doc.groups), inputs->strGenome, inputs->strAnnotation);
    // No parameters means the merge failed; strError says why.
    if (!merged.params) {
        host.ShowMessage(merged.strError);
        return {};
    }
    // Options that contradict the shards' recorded parameters refuse the job rather than fail it;
    // the first shard path names the source.
    if (const std::optional<std::string> error = host.Contradiction(*merged.params, request.vShardPaths.front())) {
        host.ShowMessage(*error);
        return {JobStatus::Refused, {}, {}};
    }
    // The shards' parameters replace the doc's, which RunJob left at their defaults for a merge.
    doc.params = *merged.params;
    return Design(request, host, doc, genes, &merged.search);
}

// --check: the probes of the probe file against the genes, as a table or, with --signals, as
// fitting's dataset.
JobOutcome Check(const DesignRequest& request, IJobHost& host, CKestrelDoc& doc) {
    FileEntries<GivenProbe> probes = ReadProbeFile(request.strCheckPath, request.bAntisense);
    if (probes.error) {
        host.ShowMessage(*probes.error);
        return {};
    }
    FileEntries<ProbeSignal> signals;
    // Signals are read against the parsed probes, so the probe file must parse first.
    if (!request.strSignalsPath.empty()) signals = ReadSignalFile(request.strSignalsPath, probes.vEntries);
    if (signals.error) {
        host.ShowMessage(*signals.error);
        return {};
    }
    RunFiles files = FilesOf(request);
    if (!OpenFiles(files, host)) return {};
    // Timing starts after the outputs open and covers the check and the observer.
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<IDesignObserver> pObserver = host.MakeObserver(doc);
    const std::optional<CheckResult> result = CheckGivenProbes(doc, probes.vEntries, *pObserver, request.iThreads);
    pObserver.reset();
    if (!result) return {};
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::vector<CheckedProbe>& vChecked = result->vChecked;
    // Probes held by no gene are counted for a single warning.
    const auto nUntargeted =
        std::count_if(vChecked.begin(), vChecked.end(), [](const CheckedProbe& c) { return c.vTargets.empty(); });
    const std::string strProbes = std::to_string(vChecked.size()) + " probes";
    if (nUntargeted > 0)
        host.Warn(request.strCheckPath + ": " + std::to_string(nUntargeted) + " of " + strProbes +
                  " are held by no gene; each was checked against every gene");
    // An empty signal list, including a signals file with no entries, gives the check table;
    // otherwise the fitting dataset.
    files.Put(RunFile::CheckTable, signals.vEntries.empty()
                                       ? ProbeCheckTable(doc.vGenes, probes.vEntries, vChecked, GroupOutputsOf(doc))
                                       : FittingDataset(probes.vEntries, vChecked, signals.vEntries));
    if (!files.Commit()) {
        host.ShowMessage(files.Error());
        return {};
    }
    // A probe passes when its verdict is Kept.
    const auto nPass = std::count_if(vChecked.begin(), vChecked.end(),
                                     [](const CheckedProbe& c) { return c.verdict == WindowStep::Kept; });
    return {JobStatus::Done,
            "Probes checked: " + strProbes + ", " + std::to_string(nPass) +
                " pass. Table: " + request.strCheckOutputPath + "\n",
            request.bStats ? CheckStatisticsText(doc.GeneCount(), dSeconds, *result) : ""};
}

}  // namespace

// Inputs are registered so that no output can replace them; with an annotation the gene path is
// not registered.
RunFiles FilesOf(const DesignRequest& request) {
    RunFiles files;
    if (FromAnnotation(request)) {
        files.AddInput("the genome", request.strGenomePath);
        files.AddInput("the annotation", request.strAnnotationPath);
    } else {
        files.AddInput("the gene file", request.strGenePath);
    }
    for (const std::string& strPath : request.vShardPaths) files.AddInput("the shard file", strPath);
    if (IsCheck(request)) files.AddInput("--check", request.strCheckPath);
    if (!request.strSignalsPath.empty()) files.AddInput("--signals", request.strSignalsPath);
    for (const OutputOption& option : kOutputOptions) {
        // The derived report path applies only to a full design or a merge without --output;
        // otherwise the option's own path is passed, empty when not given.
        const bool bDefaultReport =
            option.kind == RunFile::Report && request.strOutputPath.empty() && !IsShard(request) && !IsCheck(request);
        if (bDefaultReport)
            files.AddOutput(option.kind, "the report", ReportPath(request));
        else
            files.AddOutput(option.kind, option.pszOption, request.*option.pPath);
    }
    return files;
}

std::optional<std::string> RequestError(const DesignRequest& request) {
    if (std::optional<std::string> error = ModeError(request)) return error;
    // The clash check runs only once the mode rules pass.
    return FilesOf(request).FindClash();
}

JobOutcome RunJob(const DesignRequest& request, IJobHost& host) {
    CKestrelDoc doc(host);
    // A merge takes its parameters from the shards, so the request's are not copied.
    if (!request.bMerge) doc.params = request.params;
    doc.grouping = request.grouping;
    GeneInput genes(request, host);
    // A load failure gives the default Failed outcome; the host has already been told why.
    if (!genes.Load(doc)) return {};
    // ModeError has made check, shard and merge exclusive, so this order only picks the one mode
    // given.
    if (IsCheck(request)) return Check(request, host, doc);
    if (IsShard(request)) return DesignShard(request, host, doc, genes);
    if (request.bMerge) return Merge(request, host, doc, genes);
    return Design(request, host, doc, genes, nullptr);
}

}  // namespace kestrel
