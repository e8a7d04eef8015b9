// The gene reader on any bytes, as a file hands them over: plain, or gzip by the first two
// bytes. A plain text must read alike whatever the size of the pieces it arrives in.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "input/gene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    std::istringstream in(strText);
    const kestrel::GeneFile file = kestrel::ReadGeneStream(in);
    if (strText.starts_with("\x1f\x8b")) return 0;
    std::istringstream pieces(strText);
    const kestrel::GeneText text = kestrel::ReadGenes(pieces, nSize % 13 + 1);
    if (text.vGenes != file.text.vGenes || !(text.notes == file.text.notes)) std::abort();
    return 0;
}
