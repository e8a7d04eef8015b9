#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "engine/probe_search.h"
#include "model/design_parameters.h"
#include "model/gene_groups.h"

namespace kestrel {

// Raised whenever the header, the record fields or the window steps change.
inline constexpr int kShardFormatVersion = 1;

// How the sequences of a shard's search were grouped: the source of the groups with the SHA-256
// of the group map, whether both strands of the non-targets counted and whether the targets were
// the groups' common targets. The default, a design without any, is also what a shard without
// these lines records.
struct ShardGrouping {
    GroupSource source = GroupSource::None;
    std::string strGroupsSha256;  // with a source
    bool bBothStrands = false;
    bool bCommonProbes = false;

    bool operator==(const ShardGrouping&) const = default;
};

// The grouping of a design, its groups hashed: the group of every sequence in order.
ShardGrouping ShardGroupingOf(const GroupingChoice& choice, const GeneGroups& groups);

// How the grouping a shard records differs from the other, named by the options that make them:
// "--groups headers, there none", "--common-probes, there none"; empty when they agree.
std::string GroupingDifference(const ShardGrouping& recorded, const ShardGrouping& other);

struct Shard {
    std::string strProgram;  // program and version of the writer
    std::string strGenesSha256;
    DesignParameters params;
    int iShard = 0;  // k, 1-based
    int nShards = 0;
    TargetRange targets;
    SearchResult search;  // the records and window counts of the targets, in gene order
    ShardGrouping grouping;
    // Genes built from a genome and its annotation: the SHA-256 of the text of each; strGenesSha256
    // is then that of the built genes as FASTA. Both empty for a gene file.
    std::string strGenomeSha256;
    std::string strAnnotationSha256;
};

// The program and version that this program records in its shards.
std::string ShardProgram();

// A parameter's value as a shard records it: doubles in the shortest text that reads back the same.
std::string ParameterValue(const DesignParameters& params, const ParameterField& field);

// The text of a shard file: a header (format version, program, SHA-256 of the gene file (and of
// the genome and the annotation it was built from, if it was), every design parameter, k and n,
// the targets, and only when there are any the groups, both strands and common probes), the
// records with full precision (with both strands also the closest non-target's strand), the
// window counts of every target (with common probes also the windows not in every sequence of
// its group), and an end line with the SHA-256 of everything before it.
std::string ShardFileText(const Shard& shard);

struct ShardRead {
    std::optional<Shard> shard;
    std::string strChecksum;  // with the shard: the SHA-256 of its end line
    std::string strError;     // when there is no shard: "<path>: <what>", naming the line where there is one
};

// Reads a shard file written by this program version and checks that it is whole and holds only
// what the writer writes: parameters that the settings accept, records of its targets in gene and
// start order with finite reals and distances within the probe length, one line of window counts
// per target that keeps as many windows as the target has records. What depends on the genes
// themselves is left to the merge.
ShardRead ReadShardFile(const std::string& strPath);

// The 1-based line of a shard file that holds record iRecord (0-based), or the window counts of
// its target iTarget (0-based, in the order of the targets).
int ShardRecordLine(const Shard& shard, std::size_t iRecord);
int ShardCountsLine(const Shard& shard, std::size_t iTarget);

}  // namespace kestrel
