/*
 * Collects a run's input and output paths, finds any output that is an input or another output,
 * and manages each output's temporary or spool file through Open, Put, Commit and Discard. Two
 * files are compared by device and inode when both exist, else by their resolved absolute paths.
 * Commit finishes every temporary file, copies spooled text to standard output, and only then puts
 * files in place. Any failure goes through Fail, which drops every open file and records the error
 * and the failing output's kind.
 */
#include "design/run_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace kestrel {
namespace {

// device and inode are meaningful only when bExists is set; strResolved is always filled as the
// fallback for comparison.
struct FileIdentity {
    bool bExists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string strResolved;
};

FileIdentity Identify(const std::string& strPath) {
    // Standard output is not looked up; it resolves to "-" itself, so two outputs both on "-"
    // compare as the same file.
    if (strPath == kStandardStream) return {false, 0, 0, kStandardStream};
    FileIdentity identity;
    struct stat st {};
    // A path that stat cannot find keeps bExists false and is compared by its resolved path only.
    if (::stat(strPath.c_str(), &st) == 0) identity = {true, st.st_dev, st.st_ino, {}};
    std::error_code error;
    identity.strResolved =
        std::filesystem::weakly_canonical(std::filesystem::absolute(OutputTarget(strPath), error), error).string();
    // When resolving fails, the path as given is compared instead.
    if (error) identity.strResolved = strPath;
    return identity;
}

bool IsSameFile(const FileIdentity& a, const FileIdentity& b) {
    // If only one of the two exists, they are compared by path.
    if (a.bExists && b.bExists) return a.device == b.device && a.inode == b.inode;
    return a.strResolved == b.strResolved;
}

}  // namespace

void RunFiles::AddInput(std::string strName, std::string strPath) {
    m_vInputs.push_back({std::move(strName), std::move(strPath)});
}

void RunFiles::AddOutput(RunFile kind, std::string strName, std::string strPath) {
    if (strPath.empty()) return;
    // Adding a second output of the same kind replaces the first one.
    m_outputs[kind] = Output{{std::move(strName), std::move(strPath)}, nullptr, nullptr};
}

bool RunFiles::WritesStandardOutput() const {
    for (const auto& [kind, output] : m_outputs)
        if (output.file.strPath == kStandardStream) return true;
    return false;
}

std::optional<std::string> RunFiles::FindClash() const {
    std::vector<FileIdentity> vInputIds;
    // Standard input is no file an output can replace.
    for (const NamedFile& input : m_vInputs)
        vInputIds.push_back(input.strPath == kStandardStream ? FileIdentity{} : Identify(input.strPath));
    std::vector<std::pair<const NamedFile*, FileIdentity>> vSeen;
    // The map is visited in RunFile order, so a clash names the later output first and the earlier
    // one it matches second.
    for (const auto& [kind, output] : m_outputs) {
        const FileIdentity identity = Identify(output.file.strPath);
        const std::string strOutput = output.file.strName + " " + output.file.strPath;
        for (std::size_t k = 0; k < m_vInputs.size(); ++k)
            if (IsSameFile(identity, vInputIds[k]))
                return strOutput + " is " + m_vInputs[k].strName + " " + m_vInputs[k].strPath;
        for (const auto& [pEarlier, earlier] : vSeen)
            if (IsSameFile(identity, earlier))
                return strOutput + " is the same file as " + pEarlier->strName + " " + pEarlier->strPath;
        vSeen.emplace_back(&output.file, identity);
    }
    return std::nullopt;
}

bool RunFiles::Open() {
    // Drops any files left by an earlier Open before new ones are created.
    Discard();
    for (auto& [kind, output] : m_outputs) {
        if (output.file.strPath == kStandardStream) {
            output.pSpool = std::make_unique<SpoolFile>();
            if (!output.pSpool->Open())
                return Fail(kind,
                            "cannot create a temporary file for standard output: " + std::string(std::strerror(errno)));
            continue;
        }
        output.pTemp = std::make_unique<OutputFile>();
        // Fail discards the outputs already opened, so a failure leaves none open.
        if (!output.pTemp->Open(output.file.strPath)) return Fail(kind, output.pTemp->Error());
    }
    m_bOpen = true;
    return true;
}

void RunFiles::Put(RunFile kind, std::string_view strText) {
    // at() throws for a kind never added. Open must have succeeded first, since one of pTemp or
    // pSpool is dereferenced.
    Output& output = m_outputs.at(kind);
    if (output.pTemp)
        output.pTemp->Write(strText);
    else
        output.pSpool->Write(strText);
}

bool RunFiles::Commit() {
    for (auto& [kind, output] : m_outputs)
        if (output.pTemp && !output.pTemp->Finish()) return Fail(kind, output.pTemp->Error());
    // Writes out stdout's buffered text before the spool is copied through the raw descriptor, so
    // earlier printed text comes first.
    std::fflush(stdout);
    for (auto& [kind, output] : m_outputs) {
        int iErrno = 0;
        if (output.pSpool && !output.pSpool->CopyTo(STDOUT_FILENO, iErrno))
            return Fail(kind, "cannot write to standard output: " + std::string(std::strerror(iErrno)));
    }
    // The outputs written straight into before any is put in place, so that none changes when
    // one of them fails.
    for (const bool bInPlace : {true, false})
        for (auto& [kind, output] : m_outputs)
            if (output.pTemp && output.pTemp->WritesInPlace() == bInPlace && !output.pTemp->Commit())
                return Fail(kind, output.pTemp->Error());
    // After success, the handles are released and IsOpen turns false.
    Discard();
    return true;
}

void RunFiles::Discard() {
    for (auto& [kind, output] : m_outputs) {
        output.pTemp.reset();
        output.pSpool.reset();
    }
    m_bOpen = false;
}

bool RunFiles::Fail(RunFile kind, std::string strError) {
    // Discarding first leaves no open file behind, whichever output failed.
    Discard();
    m_strError = std::move(strError);
    m_failed = kind;
    return false;
}

std::optional<std::string> ExportClash(RunFile kind, const std::string& strOption, const std::string& strExportPath,
                                       const std::string& strGenePath, const std::string& strReportPath) {
    // Checks only the gene file against the report and one export; an empty report or export path
    // adds nothing and so cannot clash.
    RunFiles files;
    files.AddInput("the gene file", strGenePath);
    files.AddOutput(RunFile::Report, "the report", strReportPath);
    files.AddOutput(kind, strOption, strExportPath);
    return files.FindClash();
}

}  // namespace kestrel
