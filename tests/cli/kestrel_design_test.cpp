// Runs the built kestrel-design on small gene files made in a temporary folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "input/tab_fields.h"
#include "settings/parameter_validation.h"
#include "shards/sha256.h"
#include "tests/support/genes.h"
#include "tests/support/report_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/simd_choices.h"

namespace fs = std::filesystem;

namespace {

using kestrel::SplitTabs;
using kestrel::testing::RandomBases;
using kestrel::testing::ReadFile;
using kestrel::testing::WithoutClockLines;
using kestrel::testing::WriteFile;

// Set from the wait status in Run: the process's exit status when it ended by itself, else -1 (the
// child's own failure to start also ends in 127).
struct RunResult {
    int iExit = -1;
    // Standard output and error are read back from the files the child was redirected to, so they
    // hold all of the run's text, even when the run was stopped by a signal.
    int iSignal = 0;
    std::string strOut;
    std::string strErr;
};

// The signals that stop a run, with the exit status that says so.
struct StopSignal {
    int iSignal;
    int iExit;
    const char* pszName;
};
// Each exit status is 128 plus the signal's number (SIGINT 2 → 130, SIGTERM 15 → 143, SIGHUP 1 →
// 129). The interrupt test sends each signal, and the help test looks for each pair in the help's
// exit-status text.
constexpr StopSignal kStopSignals[] = {{SIGINT, 130, "SIGINT"}, {SIGTERM, 143, "SIGTERM"}, {SIGHUP, 129, "SIGHUP"}};

// Splits at '\n'. A last line without a newline is still kept, a final newline adds no empty line,
// and empty lines in between are kept. An empty string gives no lines.
std::vector<std::string> SplitLines(const std::string& str) {
    std::vector<std::string> vLines;
    std::istringstream in(str);
    for (std::string strLine; std::getline(in, strLine);) {
        // The report ends its lines in "\r\n"; dropping the '\r' lets report lines be compared
        // with plain strings such as "N Genes\t6".
        if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
        vLines.push_back(strLine);
    }
    return vLines;
}

// The lines strictly between two marker lines of a report.
std::vector<std::string> Section(const std::string& strReport, const std::string& strBegin, const std::string& strEnd) {
    std::vector<std::string> vSection;
    bool bInside = false;
    for (const std::string& strLine : SplitLines(strReport)) {
        // The end marker is checked before anything is kept, so it never enters the section. An
        // end marker before the begin marker gives an empty section. Without an end marker the
        // section runs to the report's last line.
        if (strLine == strEnd) break;
        if (bInside) vSection.push_back(strLine);
        // Set only after the push, so the begin marker itself is left out; every line after it is
        // kept until strEnd.
        bInside |= strLine == strBegin;
    }
    return vSection;
}

struct GeneText {
    std::string strName;
    std::string strSeq;
};

// Six genes: four unrelated, one a 7 % diverged copy of the first, one with a stretch of N.
std::vector<GeneText> CraftedGenes() {
    // A fixed seed. std::mt19937's output sequence is fixed by the C++ standard, so every run of
    // the tests gets the same genes, and report texts can be compared across runs.
    std::mt19937 rng(20260611);
    std::vector<GeneText> vGenes = {{"alpha", RandomBases(rng, 420)},
                                    {"beta", RandomBases(rng, 380)},
                                    {"gamma", RandomBases(rng, 450)},
                                    {"delta", RandomBases(rng, 300)}};
    std::string strCopy = vGenes[0].strSeq;
    // Each base is changed with a chance of about 7 in 100. The new base is one of the other
    // three: its index is the old one plus 1 to 3, modulo 4, so it never equals the old one.
    // Example: 'G' (index 2) with rng() % 3 == 2 gives (2 + 1 + 2) % 4 = 1, 'C'.
    for (char& c : strCopy)
        if (rng() % 100 < 7) c = "ACGT"[(std::string("ACGT").find(c) + 1 + rng() % 3) % 4];
    vGenes.push_back({"alphaCopy", strCopy});
    std::string strGap = RandomBases(rng, 360);
    // Overwrites 10 bases from index 150 in place, so epsilon stays 360 bases long. Every window
    // that covers those positions holds N.
    strGap.replace(150, 10, std::string(10, 'N'));
    vGenes.push_back({"epsilon", strGap});
    return vGenes;
}

// Builds a FASTA text. Each header holds the name, then a space and a description, so the first
// word is the gene's name. The sequence is cut into lines of 70 bases: alpha's 420 bases give 6
// full lines, and beta's 380 give 5 lines of 70 and one of 30.
std::string FastaText(const std::vector<GeneText>& vGenes) {
    std::string str;
    for (const GeneText& gene : vGenes) {
        str += ">" + gene.strName + " made for the tests\n";
        for (std::size_t i = 0; i < gene.strSeq.size(); i += 70) str += gene.strSeq.substr(i, 70) + "\n";
    }
    return str;
}

// A command line that the tool refuses: its exit status and a text of its message.
struct Refusal {
    // The arguments after the program name; Run puts the binary's path in front.
    std::vector<std::string> vArgs;
    int iExit;
    std::string strError;
    // The number of '\n' characters that standard error must hold. It is more than 1 when warnings
    // or a parser's own message come before the refusal.
    int nErrorLines = 1;
};

// How a run is started besides its arguments.
struct RunSetup {
    // A negative value sends no signal. The delay runs from the fork, not from when the tool
    // starts its work.
    int iSignalAfterMs = -1;  // sends iSignal after that many milliseconds
    int iSignal = SIGINT;
    // Empty keeps the test's own standard input.
    std::string strStdinPath;  // standard input from that file
    // Applied in the child as both soft and hard RLIMIT_FSIZE. RLIM_INFINITY leaves the limit as
    // inherited.
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

class KestrelDesignTest : public ::testing::Test {
protected:
    // Runs before each test. The work folder is new for each test fixture, and genes.fa in it is
    // written from m_genes.
    void SetUp() override {
        fs::create_directory(m_dir);
        WriteFile(GenePath(), FastaText(m_genes));
    }

    fs::path GenePath() const { return m_dir / "genes.fa"; }
    fs::path ReportPath() const { return m_dir / "genes.fa.out"; }
    std::string Report() const { return ReadFile(ReportPath()); }

    // Runs the tool in the work folder; its output goes to files outside that folder.
    RunResult Run(const std::vector<std::string>& vArgs, const RunSetup& setup = {}) const {
        // Fork and exec. The child changes into the work folder and sends its standard output and
        // error to files in the scratch root. Those files are outside m_dir, so WorkFiles never
        // sees them, and each run overwrites them. The parent waits for the child and then reads
        // them.
        const fs::path outPath = m_root / "stdout", errPath = m_root / "stderr";
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Any failed redirection ends the child with 127 before exec, through _Exit. _Exit
            // runs no atexit handlers and flushes no stdio buffers copied from the test process.
            if (::chdir(m_dir.c_str()) != 0 || !std::freopen(outPath.c_str(), "w", stdout) ||
                !std::freopen(errPath.c_str(), "w", stderr) ||
                (!setup.strStdinPath.empty() && !std::freopen(setup.strStdinPath.c_str(), "r", stdin)))
                std::_Exit(127);
            if (setup.fileSizeLimit != RLIM_INFINITY) {
                // With SIGXFSZ ignored, a write past the file size limit fails with EFBIG ("File
                // too large") instead of killing the tool. An ignored signal stays ignored across
                // execv, and the limit test expects that message.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            // argv[0] is the binary's path. execv takes char* const[], hence the casts; the
            // strings are not changed, and vArgs stays alive in the child until exec replaces it.
            std::vector<char*> vArgv = {const_cast<char*>(KESTREL_DESIGN_BIN)};
            for (const std::string& strArg : vArgs) vArgv.push_back(const_cast<char*>(strArg.c_str()));
            vArgv.push_back(nullptr);
            ::execv(KESTREL_DESIGN_BIN, vArgv.data());
            // Reached only when execv fails; 127 then marks a run that never started.
            std::_Exit(127);
        }
        // The signal is sent after a fixed sleep, whether or not the child has finished. If the
        // child has already exited, it is a zombie until waitpid reaps it, so its pid cannot
        // belong to another process yet.
        if (setup.iSignalAfterMs >= 0) {
            ::usleep(static_cast<useconds_t>(setup.iSignalAfterMs) * 1000);
            ::kill(pid, setup.iSignal);
        }
        int iStatus = 0;
        ::waitpid(pid, &iStatus, 0);
        // A normal exit gives {status, 0}; death by a signal gives {-1, signal}.
        return {WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1, WIFSIGNALED(iStatus) ? WTERMSIG(iStatus) : 0,
                ReadFile(outPath), ReadFile(errPath)};
    }

    // The run ends with the status, one message line holding strError and no file changed.
    void ExpectRefusal(const std::vector<std::string>& vArgs, int iExit, const std::string& strError,
                       const std::set<std::string>& filesBefore, int nErrorLines = 1) const {
        // Prints the arguments in any failure message below, because one test calls this for many
        // cases.
        SCOPED_TRACE(::testing::PrintToString(vArgs));
        const RunResult result = Run(vArgs);
        EXPECT_EQ(result.iExit, iExit);
        EXPECT_NE(result.strErr.find(strError), std::string::npos) << result.strErr;
        // Counts every '\n' in standard error, so extra warnings or a message split over lines
        // change the count.
        EXPECT_EQ(std::count(result.strErr.begin(), result.strErr.end(), '\n'), nErrorLines) << result.strErr;
        EXPECT_EQ(result.strOut, "");
        // Compares only the names in the work folder, not their contents. A refusal that changed
        // an existing file would pass here; the tests that need it compare contents themselves.
        EXPECT_EQ(WorkFiles(), filesBefore);
    }

