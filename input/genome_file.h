#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kestrel {

// A genome FASTA read through its faidx index: plain, bgzip- or gzip-compressed, with or without
// an index beside it. A missing index (.fai, and .gzi for bgzip) is built in a private temporary
// folder and never beside the user's file, which may lie in a folder the user cannot write or
// wants left alone; a plain gzip file, which no index can address, is first decompressed there.
// The folder goes with the GenomeFile.
class GenomeFile {
public:
    GenomeFile();
    ~GenomeFile();
    GenomeFile(const GenomeFile&) = delete;
    GenomeFile& operator=(const GenomeFile&) = delete;

    // Empty when opened; else a line naming the file and why it was not.
    std::string Open(const std::string& strPath);
    // None: the genome has no sequence of that name.
    std::optional<std::int64_t> Length(const std::string& strName) const;
    // The bases of [iStart, iEnd) of a sequence, 0-based, within its length.
    std::string Fetch(const std::string& strName, std::int64_t iStart, std::int64_t iEnd) const;

private:
    struct Index;
    std::unique_ptr<Index> m_pIndex;
    std::filesystem::path m_tempFolder;
};

}  // namespace kestrel
