#pragma once
#include <functional>
#include <istream>
#include <string>
#include <string_view>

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

// Passes the text of a gene stream, decompressed where it is gzip, to take in pieces; false when
// the stream cannot be read to its end or its gzip data is damaged. A plain stream's text is its
// bytes, so a gene file and its gzip copy give the same text.
bool ReadGeneText(std::istream& in, const std::function<void(std::string_view)>& take);

// One line naming the file and why it was not read.
std::string GeneFileError(const std::string& strPath, const GeneFile& file);

}  // namespace kestrel
