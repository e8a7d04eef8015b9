/*
 * Finds outputs that would overwrite an input or another output, comparing file identities rather
 * than path spellings. Each path is identified once, by stat where the file exists and by a
 * resolved absolute path. Each output is compared with every input first and then with the earlier
 * outputs, and the first match is returned as a message.
 */
#include "cli/output_clash.h"

#include <sys/stat.h>

#include <filesystem>

namespace kestrel {
namespace {

struct FileIdentity {
    bool bExists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string strResolved;
};

FileIdentity Identify(const std::string& strPath) {
    FileIdentity identity;
    struct stat st {};
    // stat fails for an output that does not exist yet; such a file keeps bExists false and is
    // compared by its path alone.
    if (::stat(strPath.c_str(), &st) == 0) identity = {true, st.st_dev, st.st_ino, {}};
    std::error_code error;
    // weakly_canonical resolves links, "." and ".." in the part of the path that exists; on any
    // error the path is kept as given.
    identity.strResolved = std::filesystem::weakly_canonical(std::filesystem::absolute(strPath, error), error).string();
    if (error) identity.strResolved = strPath;
    return identity;
}

bool IsSameFile(const FileIdentity& a, const FileIdentity& b) {
    // When both files exist, hard links and differently spelled paths match by device and inode. A
    // pair where either file is missing is compared by resolved path.
    if (a.bExists && b.bExists) return a.device == b.device && a.inode == b.inode;
    return a.strResolved == b.strResolved;
}

}  // namespace

std::string FindOutputClash(const std::vector<NamedFile>& vInputs, const std::vector<NamedFile>& vOutputs) {
    std::vector<FileIdentity> vInputIds;
    for (const NamedFile& input : vInputs) vInputIds.push_back(Identify(input.strPath));
    std::vector<FileIdentity> vSeen;
    for (std::size_t i = 0; i < vOutputs.size(); ++i) {
        const FileIdentity output = Identify(vOutputs[i].strPath);
        const std::string strOutput = vOutputs[i].strName + " " + vOutputs[i].strPath;
        for (std::size_t k = 0; k < vInputs.size(); ++k)
            if (IsSameFile(output, vInputIds[k]))
                return strOutput + " is " + vInputs[k].strName + " " + vInputs[k].strPath;
        // vSeen[j] belongs to vOutputs[j], because every output that passes its checks is pushed
        // before the next one is read.
        for (std::size_t j = 0; j < i; ++j)
            if (IsSameFile(output, vSeen[j]))
                return strOutput + " is the same file as " + vOutputs[j].strName + " " + vOutputs[j].strPath;
        vSeen.push_back(output);
    }
    return {};
}

}  // namespace kestrel
