#pragma once
#include <istream>
#include <string>

#include "input/gene_reader.h"

namespace kestrel {

enum class GeneFileStatus { Read, CannotOpen, NotText, DamagedGzip };

struct GeneFile {
    GeneFileStatus status = GeneFileStatus::Read;
    std::string strReason;  // why it was not read: the system's or the decompressor's words
    GeneText text;
};

// Reads a gene file as it lies or gzip-compressed, told by its first two bytes and not by its
// name; either way the text is read alike. A text with a NUL byte is refused as NotText.
GeneFile ReadGeneFile(const std::string& strPath);
GeneFile ReadGeneStream(std::istream& in);

// One line naming the file and why it was not read.
std::string GeneFileError(const std::string& strPath, const GeneFile& file);

}  // namespace kestrel
