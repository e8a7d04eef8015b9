#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/output_file.h"

namespace kestrel {

// Every file a run may write.
enum class RunFile { Report, Fasta, Candidates, GeneSummary, Html, Shard, GeneFile, Bed, CheckTable };

// A file that one run reads or writes, with the name the user knows it by (the option that gave it,
// or "the report", "the gene file" and "the shard file").
struct NamedFile {
    std::string strName;
    std::string strPath;
};

// "-" as an output path: the text goes to standard output.
inline constexpr char kStandardStream[] = "-";

// The files of one run, owned in one place. Outputs are checked against the inputs and each other
// before any work, opened as temporary files beside their paths before the first phase, and put in
// place together at the end: a run that fails, stops or is interrupted changes no output and leaves
// no temporary file (see OutputFile). Text goes to its temporary file as it is put, so that a run
// holds no output in memory. An output on standard output, or on a file written straight into (a
// device, a FIFO), is spooled to an unnamed temporary file and copied at the end, after every file
// has been written whole and before any is put in place.
class RunFiles {
public:
    void AddInput(std::string strName, std::string strPath);
    // An empty path adds nothing.
    void AddOutput(RunFile kind, std::string strName, std::string strPath);

    bool Has(RunFile kind) const { return m_outputs.contains(kind); }
    const std::string& Path(RunFile kind) const { return m_outputs.at(kind).file.strPath; }
    bool WritesStandardOutput() const;

    // The first output that is one of the inputs or the same file as an earlier output, as one
    // message naming both. Files are the same however their paths are spelled: same device and
    // inode where the file exists (a device or a FIFO too), else the same absolute path once ".",
    // ".." and links, a link to a file still to be made included, are resolved.
    std::optional<std::string> FindClash() const;

    // Creates the temporary file of every output, or opens the file it writes straight into (a
    // FIFO waits here for its reader); on failure none stays open and Error() names the file and
    // the reason.
    bool Open();
    bool IsOpen() const { return m_bOpen; }
    // The next piece of an output's text, after the pieces put before it.
    void Put(RunFile kind, std::string_view strText);
    // Writes every output and puts it in place, all or none; on failure Error() names the file
    // and the reason and no output has changed.
    bool Commit();
    void Discard();

    const std::string& Error() const { return m_strError; }
    // The output whose Open or Commit failed.
    std::optional<RunFile> Failed() const { return m_failed; }

private:
    struct Output {
        NamedFile file;
        std::unique_ptr<OutputFile> pTemp;  // none for standard output
        std::unique_ptr<SpoolFile> pSpool;  // standard output's
    };
    bool Fail(RunFile kind, std::string strError);  // by value: it may be the error of a file it drops

    std::vector<NamedFile> m_vInputs;
    std::map<RunFile, Output> m_outputs;  // in the order of RunFile
    bool m_bOpen = false;
    std::string m_strError;
    std::optional<RunFile> m_failed;
};

// An export of the desktop program (kind, written by the option strOption on the command line):
// refused, with the command line's message, when it would replace the gene file or the report
// of the design.
std::optional<std::string> ExportClash(RunFile kind, const std::string& strOption, const std::string& strExportPath,
                                       const std::string& strGenePath, const std::string& strReportPath);

}  // namespace kestrel
