/*
 * Gives tests a private temporary folder plus whole-file binary read and write helpers. ScratchDir
 * makes a uniquely named folder with mkdtemp when constructed and removes it recursively on
 * destruction. Write stores text under it and returns the full path as a string.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kestrel::testing {

inline void WriteFile(const std::filesystem::path& path, const std::string& strText) {
    std::ofstream(path, std::ios::binary) << strText;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A fresh folder of its own in the temporary folder, removed with everything in it afterwards.
// Every file a test writes belongs in one.
class ScratchDir {
public:
    ScratchDir() : m_path(MakeFolder()) {}
    ~ScratchDir() {
        std::error_code error;
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(m_path, error);
    }
    // A copy would remove the same folder a second time.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& strName) const { return (m_path / strName).string(); }
    std::string Write(const std::string& strName, const std::string& strText) const {
        WriteFile(m_path / strName, strText);
        return File(strName);
    }

private:
    static std::filesystem::path MakeFolder() {
        std::string strPath = (std::filesystem::temp_directory_path() / "kestrel_XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so it needs the string's mutable buffer.
        if (!::mkdtemp(strPath.data())) throw std::runtime_error("cannot create a scratch folder " + strPath);
        return strPath;
    }

    std::filesystem::path m_path;
};

}  // namespace kestrel::testing
