#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/design_run.h"
#include "design/run_files.h"
#include "host/design_observer.h"
#include "host/messages.h"
#include "model/design_parameters.h"
#include "model/gene_groups.h"

namespace kestrel {

// --shard K/N: share K (1-based) of N; N 0: no shard.
struct ShardNumber {
    int iShard = 0;
    int nShards = 0;
};

// One headless design: a whole run, one shard of it, or the merge of the shards.
struct DesignRequest {
    DesignParameters params;
    GroupingChoice grouping;
    std::string strGenePath;  // "-": standard input
    // In place of the gene file: a genome and its annotation, and which parts make the sequences
    // ("exon", the default, or "CDS").
    std::string strGenomePath;
    std::string strAnnotationPath;
    std::string strFeature;
    std::string strOutputPath;  // the report; empty: the gene path (or the annotation's) + ".out"
    std::string strFastaPath;   // this and the next two: "-" is standard output
    std::string strCandidatesPath;
    std::string strGeneSummaryPath;
    std::string strHtmlPath;
    std::string strGeneFileOutputPath;  // the sequences designed on, as FASTA; "-" is standard output
    std::string strBedPath;             // the selected probes as BED12; "-" is standard output
    bool bAntisense = false;            // the FASTA output, or the probes to check, hold the reverse complements
    int iThreads = 0;                   // 0: one worker per core
    bool bStats = false;
    ShardNumber shard;
    std::string strShardOutputPath;
    bool bMerge = false;
    std::vector<std::string> vShardPaths;  // --merge: the shard files
    std::string strCheckPath;              // the probes to check in place of a design
    std::string strCheckOutputPath;        // the check's table; "-" is standard output
    std::string strSignalsPath;            // the measured signals that make the table fitting's dataset
};

// The request's outputs, named as the user gave them, and the files it reads.
RunFiles FilesOf(const DesignRequest& request);

// What no run of the request can do: outputs of another mode, an output that would replace an
// input or another output, and the like; the message names the options at fault.
std::optional<std::string> RequestError(const DesignRequest& request);

// What a job asks of its host besides the messages.
class IJobHost : public IMessageSink {
public:
    virtual void Warn(const std::string& strText) = 0;
    // The observer of the search and the selection, made once the genes are read.
    virtual std::unique_ptr<IDesignObserver> MakeObserver(const CKestrelDoc& doc) = 0;
    // A merge: the first option given that contradicts the parameters recorded in the shards.
    virtual std::optional<std::string> Contradiction(const DesignParameters& recorded,
                                                     const std::string& strShardPath) = 0;
};

enum class JobStatus { Done, Failed, Refused };

struct JobOutcome {
    JobStatus status = JobStatus::Failed;
    std::string strDone;   // Done: what was written, for the user, ended by a line end
    std::string strStats;  // Done with bStats: one "stats" line per figure
};

// Reads the genes, runs the design, the shard, the merge or the check and writes every output,
// all or none.
// Failures go to the host as messages.
JobOutcome RunJob(const DesignRequest& request, IJobHost& host);

}  // namespace kestrel
