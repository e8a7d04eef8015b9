#include "design/kestrel_doc.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "design/gene_reader.h"

namespace kestrel {

bool CKestrelDoc::OnOpenDocument(const std::string& strPath) {
    strInputPath = strPath;
    std::error_code error;
    // A directory opens as an empty stream on some systems; it is no gene file.
    std::ifstream in;
    if (!std::filesystem::is_directory(strPath, error)) in.open(strPath, std::ios::binary);
    if (!in.is_open()) {
        m_messages.ShowMessage("File Open Failed");
        return false;
    }
    vGenes = ReadGenes(in);
    return true;
}

}  // namespace kestrel
