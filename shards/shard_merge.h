#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/probe_search.h"
#include "model/design_parameters.h"
#include "model/gene.h"
#include "shards/shard_format.h"

namespace kestrel {

// The first parameter in which two sets differ, or none.
const ParameterField* FirstDifference(const DesignParameters& a, const DesignParameters& b);

// The genes that shards are merged against: every gene of the design, which the records' closest
// genes index, of which the first nTargets are the targets that the shares split (every gene, or
// with common probes one per group).
struct MergeGenes {
    MergeGenes(const std::vector<Gene>& vAll) : vGenes(vAll), nTargets(vAll.size()) {}
    MergeGenes(std::span<const Gene> vAll, std::size_t n) : vGenes(vAll), nTargets(n) {}
    std::span<const Gene> Targets() const { return vGenes.first(nTargets); }

    std::span<const Gene> vGenes;
    std::size_t nTargets;
};

struct MergedShards {
    std::optional<DesignParameters> params;  // those of the shards; none on a refusal
    // Every shard's window counts in gene order and the Tm marks of its records; the records
    // themselves are read again, shard by shard, as readNextTarget hands them over.
    SearchedTargets search;
    std::string strError;  // on a refusal: the file and the mismatch
};

// Reads the shard files once and checks that they are the n shards of one design of these genes
// (the gene file's SHA-256 given; for genes built from an annotation, those of the built genes, the
// genome and the annotation) under this grouping, each exactly once, and that their records and
// window counts fit the genes: starts within the gene, closest genes among the genes, window
// counts that add up to the gene's windows. It keeps the window counts and Tm marks alone, so that
// memory grows with one shard and the genes; a shard whose checksum has changed when it is read
// again is refused.
MergedShards MergeShards(const std::vector<std::string>& vPaths, const MergeGenes& genes,
                         const std::string& strGenesSha256, const ShardGrouping& grouping = {},
                         const std::string& strGenomeSha256 = {}, const std::string& strAnnotationSha256 = {});

}  // namespace kestrel
