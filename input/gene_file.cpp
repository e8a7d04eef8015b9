/*
 * Reads gene text plain or gzip-compressed, chosen by the first two bytes rather than the file
 * name. Both kinds go through the same PassPieces or ReadGenes; gzip input is read through an
 * istream over a GunzipBuffer. ReadGeneFile and ReadGeneStream wrap the result in a status, which
 * GeneFileError turns into one line.
 */
#include "input/gene_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "input/gunzip_buffer.h"

namespace kestrel {
namespace {

// Needs a seekable stream: after the peek the flags are cleared and the stream is rewound so the
// reader starts at byte 0. A stream shorter than two bytes counts as plain.
bool StartsWithGzipMagic(std::istream& in) {
    char achMagic[2] = {};
    in.read(achMagic, 2);
    const bool bGzip = in.gcount() == 2 && achMagic[0] == '\x1f' && achMagic[1] == '\x8b';
    in.clear();
    in.seekg(0);
    return bGzip;
}

bool PassPieces(std::istream& in, const std::function<void(std::string_view)>& take) {
    std::vector<char> vBuffer(1 << 16);
    // A last short read sets failbit yet leaves gcount above 0, so its bytes are still passed
    // before the loop ends.
    while (in.read(vBuffer.data(), static_cast<std::streamsize>(vBuffer.size())) || in.gcount() > 0)
        take(std::string_view(vBuffer.data(), static_cast<std::size_t>(in.gcount())));
    // Reaching the end of the stream is success; only a read error gives false.
    return !in.bad();
}

}  // namespace

bool ReadGeneText(std::istream& in, const std::function<void(std::string_view)>& take) {
    if (!StartsWithGzipMagic(in)) return PassPieces(in, take);
    GunzipBuffer buffer(in);
    std::istream unzipped(&buffer);
    // True only when the decompressed text was passed whole, the decompressor reported no error
    // and the compressed stream had no read error.
    return PassPieces(unzipped, take) && buffer.Error().empty() && !in.bad();
}

GeneFile ReadGeneStream(std::istream& in) {
    GeneFile file;
    if (StartsWithGzipMagic(in)) {
        GunzipBuffer buffer(in);
        std::istream unzipped(&buffer);
        file.text = ReadGenes(unzipped);
        if (!buffer.Error().empty()) {
            file.status = GeneFileStatus::DamagedGzip;
            file.strReason = buffer.Error();
        }
    } else {
        file.text = ReadGenes(in);
    }
    // Checked last, so a NUL byte wins over DamagedGzip; any reason set by the decompressor stays
    // in strReason.
    if (file.text.notes.iFirstNulLine > 0) file.status = GeneFileStatus::NotText;
    return file;
}

GeneFile ReadGeneFile(const std::string& strPath) {
    std::error_code error;
    // A directory opens as an empty stream on some systems; it is no gene file.
    if (std::filesystem::is_directory(strPath, error)) return {GeneFileStatus::CannotOpen, std::strerror(EISDIR), {}};
    std::ifstream in(strPath, std::ios::binary);
    if (!in.is_open()) return {GeneFileStatus::CannotOpen, std::strerror(errno), {}};
    return ReadGeneStream(in);
}

std::string GeneFileError(const std::string& strPath, const GeneFile& file) {
    switch (file.status) {
        case GeneFileStatus::Read: return {};
        case GeneFileStatus::NotText:
            return strPath + ": not a text gene file (a NUL byte on line " +
                   std::to_string(file.text.notes.iFirstNulLine) + ")";
        case GeneFileStatus::CannotOpen:
        case GeneFileStatus::DamagedGzip: return strPath + ": " + file.strReason;
    }
    // Reached only for a status outside the enum's values.
    return {};
}

}  // namespace kestrel
