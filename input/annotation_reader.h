#pragma once
#include <string>
#include <vector>

#include "model/gene.h"
#include "model/gene_groups.h"
#include "model/genome_placement.h"

namespace kestrel {

// Which parts of each transcript make its sequence: its exons, or its coding parts.
enum class AnnotationFeature { Exon, Cds };

// The sequences an annotation builds on its genome, one per transcript, in the annotation's
// order by sequence and position: the parts of the transcript joined in genome order, reverse
// complemented on the minus strand; named by the transcript id and grouped by the gene id.
// With AnnotationFeature::Cds a transcript without coding parts gives no sequence.
struct AnnotatedGenes {
    std::vector<Gene> vGenes;
    std::vector<GenomePlacement> vPlacements;  // per gene
    GeneGroups groups;
    std::string strError;  // empty when read; else the file, the line and what is wrong
};

// Reads a GFF3 or GTF annotation, plain or gzip-compressed, and builds its sequences from the
// genome (see GenomeFile). Refused, naming the file and line: a sequence id the genome lacks, a
// part beyond the end of its sequence, a transcript without exons, a GTF exon or CDS line without
// transcript_id or gene_id, a GFF3 line whose parent no line defines; and an annotation that
// yields no sequence.
AnnotatedGenes ReadAnnotatedGenes(const std::string& strGenomePath, const std::string& strAnnotationPath,
                                  AnnotationFeature feature);

}  // namespace kestrel
