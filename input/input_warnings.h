#pragma once
#include <string>
#include <vector>

#include "input/gene_reader.h"
#include "model/design_parameters.h"
#include "model/gene.h"

namespace kestrel {

// The genes of one gene file as read, and the parameters of the design to come.
struct LoadedGenes {
    const std::string& strPath;
    const std::vector<Gene>& vGenes;
    const GeneFileNotes& notes;
    const DesignParameters& params;
    int GeneCount() const { return static_cast<int>(vGenes.size()); }
};

// What a design would read as written but the user hardly meant: odd sequence characters,
// duplicate or empty gene names, genes shorter than the probe, old Mac line ends, a sequence
// range without a gene, an empty or reversed Tm range. One line each, naming the file and the
// first line where it happens, with the count.
std::vector<std::string> InputWarnings(const LoadedGenes& in);

// Why a document holds no genes, naming the file.
std::string NoGenesReason(const LoadedGenes& in);

}  // namespace kestrel