    // Top-level names of the work folder only; it does not descend into subfolders. A symbolic
    // link counts by its own name.
    std::set<std::string> WorkFiles() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Declaration order matters: m_scratch is built first, m_root is taken from it, and m_dir from
    // m_root, because members are initialised in the order they are declared.
    kestrel::testing::ScratchDir m_scratch;
    const fs::path m_root = m_scratch.Path();
    const fs::path m_dir = m_root / "work";
    // Built again for each test. The fixed seed makes it the same each time.
    const std::vector<GeneText> m_genes = CraftedGenes();
};

TEST_F(KestrelDesignTest, FailuresNameTheirCauseAndWriteNothing) {
    // No '>' line at all, which gives the two-line message expected below.
    WriteFile(m_dir / "empty.fa", "just text, no gene\n");
    WriteFile(m_dir / "plain", "a file where a folder is expected\n");
    // The explicit length makes the string keep the bytes after the embedded NUL, which a
    // constructor from a plain C string would cut off there. The NUL lies on the file's second
    // line.
    WriteFile(m_dir / "binary.fa", std::string(">a\nAC\0GT\n", 10));
    // Exit status 1 marks a file that cannot be read, or an output that cannot be written; 2 marks
    // a command line that breaks the option rules.
    const Refusal cases[] = {
        {{"missing.fa"}, 1, "missing.fa"},
        {{"empty.fa"},
         1,
         "kestrel-design: empty.fa: No Valid Gene File Loaded.\n"
         "kestrel-design: no line of empty.fa starts with '>', which begins each gene\n",
         2},
        {{"binary.fa"}, 1, "kestrel-design: binary.fa: not a text gene file (a NUL byte on line 2)\n"},
        {{}, 2, "missing the gene file"},
        {{"--probe-length", "7", "genes.fa"}, 2, "--probe-length 7: Please enter an integer between 8 and 128.\n"},
        {{"--probe-length", "99999999999", "genes.fa"},
         2,
         "--probe-length 99999999999: Please enter an integer between 8 and 128.\n"},
        {{"--max-contig-match=9", "genes.fa"},
         2,
         "--max-contig-match 9: Please enter an integer between 10 and 128.\n"},
        {{"--max-similarity", "85.5", "genes.fa"},
         2,
         "--max-similarity 85.5: Please enter an integer between 20 and 99.\n"},
        {{"--gc-min", "-5", "genes.fa"}, 2, "--gc-min -5: Please enter an integer between 0 and 100.\n"},
        {{"--min-free-energy", "x", "genes.fa"},
         2,
         "--min-free-energy x: Please enter a number between -1000 and 0.\n"},
        {{"--tm-from", "x", "genes.fa"}, 2, "--tm-from x: Please enter a number.\n"},
        {{"--tm-range", "100.5", "genes.fa"}, 2, "--tm-range 100.5: Please enter a number between 0 and 100.\n"},
        {{"--probes-per-target", "0", "genes.fa"},
         2,
         "--probes-per-target 0: Please enter an integer between 1 and 1000000.\n"},
        {{"--sequences", "2-x", "genes.fa"},
         2,
         "--sequences TO x: Please enter an integer between 0 and 2147483647.\n"},
        {{"--sequences", "1-4294967295", "genes.fa"},
         2,
         "--sequences TO 4294967295: Please enter an integer between 0 and 2147483647.\n"},
        {{"--score-good", "1.5", "genes.fa"}, 2, "--score-good 1.5: Please enter a number between 0 and 1.\n"},
        {{"--weight-distance", "-1", "genes.fa"}, 2, "--weight-distance -1: Please enter a number of at least 0.\n"},
        // A broken rule: its two sides with their values, then the dialog's text.
        {{"--gc-min", "90", "--gc-max", "10", "genes.fa"},
         2,
         "--gc-min 90 must not be above --gc-max 10. Invalid settings. Please change values or press Cancel\n"},
        {{"--sequences", "5-3", "genes.fa"},
         2,
         "--sequences FROM 5 must not be above --sequences TO 3. Invalid settings. Please change values or press "
         "Cancel\n"},
        // The Fair level is shown from Settings options: they are named with their values.
        {{"--max-contig-match", "12", "--contig-match-best", "9", "genes.fa"},
         2,
         "contig-match-fair 12 (from --max-contig-match 12) must be above --contig-match-good 12. Invalid settings. "
         "Please change values or press Cancel.\n"},
        {{"--contig-match-good", "15", "genes.fa"},
         2,
         "contig-match-fair 15 (from --max-contig-match 15) must be above --contig-match-good 15."},
        {{"--max-probe-similarity", "0", "--distance-good", "10", "--distance-best", "20", "genes.fa"},
         2,
         "distance-fair 50 (from --probe-length 50 and --max-probe-similarity 0) must be below --distance-good 10."},
        {{"--distance-good", "60", "--distance-best", "60", "genes.fa"},
         2,
         "--distance-good 60 must be below --distance-best 60."},
        {{"--contig-match-best", "0", "genes.fa"}, 2, "--contig-match-best 0 must be above 0."},
        {{"--score-good", "1", "genes.fa"}, 2, "--score-good 1 must be below score-best 1."},
        {{"--tm-range", "5", "--tm-from", "80", "genes.fa"}, 2, "--tm-from: cannot be combined with --tm-range"},
        {{"--rank", "best", "genes.fa"}, 2, "--rank best: Please enter combined or sort.\n"},
        {{"--sort-order", "similarity,similarity,free-energy", "genes.fa"},
         2,
         "--sort-order similarity,similarity,free-energy:"},
        {{"--sequences", "5", "genes.fa"}, 2, "--sequences 5: Please enter FROM-TO, for example 2-5.\n"},
        {{"--threads", "many", "genes.fa"}, 2, "--threads many: Please enter an integer between 0 and 1024.\n"},
        {{"--colour", "genes.fa"}, 2, "--colour: unknown option"},
        {{"--probe-length"}, 2, "--probe-length: missing value"},
        {{"--output", "plain/genes.out", "genes.fa"}, 1, "plain/genes.out"},
        {{"--fasta", "plain/probes.fa", "genes.fa"}, 1, "plain/probes.fa"},
        {{"--candidates", "nowhere/c.tsv", "genes.fa"}, 1, "nowhere/c.tsv"},
        {{"--shard", "0/3", "--shard-output", "s.shard", "genes.fa"},
         2,
         "--shard 0/3: Please enter K/N with 1 <= K <= N"},
        {{"--shard", "4/3", "--shard-output", "s.shard", "genes.fa"}, 2, "--shard 4/3: Please enter K/N"},
        {{"--shard", "2", "--shard-output", "s.shard", "genes.fa"}, 2, "--shard 2: Please enter K/N"},
        {{"--shard", "1/2", "genes.fa"}, 2, "--shard: missing --shard-output PART"},
        {{"--shard-output", "s.shard", "genes.fa"}, 2, "--shard-output: needs --shard K/N"},
        {{"--shard", "1/2", "--shard-output", "s.shard", "--fasta", "p.fa", "genes.fa"},
         2,
         "--fasta: a shard writes no report; give it to --merge"},
        {{"--shard", "1/2", "--shard-output", "s.shard", "--html", "p.html", "genes.fa"},
         2,
         "--html: a shard writes no report; give it to --merge"},
        {{"--merge", "--shard", "1/2", "--shard-output", "s.shard", "genes.fa"},
         2,
         "--merge: cannot be combined with --shard"},
        {{"--shard", "1/2", "--shard-output", "plain/s.shard", "genes.fa"}, 1, "cannot create plain/s.shard"},
    };
    // Taken once, after the helper files are written. Every case must leave the same names, so no
    // refusal may leave a partial or empty output behind.
    const std::set<std::string> before = WorkFiles();
    for (const Refusal& c : cases) ExpectRefusal(c.vArgs, c.iExit, c.strError, before, c.nErrorLines);
}

// setenv changes the test process's environment. The forked child inherits it, and the tool reads
// KESTREL_SIMD from it.
TEST_F(KestrelDesignTest, RefusesASimdPathThatIsNone) {
    const std::set<std::string> before = WorkFiles();
    ::setenv("KESTREL_SIMD", "avx3", 1);
    ExpectRefusal({"genes.fa"}, 2,
                  std::string("kestrel-design: KESTREL_SIMD=avx3 names no SIMD path; the choices are ") +
                      kestrel::testing::kSimdChoices + "\n",
                  before);
    ::setenv("KESTREL_SIMD", "scalar", 1);
    // The name "scalar" must be accepted, and the run must succeed with it.
    const RunResult result = Run({"--quiet", "genes.fa"});
    ::unsetenv("KESTREL_SIMD");
    EXPECT_EQ(result.iExit, 0) << result.strErr;
}

TEST_F(KestrelDesignTest, RefusesOutputsThatAreTheGeneFileOrEachOther) {
    // A relative symbolic link: "genes.fa" is resolved from the link's own folder, so link.fa
    // names the gene file.
    fs::create_symlink("genes.fa", m_dir / "link.fa");
    fs::create_directory(m_dir / "sub");
    const std::string strGenes = ReadFile(GenePath());
    struct Case {
        std::vector<std::string> vArgs;
        // Each output is compared with the gene file and with the other outputs by the file it
        // reaches, not by its spelling: "./", "sub/..", a link and an absolute path all name
        // genes.fa.
        std::string strError;
    } const cases[] = {
        {{"--output", "genes.fa", "genes.fa"}, "--output genes.fa is the gene file genes.fa"},
        {{"--fasta", "./genes.fa", "genes.fa"}, "--fasta ./genes.fa is the gene file genes.fa"},
        {{"--candidates", "sub/../genes.fa", "genes.fa"}, "--candidates sub/../genes.fa is the gene file genes.fa"},
        {{"--output", "link.fa", "genes.fa"}, "--output link.fa is the gene file genes.fa"},
        {{"--fasta", "genes.fa", "link.fa"}, "--fasta genes.fa is the gene file link.fa"},
        {{"--fasta", (m_dir / "genes.fa").string(), "genes.fa"}, "is the gene file genes.fa"},
        {{"--fasta", "p.fa", "--candidates", "./p.fa", "genes.fa"},
         "--candidates ./p.fa is the same file as --fasta p.fa"},
        {{"--output", "r.out", "--fasta", "r.out", "genes.fa"}, "--fasta r.out is the same file as --output r.out"},
        {{"--fasta", "genes.fa.out", "genes.fa"}, "--fasta genes.fa.out is the same file as the report genes.fa.out"},
        {{"--gene-summary", "./genes.fa", "genes.fa"}, "--gene-summary ./genes.fa is the gene file genes.fa"},
        {{"--html", "g.tsv", "--gene-summary", "g.tsv", "genes.fa"},
         "--html g.tsv is the same file as --gene-summary g.tsv"},
        {{"--shard", "1/2", "--shard-output", "link.fa", "genes.fa"},
         "--shard-output link.fa is the gene file genes.fa"},
        {{"--merge", "--output", "./a.shard", "genes.fa", "a.shard", "b.shard"},
         "--output ./a.shard is the shard file a.shard"},
    };
    const std::set<std::string> before = WorkFiles();
    // Every case uses exit status 2, because these are refused from the command line before any
    // output is opened.
    for (const Case& c : cases) ExpectRefusal(c.vArgs, 2, c.strError, before);
    // The bytes of the gene file must be the same as before the refused runs.
    EXPECT_EQ(ReadFile(GenePath()), strGenes);
}

TEST_F(KestrelDesignTest, GzipCopyGivesTheSameReport) {
    const std::string strExample = std::string(KESTREL_SOURCE_DIR) + "/examples/genes.fa";
    fs::copy_file(strExample, m_dir / "example.fa");
    // The gzip copy is written into the work folder from the example file. A non-zero result from
    // the shell fails the test at once.
    ASSERT_EQ(std::system(("gzip -c " + strExample + " > " + (m_dir / "example.fa.gz").string()).c_str()), 0);
    ASSERT_EQ(Run({"--quiet", "example.fa"}).iExit, 0);
    const RunResult result = Run({"--quiet", "example.fa.gz"});
    ASSERT_EQ(result.iExit, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "");
    std::string strPlain = kestrel::testing::WithoutClockLines(ReadFile(m_dir / "example.fa.out"));
    const std::string strGzip = kestrel::testing::WithoutClockLines(ReadFile(m_dir / "example.fa.gz.out"));
    // Report lines end in "\r\n". The only line that may differ is the input file's name, so the
    // plain report's line is rewritten to the .gz name before the two reports are compared in
    // full.
    const std::string strInputLine = "Input file name\texample.fa\r\n";
    ASSERT_NE(strPlain.find(strInputLine), std::string::npos);
    strPlain.replace(strPlain.find(strInputLine), strInputLine.size(), "Input file name\texample.fa.gz\r\n");
    EXPECT_EQ(strGzip, strPlain);
}

TEST_F(KestrelDesignTest, WarningsReachStandardErrorEvenWhenQuiet) {
    // A seventh gene again named alpha, with 6 bases: 'R' and 'Y' are not A, C, G, T or N, the
    // name repeats the first gene's, and 6 is below the probe length of 50. That gives exactly the
    // three warnings below.
    WriteFile(m_dir / "odd.fa", FastaText(m_genes) + ">alpha\nACGTRY\n");
    const RunResult result = Run({"--quiet", "odd.fa"});
    EXPECT_EQ(result.iExit, 0);
    // --quiet silences standard output only; warnings still go to standard error.
    EXPECT_EQ(result.strOut, "");
    const std::vector<std::string> vLines = SplitLines(result.strErr);
    ASSERT_EQ(vLines.size(), 3u) << result.strErr;
    EXPECT_TRUE(vLines[0].starts_with("kestrel-design: warning: odd.fa, line ")) << vLines[0];
    EXPECT_TRUE(vLines[0].ends_with(": 2 sequence characters other than A, C, G, T and N (first 'R'), read as N"));
    EXPECT_TRUE(
        vLines[1].ends_with("1 gene named like an earlier one (first \"alpha\", as on line 1): the report "
                            "cannot tell their probes apart"));
    EXPECT_TRUE(vLines[2].ends_with("1 gene shorter than the probe length 50, so without probes"));
}

TEST_F(KestrelDesignTest, FailedRunLeavesTheOlderReportAsItWas) {
    WriteFile(ReportPath(), "an older report\r\n");
    WriteFile(m_dir / "plain", "not a folder\n");
    const std::set<std::string> before = WorkFiles();

    // The FASTA cannot be created because "plain" is a file, so the run fails after the report
    // would be due.
    const RunResult result = Run({"--fasta", "plain/probes.fa", "genes.fa"});

    EXPECT_EQ(result.iExit, 1);
    // The older report, with its CRLF, must stay byte for byte, so nothing may be written into
    // genes.fa.out before every output can be written.
    EXPECT_EQ(Report(), "an older report\r\n");
    EXPECT_EQ(WorkFiles(), before);
}

TEST_F(KestrelDesignTest, InterruptedRunSaysSoAndLeavesNoPartialFile) {
    // 40 genes of 2000 bases, so that the design is most likely still running when the signal
    // comes after 300 ms. If it finishes first, the exit status check fails with the message
    // below.
    std::mt19937 rng(3);
    std::string strGenes;
    for (int g = 0; g < 40; ++g) {
        strGenes += ">big" + std::to_string(g) + "\n";
        strGenes += RandomBases(rng, 2000) + "\n";
    }
    WriteFile(m_dir / "big.fa", strGenes);
    WriteFile(m_dir / "big.fa.out", "an older report\r\n");
    const std::set<std::string> before = WorkFiles();

    // One run per signal. Each run must leave the older report and the set of names exactly as
    // they were: no half-written FASTA, candidate table or report.
    for (const auto& [iSignal, iExit, pszName] : kStopSignals) {
        SCOPED_TRACE(pszName);
        RunSetup interrupted;
        interrupted.iSignalAfterMs = 300;
        interrupted.iSignal = iSignal;
        const RunResult result = Run({"--fasta", "probes.fa", "--candidates", "c.tsv", "big.fa"}, interrupted);
        EXPECT_EQ(result.iExit, iExit) << "the design ended before the signal";
        EXPECT_EQ(result.strErr, "kestrel-design: interrupted; nothing was written\n");
        EXPECT_EQ(ReadFile(m_dir / "big.fa.out"), "an older report\r\n");
        EXPECT_EQ(WorkFiles(), before);
    }
}

TEST_F(KestrelDesignTest, FileSizeLimitFailsTheRunAndKeepsTheOlderOutputs) {
    WriteFile(ReportPath(), "an older report\r\n");
    WriteFile(m_dir / "probes.fa", "older probes\n");
    const std::set<std::string> before = WorkFiles();
    RunSetup limited;
    // 1000 bytes: writing the report fails first, and the message carries EFBIG's text, "File too
    // large", because SIGXFSZ is ignored in the child.
    limited.fileSizeLimit = 1000;
    const RunResult result = Run({"--fasta", "probes.fa", "genes.fa"}, limited);
    EXPECT_EQ(result.iExit, 1);
    EXPECT_EQ(result.strErr, "kestrel-design: Report not written: cannot write genes.fa.out: File too large\n");
    EXPECT_EQ(result.strOut, "");
    EXPECT_EQ(Report(), "an older report\r\n");
    // The older probes.fa also stays as it was, although it is a different output from the one
    // that failed.
    EXPECT_EQ(ReadFile(m_dir / "probes.fa"), "older probes\n");
    EXPECT_EQ(WorkFiles(), before);
}

// "-" reads the genes from standard input and writes a table to standard output; the completion
// line then goes to standard error.
TEST_F(KestrelDesignTest, DashIsStandardInputAndOutput) {
    // A reference run on the plain file: its report (without clock lines), FASTA and gene summary
    // are what the runs from standard input must reproduce.
    ASSERT_EQ(Run({"--fasta", "probes.fa", "--gene-summary", "genes.tsv", "--quiet", "genes.fa"}).iExit, 0);
    const std::string strReport = WithoutClockLines(Report());
    // The gzip copy goes to the scratch root, outside the work folder, so it does not change
    // WorkFiles. It then reaches the tool only through standard input.
    ASSERT_EQ(std::system(("gzip -c " + GenePath().string() + " > " + (m_root / "genes.fa.gz").string()).c_str()), 0);
    for (const fs::path& input : {GenePath(), m_root / "genes.fa.gz"}) {
        SCOPED_TRACE(input.string());
        RunSetup piped;
        piped.strStdinPath = input.string();
        // The gene file is "-" and the FASTA is "-". Standard output holds only the FASTA, so the
        // completion line has to go to standard error.
        const RunResult fasta = Run({"--fasta", "-", "--output", "r.out", "-"}, piped);
        ASSERT_EQ(fasta.iExit, 0) << fasta.strErr;
        EXPECT_EQ(fasta.strOut, ReadFile(m_dir / "probes.fa"));
        EXPECT_TRUE(fasta.strErr.starts_with("Probes designed. Report: r.out\n")) << fasta.strErr;
        std::string strFromStdin = WithoutClockLines(ReadFile(m_dir / "r.out"));
        const std::string strInputLine = "Input file name\t-\r\n";
        ASSERT_NE(strFromStdin.find(strInputLine), std::string::npos);
        // The report names its input "-"; that line is rewritten to genes.fa, and the rest must
        // equal the reference report.
        strFromStdin.replace(strFromStdin.find(strInputLine), strInputLine.size(), "Input file name\tgenes.fa\r\n");
        EXPECT_EQ(strFromStdin, strReport);
    }
    const RunResult summary = Run({"--quiet", "--gene-summary", "-", "genes.fa"});
    EXPECT_EQ(summary.strOut, ReadFile(m_dir / "genes.tsv"));
    // "-" as an output must write to standard output, never to a file named "-".
    EXPECT_FALSE(fs::exists(m_dir / "-"));

    const std::set<std::string> before = WorkFiles();
    // Without --output there is no gene file name to put the default report next to, so this is
    // refused.
    ExpectRefusal({"-"}, 2, "kestrel-design: --output: needed when the genes come from standard input (-)\n", before);
    ExpectRefusal({"--output", "-", "genes.fa"}, 2, "--output: writes a file; - (standard output) is for --fasta",
                  before);
    // --antisense needs --fasta or --bed to have an effect, so without either it is refused.
    ExpectRefusal({"--antisense", "genes.fa"}, 2, "kestrel-design: --antisense: needs --fasta PATH or --bed PATH\n",
                  before);
}

// A link named as /dev/stdout is (to this process's descriptor 1) writes to standard output; a
// report behind a link lands on the link's target and the link stays.
TEST_F(KestrelDesignTest, OutputsFollowLinksAndWriteIntoDescriptors) {
    // Reference run: the FASTA and the report that the run through the links must give.
    ASSERT_EQ(Run({"--quiet", "--fasta", "probes.fa", "genes.fa"}).iExit, 0);
    const std::string strReport = WithoutClockLines(Report());
    fs::create_directory(m_root / "reports");
    WriteFile(m_root / "reports" / "r.out", "older");
    fs::create_symlink("../reports/r.out", m_dir / "r.link");
    // /proc/self resolves in the process that opens it, so the tool writing to "stdout" writes to
    // its own descriptor 1, the file that Run redirected it to.
    fs::create_symlink("/proc/self/fd/1", m_dir / "stdout");

    const RunResult result = Run({"--quiet", "--output", "r.link", "--fasta", "stdout", "genes.fa"});
    ASSERT_EQ(result.iExit, 0) << result.strErr;
    EXPECT_EQ(result.strOut, ReadFile(m_dir / "probes.fa"));
    // The link is left in place, and its target r.out in the reports folder gets the new report in
    // place of "older".
    EXPECT_EQ(fs::read_symlink(m_dir / "r.link"), "../reports/r.out");
    EXPECT_EQ(WithoutClockLines(ReadFile(m_root / "reports" / "r.out")), strReport);
    // symlink_status does not follow the link, so this checks that the link itself was not
    // replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_dir / "stdout")));
}

TEST_F(KestrelDesignTest, OptionsReachTheReportsParameters) {
    // The line of the input file name, which does not depend on the options.
    const std::string strInput = "Input file name\tgenes.fa";
    struct Case {
        std::vector<std::string> vArgs;
        std::vector<std::string> vParameters;
    } cases[] = {
        {{},
         {"Probe length\t50", strInput, "Design probes for all sequences",
          "Maximum contiguous match to non-Target sequences\t15", "Maximum similarity to non-Tagget sequences (%)\t85",
          "Minimum free energy\t-30.00", "Contiguous match for self binding\t8",
          "Maximum percentage of a single base\t50", "Percentage of GC content\tfrom\t20\tto\t80"}},
        {{"--probe-length", "40", "--sequences", "2-3", "--max-contig-match", "20", "--max-similarity", "70",
          "--min-free-energy", "-25.5", "--self-binding", "6", "--max-single-base", "45", "--gc-min", "29", "--gc-max",
          "70"},
         {"Probe length\t40", strInput, "Design probes for sequences\tfrom\t2\tto\t3",
          "Maximum contiguous match to non-Target sequences\t20", "Maximum similarity to non-Tagget sequences (%)\t70",
          "Minimum free energy\t-25.50", "Contiguous match for self binding\t6",
          "Maximum percentage of a single base\t45", "Percentage of GC content\tfrom\t28\tto\t70"}},
    };
    // One run per case. The report's "Begin Parameters" section must hold exactly these lines, in
    // order; Report() keeps the CRLF, and SplitLines drops the '\r'.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.vArgs));
        std::vector<std::string> vArgs = c.vArgs;
        vArgs.push_back("genes.fa");
        const RunResult result = Run(vArgs);
        ASSERT_EQ(result.iExit, 0) << result.strErr;
        EXPECT_EQ(Section(Report(), "Begin Parameters", "End Parameters"), c.vParameters);
    }
}

// Each case gives the genes with probes and the "Genes Without Probes" section. Genes outside the
// range must show up among those without probes, after the section's "Name" header line.
TEST_F(KestrelDesignTest, SequenceRangeLimitsTheTargets) {
    struct Case {
        const char* pszRange;
        std::set<std::string> withProbes;
        std::vector<std::string> vWithout;
    } cases[] = {
        {"2-3", {"beta", "gamma"}, {"Name", "alpha", "delta", "alphaCopy", "epsilon"}},
        // The largest range the box takes: every gene from the second on.
        {"2-2147483647", {"beta", "gamma", "delta", "alphaCopy", "epsilon"}, {"Name", "alpha"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszRange);
        ASSERT_EQ(Run({"--sequences", c.pszRange, "genes.fa"}).iExit, 0);
        const std::string strReport = Report();
        std::set<std::string> withProbes;
        // The header line of the probe table is the begin marker, so the section holds only probe
        // rows. Column 0 is the gene.
        for (const std::string& strRow : Section(strReport,
                                                 "GeneID\tStart\tLength\tMax Similarity Appr\tFree Energy Appr\t"
                                                 "Avg Dev from Center of Mismatches\tGC%\tTm\tMax Cont Match\tSequence",
                                                 "End Unique Probes"))
            withProbes.insert(SplitTabs(strRow)[0]);
        EXPECT_EQ(withProbes, c.withProbes);
        EXPECT_EQ(Section(strReport, "Begin Genes Without Probes", "End Genes Without Probes"), c.vWithout);
        // The expected parameter line is built from the text after '-' in the range, e.g. "2-3"
        // gives "from\t2\tto\t3".
        EXPECT_NE(strReport.find("Design probes for sequences\tfrom\t2\tto\t" +
                                 std::string(std::strchr(c.pszRange, '-') + 1)),
                  std::string::npos);
    }
}

TEST_F(KestrelDesignTest, ThreadCountChangesNoOutput) {
    // The outputs of the 1-thread and 3-thread runs: the report without clock lines, the FASTA and
    // the candidate table, compared as whole maps.
    std::map<std::string, std::string> outputs[2];
    const char* threadCounts[] = {"1", "3"};
    for (int i = 0; i < 2; ++i) {
        const RunResult result =
            Run({"--threads", threadCounts[i], "--fasta", "p.fa", "--candidates", "c.tsv", "genes.fa"});
        ASSERT_EQ(result.iExit, 0) << result.strErr;
        outputs[i] = {{"report", WithoutClockLines(Report())},
                      {"fasta", ReadFile(m_dir / "p.fa")},
                      {"candidates", ReadFile(m_dir / "c.tsv")}};
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

// The report's probe rows: gene, 1-based start, similarity, free energy, GC %, sequence.
struct ReportRow {
    // Columns of the probe table, by the header used in SequenceRangeLimitsTheTargets: 0 gene, 1
    // start, 3 similarity, 4 free energy, 6 GC%, 8 max contiguous match, 9 sequence.
    std::string strGene;
    int iStart;
    std::string strSimilarity, strFreeEnergy, strGc, strContig, strSequence;
};

std::vector<ReportRow> ReportRows(const std::string& strReport) {
    std::vector<ReportRow> vRows;
    const std::vector<std::string> vSection = Section(strReport, "Begin Unique Probes", "End Unique Probes");
    // Starts at 1 because the section's first line is the column header. Each row must have at
    // least 10 fields, and stoi throws on a start that is not a number.
    for (std::size_t i = 1; i < vSection.size(); ++i) {
        const std::vector<std::string> f = SplitTabs(vSection[i]);
        vRows.push_back({f[0], std::stoi(f[1]), f[3], f[4], f[6], f[8], f[9]});
    }
    return vRows;
}

// Two decimals, as the report prints free energy: -25.5 gives "-25.50". snprintf rounds the binary
// value of d.
std::string Fixed2(double d) {
    char sz[32];
    std::snprintf(sz, sizeof sz, "%.2f", d);
    return sz;
}

// Reverses and swaps A↔T and C↔G for upper-case bases only; any other character, such as N, is
// kept as it is. "ACGN" gives "NCGT".
std::string ReverseComplement(const std::string& str) {
    std::string strRc;
    for (auto it = str.rbegin(); it != str.rend(); ++it)
        strRc += *it == 'A' ? 'T' : *it == 'T' ? 'A' : *it == 'G' ? 'C' : *it == 'C' ? 'G' : *it;
    return strRc;
}

TEST_F(KestrelDesignTest, FastaHoldsTheReportsProbesOnTheChosenStrand) {
    for (const bool bAntisense : {false, true}) {
        SCOPED_TRACE(bAntisense ? "antisense" : "sense");
        std::vector<std::string> vArgs{"--fasta", "probes.fa", "genes.fa"};
        if (bAntisense) vArgs.insert(vArgs.begin(), "--antisense");
        ASSERT_EQ(Run(vArgs).iExit, 0);
        const std::vector<ReportRow> vRows = ReportRows(Report());
        const std::vector<std::string> vFasta = SplitLines(ReadFile(m_dir / "probes.fa"));
        ASSERT_FALSE(vRows.empty());
        // Each probe takes two FASTA lines, a header and a one-line sequence, and the FASTA
        // follows the report's rows in order.
        ASSERT_EQ(vFasta.size(), 2 * vRows.size());
        for (std::size_t i = 0; i < vRows.size(); ++i) {
            const ReportRow& row = vRows[i];
            SCOPED_TRACE(vFasta[2 * i]);
            // The header starts with >GENE_START, where START is the report's 1-based start. GC
            // and similarity must carry the report's own text, and the header ends with the
            // strand.
            EXPECT_TRUE(vFasta[2 * i].starts_with(">" + row.strGene + "_" + std::to_string(row.iStart) + " Tm="));
            EXPECT_NE(vFasta[2 * i].find(" GC=" + row.strGc + "% similarity=" + row.strSimilarity), std::string::npos);
            EXPECT_TRUE(vFasta[2 * i].ends_with(bAntisense ? " strand=antisense" : " strand=sense"));
            // With --antisense the FASTA holds the reverse complement, while the report keeps the
            // gene's strand.
            EXPECT_EQ(vFasta[2 * i + 1], bAntisense ? ReverseComplement(row.strSequence) : row.strSequence);
        }
    }
}

TEST_F(KestrelDesignTest, GeneSummaryAddsUpAndCountsTheReportsRows) {
    // A probe length of 40, so the window count below uses 40.
    ASSERT_EQ(Run({"--gene-summary", "genes.tsv", "--probe-length", "40", "genes.fa"}).iExit, 0);
    std::map<std::string, int> nRows;
    for (const ReportRow& row : ReportRows(Report())) ++nRows[row.strGene];
    const std::vector<std::string> vLines = SplitLines(ReadFile(m_dir / "genes.tsv"));
    ASSERT_GT(vLines.size(), 1u);
    EXPECT_EQ(vLines[0],
              "gene\tlength\twindows\tsingle_base\tgc_content\tn_base\tbase_run\trepeated_word\tthree_prime\t"
              "contig_match\tsimilarity\tfree_energy\ttm_window\ttoo_close\tover_limit\tselected");
    for (std::size_t i = 1; i < vLines.size(); ++i) {
        SCOPED_TRACE(vLines[i]);
        const std::vector<std::string> f = SplitTabs(vLines[i]);
        ASSERT_EQ(f.size(), 16u);
        // windows = max(length − 40 + 1, 0). delta's 300 bases give 261 windows; a gene shorter
        // than 40 has 0.
        EXPECT_EQ(std::stoi(f[2]), std::max(std::stoi(f[1]) - 40 + 1, 0));
        int nSum = 0;
        // The columns from single_base to selected must add up to windows, so each window is
        // counted in exactly one of them.
        for (std::size_t k = 3; k < f.size(); ++k) nSum += std::stoi(f[k]);
        EXPECT_EQ(nSum, std::stoi(f[2]));
        // selected must equal that gene's number of rows in the report's probe table.
        EXPECT_EQ(std::stoi(f.back()), nRows[f[0]]);
    }
}

// A fixed Tm range that takes every probe of some genes: the report's counts and its list of
// genes without probes, the gene summary and the HTML page all follow the rows.
TEST_F(KestrelDesignTest, FixedTmRangeCountsOnlyTheGenesThatKeepProbes) {
    // A reference run that writes only the candidate table, to find each gene's highest candidate
    // Tm.
    ASSERT_EQ(Run({"--quiet", "--candidates", "c.tsv", "genes.fa"}).iExit, 0);
    std::map<std::string, double> highestTm;
    const std::vector<std::string> vCandidates = SplitLines(ReadFile(m_dir / "c.tsv"));
    for (std::size_t i = 1; i < vCandidates.size(); ++i) {
        const std::vector<std::string> f = SplitTabs(vCandidates[i]);
        // Column 8 of the candidate table is tm. A gene without any candidate never enters the
        // map.
        highestTm[f[0]] = std::max(highestTm[f[0]], std::stod(f[8]));
    }
    std::vector<double> vHighest;
    for (const auto& [strGene, dTm] : highestTm) vHighest.push_back(dTm);
    std::sort(vHighest.begin(), vHighest.end());
    ASSERT_GE(vHighest.size(), 3u);
    // From between the second and the third lowest highest Tm: two genes lose every probe.
    const std::string strFrom = std::to_string((vHighest[1] + vHighest[2]) / 2);

    const RunResult result = Run(
        {"--quiet", "--tm-from", strFrom, "--tm-to", "200", "--gene-summary", "g.tsv", "--html", "h.html", "genes.fa"});
    ASSERT_EQ(result.iExit, 0) << result.strErr;
    std::set<std::string> withRows;
    for (const ReportRow& row : ReportRows(Report())) withRows.insert(row.strGene);
    // Genes with rows = all genes − the two that lose every probe − those without any candidate.
    // With 6 genes of which 5 have candidates: 6 − 2 − 1 = 3.
    ASSERT_EQ(withRows.size(), m_genes.size() - 2 - (m_genes.size() - highestTm.size()));
    // The section's first line is its "Name" header; then every gene without rows, in file order.
    std::vector<std::string> vExpectWithout = {"Name"};
    for (const GeneText& gene : m_genes)
        if (!withRows.contains(gene.strName)) vExpectWithout.push_back(gene.strName);
    const std::vector<std::string> vSummary = Section(Report(), "Begin Summary", "End Summary");
    const std::string strWith = std::to_string(withRows.size());
    EXPECT_EQ(vSummary.at(2), "N Genes with Unique Probes\t" + strWith);
    EXPECT_EQ(vSummary.at(3), "N Genes with Probes\t" + strWith);
    EXPECT_EQ(Section(Report(), "Begin Genes Without Probes", "End Genes Without Probes"), vExpectWithout);
    const std::vector<std::string> vGeneSummary = SplitLines(ReadFile(m_dir / "g.tsv"));
    for (std::size_t i = 1; i < vGeneSummary.size(); ++i) {
        const std::vector<std::string> f = SplitTabs(vGeneSummary[i]);
        // The gene summary's last column, selected, must be non-zero exactly for the genes with
        // rows.
        EXPECT_EQ(f.back() != "0", withRows.contains(f[0])) << vGeneSummary[i];
    }
    // The page's count leaves out the "Name" header line.
    EXPECT_NE(ReadFile(m_dir / "h.html")
                  .find("only genes without probes (" + std::to_string(vExpectWithout.size() - 1) + ")"),
              std::string::npos);
}

TEST_F(KestrelDesignTest, CandidateTableHoldsEverySearchRecordInFull) {
    // The default probe length of 50, which the checks below use.
    ASSERT_EQ(Run({"--candidates", "candidates.tsv", "genes.fa"}).iExit, 0);
    const std::vector<std::string> vLines = SplitLines(ReadFile(m_dir / "candidates.tsv"));
    ASSERT_GT(vLines.size(), 1u);
    EXPECT_EQ(vLines[0],
              "gene\tstart\tclosest_non_target\tdistance\tsimilarity\tfree_energy\tavg_deviation\tcontig_match\ttm\t"
              "gc_percent\tsequence");
    std::map<std::string, std::string> geneSeqs;
    for (const GeneText& gene : m_genes) geneSeqs[gene.strName] = gene.strSeq;

    std::map<std::pair<std::string, int>, std::vector<std::string>> byProbe;
    for (std::size_t i = 1; i < vLines.size(); ++i) {
        SCOPED_TRACE(vLines[i]);
        const std::vector<std::string> f = SplitTabs(vLines[i]);
        ASSERT_EQ(f.size(), 11u);
        const int iStart = std::stoi(f[1]);
        const std::string& strSeq = f[10];
        ASSERT_EQ(strSeq.size(), 50u);
        // The start is 1-based, so the window starts at index iStart − 1 of the gene's bases.
        EXPECT_EQ(geneSeqs.at(f[0]).substr(iStart - 1, 50), strSeq);
        // The closest non-target must be another gene of the same file.
        EXPECT_TRUE(geneSeqs.count(f[2]) && f[2] != f[0]);
        // Reals are written to round trip: similarity is exactly (L - distance) / L.
        EXPECT_EQ(std::strtod(f[4].c_str(), nullptr), (50 - std::stoi(f[3])) / 50.0);
        const auto nGc = std::count_if(strSeq.begin(), strSeq.end(), [](char c) { return c == 'G' || c == 'C'; });
        // 23 G or C bases give 46.
        EXPECT_EQ(std::strtod(f[9].c_str(), nullptr), nGc * 100.0 / 50);
        byProbe[{f[0], iStart}] = f;
    }
    // The table comes before the Tm step and the selection: every reported probe is in it.
    const std::vector<ReportRow> vRows = ReportRows(Report());
    ASSERT_FALSE(vRows.empty());
    // The table holds candidates before the Tm step and the selection, so it has more rows than
    // the report.
    EXPECT_GT(byProbe.size(), vRows.size());
    for (const ReportRow& row : vRows) {
        SCOPED_TRACE(row.strGene + " " + std::to_string(row.iStart));
        const auto it = byProbe.find({row.strGene, row.iStart});
        ASSERT_NE(it, byProbe.end());
        // The report prints free energy with two decimals, so the table's full value is rounded
        // the same way before the comparison.
        EXPECT_EQ(Fixed2(std::strtod(it->second[5].c_str(), nullptr)), row.strFreeEnergy);
        EXPECT_EQ(it->second[7], row.strContig);
    }
}

// The rows of a table with a header line, by the value of their first column, as column name to
// value.
std::map<std::string, std::map<std::string, std::string>> TableRows(const std::string& strTable) {
    // A table read by its header: each row is keyed by its first column. A later row with the same
    // key overwrites the earlier one's columns, fields beyond the header are dropped, and a short
    // row has no entry for the columns it lacks. An empty text gives an empty map.
    const std::vector<std::string> vLines = SplitLines(strTable);
    std::map<std::string, std::map<std::string, std::string>> rows;
    if (vLines.empty()) return rows;
    const std::vector<std::string> vHeader = SplitTabs(vLines[0]);
    for (std::size_t i = 1; i < vLines.size(); ++i) {
        const std::vector<std::string> f = SplitTabs(vLines[i]);
        std::map<std::string, std::string>& row = rows[f[0]];
        for (std::size_t k = 0; k < f.size() && k < vHeader.size(); ++k) row[vHeader[k]] = f[k];
    }
    return rows;
}

TEST_F(KestrelDesignTest, CheckOfCandidateWindowsGivesTheirRecordedValues) {
    fs::copy_file(fs::path(KESTREL_SOURCE_DIR) / "examples" / "genes.fa", m_dir / "real.fa");
    // Two probe lengths on the example genes, each with its own candidate table.
    for (const int L : {50, 70}) {
        SCOPED_TRACE(L);
        const std::string strLength = std::to_string(L);
        ASSERT_EQ(Run({"--probe-length", strLength, "--candidates", "candidates.tsv", "real.fa"}).iExit, 0);
        // The candidates' windows as probes named GENE_START, on the genes' strand and the other.
        std::map<std::string, std::map<std::string, std::string>> candidates;
        std::string strSense, strAntisense, strSignals;
        const std::vector<std::string> vLines = SplitLines(ReadFile(m_dir / "candidates.tsv"));
        const std::vector<std::string> vHeader = SplitTabs(vLines[0]);
        for (std::size_t i = 1; i < vLines.size(); ++i) {
            const std::vector<std::string> f = SplitTabs(vLines[i]);
            // Probes are named GENE_START, which is unique for each candidate window.
            const std::string strName = f[0] + "_" + f[1];
            for (std::size_t k = 0; k < f.size(); ++k) candidates[strName][vHeader[k]] = f[k];
            strSense += ">" + strName + "\n" + f.back() + "\n";
            strAntisense += ">" + strName + "\n" + ReverseComplement(f.back()) + "\n";
            // Selector i % 3 and signal i % 7 plus ".5", by row. The first row (i = 1) gets "1"
            // and "1.5", which the dataset check below expects.
            strSignals += strName + "\t" + std::to_string(i % 3) + "\t" + std::to_string(i % 7) + ".5\n";
        }
        // More than 1000 windows, so the check is compared with the design on many probes.
        ASSERT_GT(candidates.size(), 1000u);
        WriteFile(m_dir / "sense.fa", strSense);
        WriteFile(m_dir / "antisense.fa", strAntisense);
        WriteFile(m_dir / "signals.tsv", strSignals);
        const RunResult sense =
            Run({"--probe-length", strLength, "--check", "sense.fa", "real.fa", "--check-output", "-"});
        ASSERT_EQ(sense.iExit, 0) << sense.strErr;
        // Every window must pass, so both counts equal the number of candidates, and the table
        // goes to standard output ("-").
        EXPECT_EQ(sense.strErr, "Probes checked: " + std::to_string(candidates.size()) + " probes, " +
                                    std::to_string(candidates.size()) + " pass. Table: -\n");
        const auto checked = TableRows(sense.strOut);
        ASSERT_EQ(checked.size(), candidates.size());
        for (const auto& [strName, row] : checked) {
            SCOPED_TRACE(strName);
            const std::map<std::string, std::string>& candidate = candidates.at(strName);
            // A candidate window comes from exactly one gene, so the check finds one target, that
            // gene.
            EXPECT_EQ(row.at("targets"), "1");
            EXPECT_EQ(row.at("target_names"), candidate.at("gene"));
            for (const char* pszColumn : {"closest_non_target", "distance", "similarity", "free_energy",
                                          "avg_deviation", "contig_match", "tm", "gc_percent", "sequence"})
                EXPECT_EQ(row.at(pszColumn), candidate.at(pszColumn)) << pszColumn;
            EXPECT_EQ(row.at("verdict"), "passes");
        }
        // Reverse complements with --antisense: the same values; the sequence as given.
        ASSERT_EQ(Run({"--probe-length", strLength, "--check", "antisense.fa", "--antisense", "real.fa",
                       "--check-output", "antisense.tsv"})
                      .iExit,
                  0);
        for (const auto& [strName, row] : TableRows(ReadFile(m_dir / "antisense.tsv"))) {
            // The antisense check must give the same row as the sense check, apart from the
            // sequence, which is written as given, i.e. reverse complemented.
            std::map<std::string, std::string> sameRow = checked.at(strName);
            sameRow["sequence"] = ReverseComplement(sameRow["sequence"]);
            EXPECT_EQ(row, sameRow) << strName;
        }
        // With signals, fitting's dataset that fitting reads.
        ASSERT_EQ(Run({"--probe-length", strLength, "--check", "sense.fa", "real.fa", "--signals", "signals.tsv",
                       "--check-output", "dataset.tsv"})
                      .iExit,
                  0);
        const std::vector<std::string> vDataset = SplitLines(ReadFile(m_dir / "dataset.tsv"));
        // One header line, then one row per probe.
        ASSERT_EQ(vDataset.size(), candidates.size() + 1);
        EXPECT_EQ(vDataset[0], "probe\tselector\tsignal\tsimilarity\tcontig_match\tfree_energy");
        const std::vector<std::string> f = SplitTabs(vDataset[1]);
        ASSERT_EQ(f.size(), 6u);
        // The dataset's first row belongs to the first probe, with selector "1" and signal "1.5".
        EXPECT_EQ(f[1] + "\t" + f[2], "1\t1.5");
        EXPECT_EQ(f[3] + "\t" + f[4] + "\t" + f[5], checked.at(f[0]).at("similarity") + "\t" +
                                                        checked.at(f[0]).at("contig_match") + "\t" +
                                                        checked.at(f[0]).at("free_energy"));
        const fs::path fitPath = m_root / "fitting.txt";
        // The fitting tool reads the dataset. Its output and errors go to a file in the scratch
        // root, which is printed if the run fails.
        const std::string strFit = std::string(FITTING_BIN) + " -f " + (m_dir / "dataset.tsv").string() +
                                   " -t 3 -n 0.5 -o a -r 1 > " + fitPath.string() + " 2>&1";
        EXPECT_EQ(std::system(strFit.c_str()), 0) << ReadFile(fitPath);
        EXPECT_NE(ReadFile(fitPath).find("formula"), std::string::npos) << ReadFile(fitPath);
    }
}

TEST_F(KestrelDesignTest, CheckRefusesBadProbesAndSignalsNamingFileAndLine) {
    struct Case {
        const char* pszProbes;
        const char* pszSignals;
        int iExit;
        const char* pszError;
    };
    // 40 bases of beta from index 30. p2 holds the same bases over two lines of 20, after a
    // description.
    const std::string strProbe = m_genes[1].strSeq.substr(30, 40);
    const std::string strGood =
        ">p1\n" + strProbe + "\n>p2 second\n" + strProbe.substr(0, 20) + "\n" + strProbe.substr(20) + "\n";
    // 129 bases, one over the largest allowed probe of 128.
    const std::string strLong = ">p1\n" + std::string(129, 'A') + "\n";
    const Case aCases[] = {
        {">p1\nACGTACGXAC\n", nullptr, 1, "probes.fa, line 2: 'X' in probe p1 is not A, C, G, T or N\n"},
        {">p1\nACGTACG\n", nullptr, 1, "probes.fa, line 1: probe p1 has 7 bases; a probe has 8 to 128\n"},
        {">p1\nACGTACGTAC\n>p2\n", nullptr, 1, "probes.fa, line 3: probe p2 has 0 bases"},
        {strLong.c_str(), nullptr, 1, "probes.fa, line 1: probe p1 has 129 bases"},
        {"", nullptr, 1, "probes.fa: no probes"},
        {"ACGTACGTAC\n", nullptr, 1, "probes.fa, line 1: bases before the first >NAME line"},
        {">p1\nACGTACGTAC\n>p1\nACGTACGTAA\n", nullptr, 1, "probes.fa, line 3: probe p1 is named on line 1 already"},
        {"> p1\nACGTACGTAC\n", nullptr, 1, "probes.fa, line 1: a probe without a name"},
        {strGood.c_str(), "p1\t1\n", 1,
         "signals.tsv, line 1: \"p1\t1\" is not probe<TAB>selector<TAB>signal (2 fields)"},
        {strGood.c_str(), "p1\t1\t2.5\np2\t1.5\t3\n", 1, "signals.tsv, line 2: selector \"1.5\""},
        {strGood.c_str(), "p1\t1\t2,5\n", 1, "signals.tsv, line 1: signal \"2,5\""},
        {strGood.c_str(), "probe\tselector\tsignal\np3\t1\t2\n", 1,
         "signals.tsv, line 2: probe p3 is not in the probe file"},
        {strGood.c_str(), "", 1, "signals.tsv: no signals"},
    };
    for (const Case& c : aCases) {
        WriteFile(m_dir / "probes.fa", c.pszProbes);
        std::vector<std::string> vArgs = {"--check", "probes.fa", "genes.fa", "--check-output", "table.tsv"};
        if (c.pszSignals) {
            WriteFile(m_dir / "signals.tsv", c.pszSignals);
            vArgs.insert(vArgs.end(), {"--signals", "signals.tsv"});
        }
        // WorkFiles() is taken after probes.fa and signals.tsv are written, so this checks that
        // table.tsv was not created.
        ExpectRefusal(vArgs, c.iExit, std::string("kestrel-design: ") + c.pszError, WorkFiles());
    }
    WriteFile(m_dir / "probes.fa", strGood);
    const Refusal aUsage[] = {
        {{"--check", "probes.fa", "genes.fa"}, 2, "--check: missing --check-output TABLE"},
        {{"--check-output", "t.tsv", "genes.fa"}, 2, "--check-output: needs --check PROBES"},
        {{"--signals", "s.tsv", "genes.fa"}, 2, "--signals: needs --check PROBES"},
        {{"--check", "probes.fa", "--fasta", "f.fa", "genes.fa", "--check-output", "t.tsv"},
         2,
         "--fasta: a check writes only --check-output"},
        {{"--check", "probes.fa", "genes.fa", "--check-output", "probes.fa"},
         2,
         "--check-output probes.fa is --check probes.fa"},
        {{"--check", "missing.fa", "genes.fa", "--check-output", "t.tsv"}, 1, "missing.fa: cannot be opened"},
    };
    // probes.fa now holds strGood, so the refusals below come from the options, or from the
    // missing.fa case.
    for (const Refusal& c : aUsage) ExpectRefusal(c.vArgs, c.iExit, c.strError, WorkFiles());
    // Both probes pass; p2 spans two lines.
    const RunResult good = Run({"--check", "probes.fa", "genes.fa", "--check-output", "-", "--quiet"});
    EXPECT_EQ(good.iExit, 0);
    // The two lines of p2 must be joined back into the 40 bases.
    EXPECT_EQ(TableRows(good.strOut).at("p2").at("sequence"), strProbe);
    // With groups and both strands the table ends in the targets' groups and the closest strand.
    WriteFile(m_dir / "groups.tsv", "beta\tB\ngamma\tB\n");
    const RunResult grouped = Run({"--check", "probes.fa", "genes.fa", "--check-output", "-", "--quiet", "--groups",
                                   "groups.tsv", "--both-strands"});
    ASSERT_EQ(grouped.iExit, 0) << grouped.strErr;
    EXPECT_TRUE(SplitLines(grouped.strOut)[0].ends_with("\tverdict\tsequence\ttarget_groups\tclosest_strand"));
    const std::map<std::string, std::string> p1 = TableRows(grouped.strOut).at("p1");
    EXPECT_EQ(p1.at("target_groups"), "B");
    // gamma shares p1's target group, so it cannot be p1's closest non-target.
    EXPECT_NE(p1.at("closest_non_target"), "gamma");  // of the targets' group
    EXPECT_TRUE(p1.at("closest_strand") == "sense" || p1.at("closest_strand") == "antisense");
}

TEST_F(KestrelDesignTest, SortOrderRanksByItsFirstCriterion) {
    struct Case {
        const char* pszOrder;
        // Columns of the probe table: 3 similarity, 4 free energy, 8 max contiguous match. Free
        // energy ranks in descending order.
        int iColumn;  // of the report row, which must run the way the criterion ranks
        bool bAscending;
    } cases[] = {
        {"similarity,free-energy,contig-match", 3, true},
        {"free-energy,contig-match,similarity", 4, false},
        {"contig-match,similarity,free-energy", 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszOrder);
        // 100 probes per target, so that each gene keeps several rows to compare.
        ASSERT_EQ(Run({"--rank", "sort", "--sort-order", c.pszOrder, "--probes-per-target", "100", "genes.fa"}).iExit,
                  0);
        const std::vector<std::string> vSection = Section(Report(), "Begin Unique Probes", "End Unique Probes");
        ASSERT_GT(vSection.size(), 3u);
        // Starts at 2: row 0 is the header, so the first pair is rows 1 and 2. Pairs of rows from
        // different genes are skipped, as each gene is ranked on its own.
        for (std::size_t i = 2; i < vSection.size(); ++i) {
            const std::vector<std::string> prev = SplitTabs(vSection[i - 1]), cur = SplitTabs(vSection[i]);
            if (prev[0] != cur[0]) continue;
            const double dPrev = std::stod(prev[c.iColumn]), dCur = std::stod(cur[c.iColumn]);
            EXPECT_TRUE(c.bAscending ? dPrev <= dCur : dPrev >= dCur) << vSection[i - 1] << "\n" << vSection[i];
        }
    }
}

TEST_F(KestrelDesignTest, PrintsCompletionAndSummaryUnlessQuiet) {
    const RunResult result = Run({"genes.fa"});
    ASSERT_EQ(result.iExit, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "");
    const std::vector<std::string> vOut = SplitLines(result.strOut);
    ASSERT_GE(vOut.size(), 2u) << result.strOut;
    // Standard output must be the completion line followed by the report's summary lines, each
    // ending in '\n' instead of the report's "\r\n".
    std::string strExpected = vOut[0] + "\n";
    for (const std::string& strLine : Section(Report(), "Begin Summary", "End Summary")) strExpected += strLine + "\n";
    EXPECT_TRUE(vOut[0].starts_with("Probes designed.")) << vOut[0];
    EXPECT_EQ(result.strOut, strExpected);
    // The first summary line counts the 6 crafted genes.
    EXPECT_EQ(vOut[1], "N Genes\t6");

    const RunResult quiet = Run({"--quiet", "genes.fa"});
    EXPECT_EQ(quiet.iExit, 0);
    EXPECT_EQ(quiet.strOut, "");
    // With --quiet a successful run prints nothing on either stream.
    EXPECT_EQ(quiet.strErr, "");
}

TEST_F(KestrelDesignTest, HelpListsEveryOptionWithItsDefault) {
    const RunResult result = Run({"--help"});
    ASSERT_EQ(result.iExit, 0);
    const char* parameterOptions[] = {"probe-length",
                                      "sequences",
                                      "max-contig-match",
                                      "max-similarity",
                                      "min-free-energy",
                                      "self-binding",
                                      "max-single-base",
                                      "gc-min",
                                      "gc-max",
                                      "within-3prime-nt",
                                      "within-3prime-percent",
                                      "tm-range",
                                      "tm-from",
                                      "tm-to",
                                      "probes-per-target",
                                      "max-probe-similarity",
                                      "rank",
                                      "sort-order",
                                      "score-fair",
                                      "score-good",
                                      "contig-match-good",
                                      "contig-match-best",
                                      "similarity-good",
                                      "similarity-best",
                                      "free-energy-good",
                                      "free-energy-best",
                                      "distance-good",
                                      "distance-best",
                                      "weight-contig-match",
                                      "weight-similarity",
                                      "weight-free-energy",
                                      "weight-distance",
                                      "combine"};
    const char* runOptions[] = {"threads", "output",       "fasta",        "candidates",   "quiet",
                                "help",    "version",      "shard",        "shard-output", "merge",
                                "groups",  "both-strands", "common-probes"};
    std::map<std::string, std::string> lines;
    for (const std::string& strLine : SplitLines(result.strOut)) {
        if (!strLine.starts_with("  --")) continue;
        // Option lines start with "  --"; the key is the text from column 4 to the next space,
        // e.g. "  --probe-length N ..." gives "probe-length". A line without a space keeps its
        // whole rest.
        lines[strLine.substr(4, strLine.find(' ', 4) - 4)] = strLine;
    }
    for (const char* pszOption : parameterOptions) {
        SCOPED_TRACE(pszOption);
        ASSERT_TRUE(lines.count(pszOption));
        EXPECT_NE(lines[pszOption].find("(default "), std::string::npos);
    }
    for (const char* pszOption : runOptions) EXPECT_TRUE(lines.count(pszOption)) << pszOption;
    // A generic lambda over a field table: every field with a metavar must have its own help line.
    // Fields without one are skipped.
    const auto expectOptionsOf = [&](auto fields) {
        for (const auto& field : fields) EXPECT_TRUE(!field.pszMetavar || lines.count(field.pszKey)) << field.pszKey;
    };
    expectOptionsOf(kestrel::SettingsFields());
    expectOptionsOf(kestrel::ScoreFields());

    // The rules across values, by the names that the validation gives them.
    std::map<std::string, std::string> rules;
    // Rule lines are indented by two spaces but do not start with "--"; the key is the first word,
    // the rule's name.
    for (const std::string& strLine : SplitLines(result.strOut))
        if (strLine.starts_with("  ") && !strLine.starts_with("  --"))
            rules[strLine.substr(2, strLine.find(' ', 2) - 2)] = strLine;
    const auto expectRulesOf = [&](auto ruleTable) {
        for (const auto& rule : ruleTable) EXPECT_TRUE(rules.count(rule.pszName)) << rule.pszName;
    };
    expectRulesOf(kestrel::SettingsRules());
    expectRulesOf(kestrel::ScoreRules());
    // The rules must be printed in their comparison form, as the help gives them.
    EXPECT_NE(rules["gc-range"].find("--gc-min <= --gc-max"), std::string::npos);
    EXPECT_NE(rules["contig-match-levels"].find("contig-match-fair > --contig-match-good > --contig-match-best > 0"),
              std::string::npos);
    EXPECT_NE(lines["probe-length"].find("default 50; 8..128"), std::string::npos);
    EXPECT_NE(lines["max-contig-match"].find("default 15; 10..128"), std::string::npos);
    EXPECT_NE(lines["min-free-energy"].find("default -30; -1000..0"), std::string::npos);
    EXPECT_NE(lines["sort-order"].find("default similarity,free-energy,contig-match"), std::string::npos);

    // Everything from "Exit status:" on. If the text is missing, find gives npos and substr
    // throws, which fails the test.
    const std::string strExit = result.strOut.substr(result.strOut.find("Exit status:"));
    for (const auto& [iSignal, iExit, pszName] : kStopSignals) {
        EXPECT_NE(strExit.find(std::to_string(iExit)), std::string::npos) << pszName;
        EXPECT_NE(strExit.find(pszName), std::string::npos) << pszName;
    }

    // rfind at position 0 checks only the start: the version line begins with "kestrel-design ".
    EXPECT_EQ(Run({"--version"}).strOut.rfind("kestrel-design ", 0), 0u);
}

// The outputs of a design that must not depend on how it was run: the report byte for byte but
// for its clock values.
// The HTML page without the rows that differ between runs of one design: clock and workers.
std::string WithoutRunRows(const std::string& strPage) {
    // Replaces each whole row with its header text alone: "<tr><th>Search
    // workers</th><td>3</td></tr>" becomes "Search workers". The row's place stays checked, but
    // not its value.
    static const std::regex rows("<tr><th>(Time Started|Time Finished|Search workers)</th><td>[^<]*</td></tr>");
    return std::regex_replace(strPage, rows, "$1");
}

// Every output of a design in that folder, with clock lines and run rows removed, keyed by name,
// so that one run and a merge can be compared in one EXPECT_EQ.
std::map<std::string, std::string> DesignOutputs(const fs::path& dir) {
    return {{"report", WithoutClockLines(ReadFile(dir / "genes.fa.out"))},
            {"fasta", ReadFile(dir / "p.fa")},
            {"candidates", ReadFile(dir / "c.tsv")},
            {"gene summary", ReadFile(dir / "g.tsv")},
            {"html", WithoutRunRows(ReadFile(dir / "h.html"))}};
}

TEST_F(KestrelDesignTest, ShardsMergeIntoTheReportOfOneRun) {
    // alpha and its copy form group A, gamma group G, and the other genes are unnamed and each
    // become a group of their own.
    WriteFile(m_dir / "family.tsv", "alpha\tA\nalphaCopy\tA\ngamma\tG\n");
    const std::vector<std::string> parameterSets[] = {
        {},
        {"--probe-length", "40", "--sequences", "2-5", "--tm-from", "80", "--tm-to", "95", "--max-similarity", "80"},
        {"--rank", "sort", "--sort-order", "free-energy,contig-match,similarity", "--within-3prime-nt", "200",
         "--probes-per-target", "3"},
        {"--groups", "family.tsv", "--both-strands", "--sequences", "1-5"},
        // 4 of the 5 groups: alpha's with its copy, which leaves few windows in both.
        {"--groups", "family.tsv", "--common-probes", "--sequences", "1-4"},
    };
    for (const std::vector<std::string>& vParameters : parameterSets) {
        SCOPED_TRACE(::testing::PrintToString(vParameters));
        // The grouping is given to the merge too: the shards record only a hash of the group map.
        const auto itGroups = std::find(vParameters.begin(), vParameters.end(), "--groups");
        // The grouping options only: from "--groups" up to "--sequences", or to the end. Set 4
        // gives {"--groups", "family.tsv", "--both-strands"}; a set without --groups gives none.
        const std::vector<std::string> vGrouping(
            itGroups, itGroups == vParameters.end() ? itGroups : std::find(itGroups, vParameters.end(), "--sequences"));
        std::vector<std::string> vOneRun = vParameters;
        vOneRun.insert(vOneRun.end(), {"--fasta", "p.fa", "--candidates", "c.tsv", "--gene-summary", "g.tsv", "--html",
                                       "h.html", "genes.fa"});
        const RunResult one = Run(vOneRun);
        ASSERT_EQ(one.iExit, 0) << one.strErr;
        // The outputs of one run, which every merge below must reproduce, clock and run rows
        // aside.
        const std::map<std::string, std::string> expected = DesignOutputs(m_dir);
        ASSERT_NE(expected.at("fasta"), "");
        ASSERT_NE(expected.at("gene summary"), "");
        ASSERT_NE(expected.at("html").find("<tr><th>Gene file</th><td>genes.fa</td></tr>"), std::string::npos);
        if (std::find(vParameters.begin(), vParameters.end(), "--common-probes") != vParameters.end()) {
            // With common probes, group A's target must be taken from alpha and hold 2 sequences.
            ASSERT_NE(expected.at("html").find("\"A (taken from alpha, 2 sequences)\""), std::string::npos);
        }

        for (int n : {1, 2, 3, 9}) {  // 9: more shards than genes
            SCOPED_TRACE("shards " + std::to_string(n));
            std::vector<std::string> vMerge = {"--merge",        "--fasta", "p.fa",   "--candidates", "c.tsv",
                                               "--gene-summary", "g.tsv",   "--html", "h.html",       "genes.fa"};
            // Options given to the merge again agree with the shards'; without them it takes the shards'.
            if (n == 2)
                vMerge.insert(vMerge.begin() + 1, vParameters.begin(), vParameters.end());
            else
                vMerge.insert(vMerge.begin() + 1, vGrouping.begin(), vGrouping.end());
            // Shards are made from the last to the first and passed in that order, so the merge
            // must not depend on the order of its files.
            for (int k = n; k >= 1; --k) {
                const std::string strShard = std::string("s").append(std::to_string(k)).append(".shard");
                std::vector<std::string> vShard = vParameters;
                vShard.insert(vShard.end(), {"--shard", std::to_string(k).append("/").append(std::to_string(n)),
                                             "genes.fa", "--shard-output", strShard});
                const RunResult shard = Run(vShard);
                ASSERT_EQ(shard.iExit, 0) << shard.strErr;
                vMerge.push_back(strShard);
            }
            // Removes the one run's report, so the merge must write it itself.
            fs::remove(ReportPath());
            const RunResult merge = Run(vMerge);
            ASSERT_EQ(merge.iExit, 0) << merge.strErr;
            EXPECT_EQ(DesignOutputs(m_dir), expected);
            // Removes this round's shards, so the next shard count starts from none.
            for (const std::string& strArg : vMerge)
                if (strArg.ends_with(".shard")) fs::remove(m_dir / strArg);
        }
    }
}

// A shard records the SHA-256 of the genes' text: of a plain file its bytes, as shards always
// recorded, so shards of a gene file and of its gzip copy merge with either, also from standard input.
TEST_F(KestrelDesignTest, ShardsOfAGzipCopyBelongToThePlainGeneFile) {
    // The gzip copy lies in the work folder, next to genes.fa.
    ASSERT_EQ(std::system(("gzip -c " + GenePath().string() + " > " + (m_dir / "genes.fa.gz").string()).c_str()), 0);
    ASSERT_EQ(Run({"--quiet", "--fasta", "p.fa", "genes.fa"}).iExit, 0);
    const std::string strProbes = ReadFile(m_dir / "p.fa");
    // Shard 1 from the gzip copy and shard 2 from the plain file must still make one design.
    ASSERT_EQ(Run({"--shard", "1/2", "--shard-output", "s1.shard", "genes.fa.gz"}).iExit, 0);
    ASSERT_EQ(Run({"--shard", "2/2", "--shard-output", "s2.shard", "genes.fa"}).iExit, 0);
    // Both shards must carry the SHA-256 of the plain file's bytes, whichever form they were read
    // from.
    const std::string strSha256 = kestrel::Sha256OfFile(GenePath()).value();
    for (const char* pszShard : {"s1.shard", "s2.shard"})
        EXPECT_NE(ReadFile(m_dir / pszShard).find("genes-sha256\t" + strSha256 + "\n"), std::string::npos);

    RunSetup piped;
    piped.strStdinPath = (m_dir / "genes.fa.gz").string();
    // The merge names its gene file as the gzip copy, as the plain file, and as "-" with the gzip
    // copy on standard input. Each must give the one run's FASTA.
    for (const auto& [strGenes, setup] :
         {std::pair<std::string, RunSetup>{"genes.fa.gz", {}}, std::pair<std::string, RunSetup>{"genes.fa", {}},
          std::pair<std::string, RunSetup>{"-", piped}}) {
        SCOPED_TRACE(strGenes);
        // Removed first, so each round has to write p.fa anew.
        fs::remove(m_dir / "p.fa");
        const RunResult merge = Run(
            {"--quiet", "--merge", "--output", "r.out", "--fasta", "p.fa", strGenes, "s1.shard", "s2.shard"}, setup);
        ASSERT_EQ(merge.iExit, 0) << merge.strErr;
        EXPECT_EQ(ReadFile(m_dir / "p.fa"), strProbes);
    }
}

// Groups of one sequence each are the design without groups: the report byte for byte, the other
// outputs but for the group they name.
TEST_F(KestrelDesignTest, GroupsOfOneSequenceEachGiveTheDesignWithoutGroups) {
    std::string strOwn;
    // Each gene in a group named after itself.
    for (const GeneText& gene : m_genes) strOwn += gene.strName + "\t" + gene.strName + "\n";
    WriteFile(m_dir / "own.tsv", strOwn);
    // One run's outputs: the report without clock lines, the FASTA without " group=..." in
    // headers, and both tables.
    const auto outputs = [&](std::vector<std::string> vArgs) {
        vArgs.insert(vArgs.end(), {"--fasta", "p.fa", "--candidates", "c.tsv", "--gene-summary", "g.tsv", "genes.fa"});
        const RunResult result = Run(vArgs);
        EXPECT_EQ(result.iExit, 0) << result.strErr;
        std::string strTables;
        for (const char* pszTable : {"c.tsv", "g.tsv"})
            for (const std::string& strLine : SplitLines(ReadFile(m_dir / pszTable)))
                strTables +=
                    vArgs.front() == "--groups" ? strLine.substr(0, strLine.rfind('\t')) + "\n" : strLine + "\n";
        const std::string strFasta =
            std::regex_replace(ReadFile(m_dir / "p.fa"), std::regex(" group=[^\n]*"), std::string());
        return std::vector<std::string>{WithoutClockLines(Report()), strFasta, strTables};
    };
    for (const std::vector<std::string>& vParameters :
         {std::vector<std::string>{}, std::vector<std::string>{"--probe-length", "40", "--max-similarity", "80"}}) {
        SCOPED_TRACE(::testing::PrintToString(vParameters));
        const std::vector<std::string> expected = outputs(vParameters);
        // "headers" takes the groups from the headers. Since none of them names a gene, every
        // sequence is again a group of its own.
        for (const char* pszGroups : {"own.tsv", "headers"}) {  // no header of genes.fa names a gene
            std::vector<std::string> vArgs = {"--groups", pszGroups};
            vArgs.insert(vArgs.end(), vParameters.begin(), vParameters.end());
            EXPECT_EQ(outputs(vArgs), expected) << pszGroups;
        }
    }
}

TEST_F(KestrelDesignTest, GroupOptionsRefuseBadUsageAndBadGroupFiles) {
    WriteFile(m_dir / "bad.tsv", "alpha\tA\nbeta B\n");
    // Names alpha and omega, which no sequence has, and leaves the other five sequences unnamed.
    WriteFile(m_dir / "half.tsv", "alpha\tA\nomega\tA\n");
    const std::set<std::string> before = WorkFiles();
    const Refusal cases[] = {
        {{"genes.fa", "--groups"}, 2, "--groups: missing value"},
        {{"--groups=", "genes.fa"}, 2, "--groups: Please enter headers or the path of a group file."},
        {{"--both-strands=yes", "genes.fa"}, 2, "--both-strands: takes no value"},
        {{"--groups", "bad.tsv", "genes.fa"}, 1, "bad.tsv, line 2: no tab between the sequence name and its group"},
        {{"--groups", "none.tsv", "genes.fa"}, 1, "none.tsv: cannot be opened"},
    };
    // Each refusal's message must begin with the program name.
    for (const Refusal& c : cases) ExpectRefusal(c.vArgs, c.iExit, "kestrel-design: " + c.strError, before);
    const RunResult warned = Run({"--quiet", "--groups", "half.tsv", "--html", "half.html", "genes.fa"});
    EXPECT_EQ(warned.iExit, 0);
    // The run still succeeds; unnamed sequences become groups of their own, and the unknown name
    // is only warned about.
    EXPECT_EQ(warned.strErr,
              "kestrel-design: warning: half.tsv: 5 sequences that the file does not name (first \"beta\"): each is a "
              "group of its own\nkestrel-design: warning: half.tsv, line 2: 1 name that no sequence has (first "
              "\"omega\")\n");
    // The page lists them with the input warnings.
    EXPECT_NE(ReadFile(m_dir / "half.html").find("5 sequences that the file does not name"), std::string::npos);
}

TEST_F(KestrelDesignTest, MergeRefusesShardsThatDoNotBelongTogether) {
    // Runs one shard with the given options; a failed shard run fails the test with the shard's
    // path.
    const auto shard = [&](const std::string& strOf, const std::string& strPath, std::vector<std::string> vArgs) {
        vArgs.insert(vArgs.end(), {"--shard", strOf, "--shard-output", strPath});
        ASSERT_EQ(Run(vArgs).iExit, 0) << strPath;
    };
    // a1, a2 and a3: the three shards of one design of genes.fa.
    for (const char* pszOf : {"1/3", "2/3", "3/3"}) shard(pszOf, std::string("a") + pszOf[0] + ".shard", {"genes.fa"});
    // Each shard below differs from a3 in one thing: parameters, shard count, grouping, strands,
    // common probes or gene file.
    shard("3/3", "b3.shard", {"--max-similarity", "80", "genes.fa"});
    shard("2/2", "c2.shard", {"genes.fa"});
    WriteFile(m_dir / "family.tsv", "alpha\tA\nalphaCopy\tA\n");
    shard("3/3", "f3.shard", {"--groups", "family.tsv", "genes.fa"});
    shard("3/3", "s3.shard", {"--both-strands", "genes.fa"});
    shard("3/3", "p3.shard", {"--groups", "family.tsv", "--common-probes", "genes.fa"});
    std::vector<GeneText> vOtherGenes = m_genes;
    // other.fa differs from genes.fa in one base of the last gene, enough to change its SHA-256.
    vOtherGenes.back().strSeq[7] = vOtherGenes.back().strSeq[7] == 'A' ? 'C' : 'A';
    WriteFile(m_dir / "other.fa", FastaText(vOtherGenes));
    shard("3/3", "g3.shard", {"other.fa"});
    const std::string strWhole = ReadFile(m_dir / "a3.shard");
    // Cut to two thirds, so the end line is missing.
    WriteFile(m_dir / "t3.shard", strWhole.substr(0, strWhole.size() * 2 / 3));
    std::string strFlipped = strWhole;
    // A '1' becomes '2' and any other character becomes '1', so the byte always changes, and the
    // content no longer matches the recorded checksum.
    strFlipped[strWhole.size() / 2] = strFlipped[strWhole.size() / 2] == '1' ? '2' : '1';
    WriteFile(m_dir / "x3.shard", strFlipped);

    // Each case names the first file that does not fit and what differs, with its value in that
    // file and "there" the value it was compared with.
    const Refusal cases[] = {
        {{"a1.shard", "a2.shard"}, 1, "shard 3/3 is missing: no file given holds it"},
        {{"a1.shard", "a2.shard", "a3.shard", "a2.shard"}, 1, "a2.shard: shard 2/3 is given twice (also as a2.shard)"},
        {{"a1.shard", "a2.shard", "b3.shard"},
         1,
         "b3.shard: made with other design parameters than a1.shard (--max-similarity 80, there 85)"},
        {{"a1.shard", "a2.shard", "a3.shard", "c2.shard"}, 1, "c2.shard: shard 2 of 2, but a1.shard is one of 3"},
        {{"a1.shard", "a2.shard", "g3.shard"}, 1, "g3.shard: made from another gene file (SHA-256 "},
        {{"a1.shard", "a2.shard", "f3.shard"},
         1,
         "f3.shard: made with another grouping than the options give (--groups file, there none)"},
        {{"--groups", "headers", "a1.shard", "a2.shard", "a3.shard"},
         1,
         "a1.shard: made with another grouping than the options give (none, there --groups headers)",
         2},  // after the warning that no header names a gene
        {{"a1.shard", "a2.shard", "s3.shard"},
         1,
         "s3.shard: made with another grouping than the options give (--both-strands, there none)"},
        // After the warning of the sequences that family.tsv does not name.
        {{"--groups", "family.tsv", "p3.shard", "a1.shard", "a2.shard"},
         1,
         "p3.shard: made with another grouping than the options give (--common-probes, there none)",
         2},
        {{"--groups", "family.tsv", "--common-probes", "f3.shard", "a1.shard", "a2.shard"},
         1,
         "f3.shard: made with another grouping than the options give (none, there --common-probes)",
         2},
        {{"a1.shard", "a2.shard", "t3.shard"}, 1, "t3.shard: truncated (no end line)"},
        {{"a1.shard", "a2.shard", "x3.shard"}, 1, "x3.shard: corrupt (the checksum does not match the contents)"},
        {{"a1.shard", "a2.shard", "none.shard"}, 1, "none.shard: cannot read the shard file"},
        {{"a1.shard", "a2.shard", "genes.fa"}, 1, "genes.fa: not a Kestrel shard file"},
        {{"--probe-length", "40", "a1.shard", "a2.shard", "a3.shard"},
         2,
         "--probe-length 40, there 50: contradicts the design parameters recorded in a1.shard"},
        {{"--gc-max", "15", "a1.shard", "a2.shard", "a3.shard"}, 2, "--gc-max 15: contradicts"},
        {{}, 2, "--merge: missing the shard files after the gene file"},
    };
    const std::set<std::string> before = WorkFiles();
    for (const Refusal& c : cases) {
        // The merge writes a FASTA, so a refusal must also leave no p.fa behind.
        std::vector<std::string> vArgs = {"--merge", "--fasta", "p.fa", "genes.fa"};
        vArgs.insert(vArgs.end(), c.vArgs.begin(), c.vArgs.end());
        ExpectRefusal(vArgs, c.iExit, "kestrel-design: " + c.strError, before, c.nErrorLines);
    }
}

// Common probes: one target per group, named by it, with probes only where every sequence of the
// group holds the same bases; the summary counts groups. Refused without --groups.
TEST_F(KestrelDesignTest, CommonProbesLieInEverySequenceOfTheirGroup) {
    std::mt19937 rng(2611);
    // Exon ends and starts of their own bases, so that no window across a junction is common by chance.
    const std::string e1 = RandomBases(rng, 299) + "A", e2 = "C" + RandomBases(rng, 198) + "G",
                      e3 = "T" + RandomBases(rng, 299);
    // A1 holds all three exons (800 bases) and A2 skips e2 (600). GB has one sequence, GC two
    // unrelated ones.
    const std::vector<GeneText> vIsoforms = {{"A1 cdna gene:GA", e1 + e2 + e3},
                                             {"A2 cdna gene:GA", e1 + e3},
                                             {"B1 cdna gene:GB", RandomBases(rng, 700)},
                                             {"C1 cdna gene:GC", RandomBases(rng, 500)},
                                             {"C2 cdna gene:GC", RandomBases(rng, 450)}};
    std::string strFasta;
    for (const GeneText& gene : vIsoforms) strFasta += ">" + gene.strName + "\n" + gene.strSeq + "\n";
    WriteFile(m_dir / "iso.fa", strFasta);
    const std::set<std::string> before = WorkFiles();
    ExpectRefusal({"--common-probes", "iso.fa"}, 2,
                  "kestrel-design: --common-probes: needs --groups headers|FILE (one target per group)", before);

    // "headers" takes the groups from the "gene:" words of the headers.
    ASSERT_EQ(Run({"--quiet", "--groups", "headers", "--common-probes", "--gene-summary", "iso.tsv", "--html",
                   "iso.html", "iso.fa"})
                  .iExit,
              0);
    EXPECT_NE(ReadFile(m_dir / "iso.html").find("\"GA (taken from A1, 2 sequences)\""), std::string::npos);
    const std::string strReport = ReadFile(m_dir / "iso.fa.out");
    std::set<std::string> genes;
    for (const ReportRow& row : ReportRows(strReport)) {
        genes.insert(row.strGene);
        const int s = row.iStart - 1;
        if (row.strGene == "GA") {
            // A common probe of GA must lie in e1 (its 50 bases end by 300) or in e3 (it starts at
            // 500 or later), as A1 counts them.
            EXPECT_TRUE(s + 50 <= 300 || s >= 500) << s;  // not in the skipped exon
        }
    }
    // C1 and C2 are unrelated random bases, so GC has no common window and no probes.
    EXPECT_EQ(genes, (std::set<std::string>{"GA", "GB"}));
    // One target per group, each taken from its first sequence: (800 + 700 + 500) / 3 = 666.67,
    // printed as 666.
    EXPECT_NE(strReport.find("N Genes\t3\r\nAvg Gene Length\t666\r\n"), std::string::npos);
    EXPECT_NE(strReport.find("Begin Genes Without Probes\r\nName\r\nGC\r\nEnd"), std::string::npos);

    const std::vector<std::string> vSummary = SplitLines(ReadFile(m_dir / "iso.tsv"));
    ASSERT_EQ(vSummary.size(), 4u);
    EXPECT_TRUE(vSummary[0].ends_with("\tselected\tgroup\ttaken_from\tgroup_sequences\tnot_in_every_sequence"));
    const std::vector<std::string> vA = SplitTabs(vSummary[1]);
    // The three columns before the last: group, taken_from and group_sequences.
    EXPECT_EQ(std::vector<std::string>(vA.end() - 4, vA.end() - 1), (std::vector<std::string>{"GA", "A1", "2"}));
    EXPECT_GT(std::stoi(vA.back()), 200);  // most windows that reach into the skipped exon
    // A1's windows that reach into e2 start at 0-based positions 251 through 499, so at most 249
    // are not in every sequence.
    EXPECT_LE(std::stoi(vA.back()), 249);
    // GC is taken from C1, so its length is 500.
    EXPECT_TRUE(vSummary[3].starts_with("GC\t500\t"));
}

// The genome and annotation test data (scripts/annotation_data.py), copied into the work folder.
class AnnotationDesignTest : public KestrelDesignTest {
protected:
    // The base SetUp also writes genes.fa, which the cases without an annotation use.
    void SetUp() override {
        KestrelDesignTest::SetUp();
        const fs::path data = fs::path(KESTREL_SOURCE_DIR) / "tests/data/annotation";
        for (const char* pszName : {"mouse.fa", "mouse.gtf"}) fs::copy_file(data / pszName, m_dir / pszName);
    }

    // Name and sequence of each record of a FASTA file, upper case.
    static std::map<std::string, std::string> FastaRecords(const fs::path& path) {
        // Keyed by the header's first word: substr up to the first space, or to the line's end
        // when there is none. Bases are upper-cased, so soft-masked sequence compares equal.
        std::map<std::string, std::string> records;
        std::string strName;
        for (const std::string& strLine : SplitLines(ReadFile(path))) {
            if (strLine.starts_with('>'))
                strName = strLine.substr(1, strLine.find(' ') - 1);
            else
                for (char c : strLine)
                    records[strName] += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return records;
    }

    // What bedtools cuts from the FASTA file at the BED lines, on their strands and blocks, by name.
    std::map<std::string, std::string> BedtoolsGetfasta(const fs::path& fasta, const fs::path& bed) const {
        // Runs bedtools on a copy in the scratch root, since bedtools writes its .fai index next
        // to the FASTA.
        const fs::path copy = m_root / "getfasta.fa", out = m_root / "getfasta.tsv";
        fs::copy_file(fasta, copy, fs::copy_options::overwrite_existing);  // bedtools indexes it in place
        // Removes the index left by an earlier call, so bedtools builds a new one for this copy.
        fs::remove(m_root / "getfasta.fa.fai");
        // -s takes the BED line's strand, -split joins its blocks, and -name with -tab writes
        // "name<TAB>sequence" lines.
        const std::string strCommand = "bedtools getfasta -s -split -name -tab -fi " + copy.string() + " -bed " +
                                       bed.string() + " > " + out.string() + " 2>/dev/null";
        EXPECT_EQ(std::system(strCommand.c_str()), 0) << strCommand;
        std::map<std::string, std::string> records;
        for (const std::string& strLine : SplitLines(ReadFile(out))) {
            const std::vector<std::string> vFields = SplitTabs(strLine);
            std::string strSeq = vFields.at(1);
            for (char& c : strSeq) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // bedtools may append "::" and the position to the name; only the name before it is
            // kept.
            records[vFields[0].substr(0, vFields[0].find("::"))] = strSeq;
        }
        return records;
    }
};

// On the genome with an annotation (also of common probes), on the sequences (the gene file written)
// without: bedtools gives back every probe of the FASTA, on either strand.
TEST_F(AnnotationDesignTest, BedGivesBackEveryProbe) {
    struct Case {
        std::vector<std::string> vInput;
        const char* pszFasta;  // what the BED lines are cut from
    };
    // With common probes a gene's target lies where the transcript it was taken from does.
    const Case aCases[] = {{{"--genome", "mouse.fa", "--annotation", "mouse.gtf"}, "mouse.fa"},
                           {{"--genome", "mouse.fa", "--annotation", "mouse.gtf", "--common-probes"}, "mouse.fa"},
                           {{"genes.fa"}, "t.fa"}};
    for (const Case& c : aCases)
        for (const char* pszStrand : {"", "--antisense"}) {
            // --gene-file-output t.fa writes the gene sequences that the design used; without an
            // annotation the BED lines are cut from that file.
            std::vector<std::string> vArgs = {"--quiet", "--fasta",  "p.fa", "--bed", "p.bed", "--gene-file-output",
                                              "t.fa",    "--output", "r.out"};
            if (*pszStrand) vArgs.emplace_back(pszStrand);
            vArgs.insert(vArgs.end(), c.vInput.begin(), c.vInput.end());
            SCOPED_TRACE(::testing::PrintToString(vArgs));
            const RunResult result = Run(vArgs);
            ASSERT_EQ(result.iExit, 0) << result.strErr;
            const std::map<std::string, std::string> probes = FastaRecords(m_dir / "p.fa");
            EXPECT_GT(probes.size(), 20u);
            // Every probe of the FASTA, on its strand, must come back from the BED lines, and
            // nothing else.
            EXPECT_EQ(BedtoolsGetfasta(m_dir / c.pszFasta, m_dir / "p.bed"), probes);
        }
    // Without an annotation the gene file written is the one read.
    EXPECT_EQ(FastaRecords(m_dir / "t.fa"), FastaRecords(GenePath()));
}

TEST_F(AnnotationDesignTest, RefusalsNameTheirCauseAndWriteNothing) {
    // One exon line without transcript_id, which the annotation reader refuses.
    WriteFile(m_dir / "bad.gtf", "chr19_part\tt\texon\t1\t50\t.\t+\t.\tgene_id \"g\";\n");
    const std::vector<std::string> vOutputs = {"--bed", "p.bed", "--gene-file-output", "t.fa", "--output", "r.out"};
    // Puts the output options in front of each case's arguments.
    const auto with = [&](std::vector<std::string> vArgs) {
        vArgs.insert(vArgs.begin(), vOutputs.begin(), vOutputs.end());
        return vArgs;
    };
    const Refusal cases[] = {
        {with({"--genome", "mouse.fa", "--annotation", "bad.gtf"}), 1,
         "kestrel-design: bad.gtf, line 1: an exon or CDS without transcript_id\n",
         3},  // after the parser's own warning of two lines,
        {with({"--genome", "nowhere.fa", "--annotation", "mouse.gtf"}), 1, "nowhere.fa"},
        {with({"--genome", "mouse.fa"}), 2, "--genome: needs --annotation ANNOT.gff3|gtf\n"},
        {with({"--annotation", "mouse.gtf"}), 2, "--annotation: needs --genome GENOME.fa\n"},
        {with({"--feature", "CDS", "genes.fa"}), 2, "--feature: needs --annotation\n"},
        {with({"--feature", "gene", "--genome", "mouse.fa", "--annotation", "mouse.gtf"}), 2,
         "--feature gene: Please enter exon or CDS.\n"},
        {with({"--genome", "mouse.fa", "--annotation", "mouse.gtf", "genes.fa"}), 2,
         "expected no gene file with --genome and --annotation, got 1\n"},
        {with({"--genome", "-", "--annotation", "mouse.gtf"}), 2, "--genome: reads a file; - (standard input)"},
        {with({"--groups", "headers", "--genome", "mouse.fa", "--annotation", "mouse.gtf"}), 2,
         "--groups: cannot be combined with --annotation, which groups the transcripts by gene\n"},
        {{"--bed", "mouse.gtf", "--genome", "mouse.fa", "--annotation", "mouse.gtf"},
         2,
         "--bed mouse.gtf is the annotation mouse.gtf\n"},
    };
    const std::set<std::string> before = WorkFiles();
    // Every case must leave no BED, gene file or report behind.
    for (const Refusal& c : cases) ExpectRefusal(c.vArgs, c.iExit, c.strError, before, c.nErrorLines);
}

// Shards of an annotation record the SHA-256 of the genome's and the annotation's text; they merge
// into the one run's probes and BED (also of common probes, which the annotation groups by gene),
// and not with another annotation.
TEST_F(AnnotationDesignTest, ShardsRecordTheGenomeAndTheAnnotation) {
    for (const char* pszCommon : {"--common-probes", ""}) {
        SCOPED_TRACE(pszCommon);
        const auto with = [&](std::vector<std::string> vArgs) {
            vArgs.insert(vArgs.end(), {"--genome", "mouse.fa", "--annotation", "mouse.gtf"});
            // --common-probes is added only when pszCommon is not empty.
            if (*pszCommon) vArgs.emplace_back(pszCommon);
            return vArgs;
        };
        // The one run's probes and BED, which the merge of two shards must reproduce.
        ASSERT_EQ(Run(with({"--quiet", "--fasta", "p.fa", "--bed", "p.bed", "--output", "r.out"})).iExit, 0);
        const std::string strProbes = ReadFile(m_dir / "p.fa"), strBed = ReadFile(m_dir / "p.bed");
        ASSERT_NE(strBed, "");
        for (const char* pszK : {"1", "2"})
            ASSERT_EQ(
                Run(with({"--shard", std::string(pszK) + "/2", "--shard-output", std::string("s") + pszK + ".shard"}))
                    .iExit,
                0);
        const std::string strShard = ReadFile(m_dir / "s1.shard");
        // The first shard must hold the SHA-256 of the genome and of the annotation.
        for (const char* pszFile : {"mouse.fa", "mouse.gtf"})
            EXPECT_NE(strShard.find(kestrel::Sha256OfFile(m_dir / pszFile).value()), std::string::npos) << pszFile;
        fs::remove(m_dir / "p.fa");
        fs::remove(m_dir / "p.bed");
        const RunResult merge = Run(with(
            {"--quiet", "--merge", "--fasta", "p.fa", "--bed", "p.bed", "--output", "r.out", "s1.shard", "s2.shard"}));
        ASSERT_EQ(merge.iExit, 0) << merge.strErr;
        EXPECT_EQ(ReadFile(m_dir / "p.fa"), strProbes);
        EXPECT_EQ(ReadFile(m_dir / "p.bed"), strBed);
    }

    // One comment line added, so the annotation's text and its SHA-256 differ while its records
    // stay the same.
    WriteFile(m_dir / "other.gtf", ReadFile(m_dir / "mouse.gtf") + "# one more line\n");
    const RunResult other = Run({"--quiet", "--merge", "--output", "r2.out", "--genome", "mouse.fa", "--annotation",
                                 "other.gtf", "s1.shard", "s2.shard"});
    EXPECT_EQ(other.iExit, 1);
    // Shards from the second round, without common probes, are still in place, and the merge must
    // refuse them by the annotation's hash.
    EXPECT_NE(other.strErr.find("s1.shard: made from another annotation (SHA-256 "), std::string::npos) << other.strErr;
}

}  // namespace
