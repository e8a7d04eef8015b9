#pragma once
#include <string>
#include <vector>

namespace kestrel {

// A file that one run reads or writes, with the name the user knows it by (the option that gave it,
// or "the gene file" and "the shard file" for the inputs).
struct NamedFile {
    std::string strName;
    std::string strPath;
};

// The first output that is one of the inputs or the same file as an earlier output, as one
// message naming both; empty when each output is a file of its own. Files are the same however
// their paths are spelled: same device and inode where the file exists, else the same absolute
// path once "." and ".." and links are resolved.
std::string FindOutputClash(const std::vector<NamedFile>& vInputs, const std::vector<NamedFile>& vOutputs);

}  // namespace kestrel
