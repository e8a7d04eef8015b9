// Gzip-compressed text, in one or two members, reads exactly as the plain text does; cut short,
// it is refused as damaged.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "input/gene_file.h"
#include "tests/support/gzip.h"

namespace {

kestrel::GeneFile Read(const std::string& strBytes) {
    std::istringstream in(strBytes);
    return kestrel::ReadGeneStream(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    if (strText.starts_with("\x1f\x8b")) return 0;  // plain text that looks compressed is read as gzip
    const std::size_t nSplit = nSize == 0 ? 0 : pData[0] % (nSize + 1);
    const std::string strGzip =
        kestrel::testing::Gzip(strText.substr(0, nSplit)) + kestrel::testing::Gzip(strText.substr(nSplit));
    const kestrel::GeneFile plain = Read(strText);
    const kestrel::GeneFile unzipped = Read(strGzip);
    if (unzipped.status != plain.status || unzipped.text.vGenes != plain.text.vGenes ||
        !(unzipped.text.notes == plain.text.notes))
        std::abort();
    if (plain.status == kestrel::GeneFileStatus::Read &&
        Read(strGzip.substr(0, strGzip.size() - 1)).status != kestrel::GeneFileStatus::DamagedGzip)
        std::abort();
    return 0;
}
