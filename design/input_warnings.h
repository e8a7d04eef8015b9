#pragma once
#include <string>
#include <vector>

#include "design/kestrel_doc.h"

namespace kestrel {

// What a design would read as written but the user hardly meant: odd sequence characters,
// duplicate or empty gene names, genes shorter than the probe, old Mac line ends, a sequence
// range without a gene, an empty or reversed Tm range. One line each, naming the file and the
// first line where it happens, with the count.
std::vector<std::string> InputWarnings(const CKestrelDoc& doc);

// Why a document holds no genes, naming the file.
std::string NoGenesReason(const CKestrelDoc& doc);

}  // namespace kestrel
