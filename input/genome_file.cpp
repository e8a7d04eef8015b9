/*
 * Opens a FASTA genome through htslib's faidx for random access by sequence name and range. Open
 * sniffs the compression: a plain or BGZF file with its index files beside it is used where it
 * lies. A gzip file is first decompressed into a temporary folder, and any missing index is built
 * there. Length and Fetch need a successful Open, and the destructor frees the index before
 * deleting the temporary folder it may point into.
 */
#include "input/genome_file.h"

#include <htslib/bgzf.h>
#include <htslib/faidx.h>
#include <htslib/hts_log.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "input/gene_file.h"

namespace kestrel {

// Owns the faidx handle, which is freed when the Index is destroyed.
struct GenomeFile::Index {
    faidx_t* pFai = nullptr;
    ~Index() { fai_destroy(pFai); }
};

namespace {

enum class Compression { None, Gzip, Bgzf, Unreadable };

Compression CompressionOf(const std::string& strPath) {
    BGZF* pFile = bgzf_open(strPath.c_str(), "r");
    if (!pFile) return Compression::Unreadable;
    const int iKind = bgzf_compression(pFile);
    bgzf_close(pFile);
    // bgzf_compression gives 0 for none, 1 for gzip and 2 for BGZF.
    return iKind == 2 ? Compression::Bgzf : iKind == 1 ? Compression::Gzip : Compression::None;
}

bool Exists(const std::string& strPath) {
    std::error_code error;
    return std::filesystem::exists(strPath, error);
}

std::filesystem::path MakeTempFolder() {
    std::string strTemplate = (std::filesystem::temp_directory_path() / "kestrel-genome-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place; an empty path means the folder could not be made.
    return ::mkdtemp(strTemplate.data()) ? std::filesystem::path(strTemplate) : std::filesystem::path();
}

// The text of a gzip file, decompressed into a file of its own.
bool Decompress(const std::string& strPath, const std::filesystem::path& out) {
    std::ifstream in(strPath, std::ios::binary);
    std::ofstream plain(out, std::ios::binary);
    const bool bRead = in.is_open() && ReadGeneText(in, [&](std::string_view str) {
                           plain.write(str.data(), static_cast<std::streamsize>(str.size()));
                       });
    plain.close();
    // Fails when the file cannot be opened or read whole, or when the copy could not be written
    // and closed.
    return bRead && plain;
}

}  // namespace

GenomeFile::GenomeFile() = default;

GenomeFile::~GenomeFile() {
    m_pIndex.reset();
    std::error_code error;
    if (!m_tempFolder.empty()) std::filesystem::remove_all(m_tempFolder, error);
}

std::string GenomeFile::Open(const std::string& strPath) {
    hts_set_log_level(HTS_LOG_OFF);  // the failures are told here, naming the file
    const Compression compression = CompressionOf(strPath);
    // bgzf_open may fail without setting errno; then the file is reported as missing.
    if (compression == Compression::Unreadable) return strPath + ": " + std::strerror(errno ? errno : ENOENT);
    std::string strFasta = strPath;
    std::string strFai = strPath + ".fai";
    std::string strGzi = strPath + ".gzi";
    // A BGZF file needs both its .fai and its .gzi beside it; a plain file needs only the .fai.
    const bool bIndexed = Exists(strFai) && (compression != Compression::Bgzf || Exists(strGzi));
    // Gzip cannot be read at random, so it is always decompressed, and its index is built in the
    // temporary folder beside it.
    if (compression == Compression::Gzip || !bIndexed) {
        m_tempFolder = MakeTempFolder();
        if (m_tempFolder.empty()) return strPath + ": cannot make a temporary folder for its index";
        if (compression == Compression::Gzip) {
            strFasta = (m_tempFolder / "genome.fa").string();
            if (!Decompress(strPath, strFasta)) return strPath + ": damaged gzip data";
        }
        strFai = (m_tempFolder / "genome.fa.fai").string();
        strGzi = (m_tempFolder / "genome.fa.gzi").string();
    }
    m_pIndex = std::make_unique<Index>();
    // FAI_CREATE builds any missing index files at the given paths.
    m_pIndex->pFai = fai_load3(strFasta.c_str(), strFai.c_str(), strGzi.c_str(), FAI_CREATE);
    if (!m_pIndex->pFai) return strPath + ": not a FASTA genome that faidx can index";
    return {};
}

std::optional<std::int64_t> GenomeFile::Length(const std::string& strName) const {
    // Unknown names give nullopt rather than a length.
    if (!faidx_has_seq(m_pIndex->pFai, strName.c_str())) return std::nullopt;
    return faidx_seq_len(m_pIndex->pFai, strName.c_str());
}

std::string GenomeFile::Fetch(const std::string& strName, std::int64_t iStart, std::int64_t iEnd) const {
    hts_pos_t nRead = 0;
    // Takes a 0-based half-open range, but faidx's end is inclusive, so [0, 100) is asked for as
    // 0..99.
    char* psz = faidx_fetch_seq64(m_pIndex->pFai, strName.c_str(), iStart, iEnd - 1, &nRead);
    // A failed or empty fetch gives an empty string; the library's buffer is freed either way.
    std::string str = psz && nRead > 0 ? std::string(psz, static_cast<std::size_t>(nRead)) : std::string();
    std::free(psz);
    return str;
}

}  // namespace kestrel
