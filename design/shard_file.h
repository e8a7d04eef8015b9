#pragma once
#include <optional>
#include <string>
#include <vector>

#include "design/design_run.h"
#include "engine/probe_search.h"
#include "model/design_parameters.h"
#include "model/gene.h"
#include "model/probe_record.h"

namespace kestrel {

// A design split into n shards: shard k searches the k-th share of the targets and writes what it
// found, with everything that ties it to its run, to a shard file; the merge takes the records of
// all n shards and finishes the design as one run would.

// Raised whenever the header, the record fields or the window steps change.
inline constexpr int kShardFormatVersion = 1;
inline constexpr int kMaxShards = 65536;

// Share k (1-based) of n: consecutive targets of the design range, each gene in exactly one share,
// the shares balanced by the candidate windows they hold. Fixed by the genes, the parameters and n.
TargetRange ShareOfTargets(const std::vector<Gene>& vGenes, const DesignParameters& params, int k, int n);

struct Shard {
    std::string strProgram;  // program and version of the writer
    std::string strGenesSha256;
    DesignParameters params;
    int iShard = 0;  // k, 1-based
    int nShards = 0;
    TargetRange targets;
    SearchResult search;  // the records and window counts of the targets, in gene order
};

// A parameter's value as a shard records it: doubles to full precision.
std::string ParameterValue(const DesignParameters& params, const ParameterField& field);
// The first parameter in which two sets differ, or none.
const ParameterField* FirstDifference(const DesignParameters& a, const DesignParameters& b);

// The program and version that this program records in its shards.
std::string ShardProgram();

// The text of a shard file: a header (format version, program, SHA-256 of the gene file, every
// design parameter, k and n, the targets), the records with full precision, the window counts of
// every target, and an end line with the SHA-256 of everything before it.
std::string ShardFileText(const Shard& shard);

struct ShardRead {
    std::optional<Shard> shard;
    std::string strError;  // when there is no shard: the path and what is wrong with it
};

// Reads a shard file written by this program version and checks that it is whole.
ShardRead ReadShardFile(const std::string& strPath);

struct MergedShards {
    std::optional<DesignParameters> params;  // those of the shards; none on a refusal
    SearchResult search;                     // every shard's search, in gene order
    std::string strError;                    // on a refusal: the file and the mismatch
};

// Reads the shard files and checks that they are the n shards of one design of these genes (the
// gene file's SHA-256 given), each exactly once.
MergedShards MergeShards(const std::vector<std::string>& vPaths, const std::vector<Gene>& vGenes,
                         const std::string& strGenesSha256);

}  // namespace kestrel
