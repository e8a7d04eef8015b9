#pragma once
#include <string>
#include <vector>

namespace kestrel {

// A file that one run writes, with the name the user knows it by (the option that gave it).
struct NamedOutput {
    std::string strName;
    std::string strPath;
};

// The first output that is the gene file itself or the same file as an earlier output, as one
// message naming both; empty when each output is a file of its own. Files are the same however
// their paths are spelled: same device and inode where the file exists, else the same absolute
// path once "." and ".." and links are resolved.
std::string FindOutputClash(const std::string& strGenePath, const std::vector<NamedOutput>& vOutputs);

}  // namespace kestrel
