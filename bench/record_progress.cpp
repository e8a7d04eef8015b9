// Records the progress of a design run: every step, the search's work and each block of windows
// searched, one a line with the seconds since the run began. The progress estimate's tests
// replay such a recording of a real run.
// Usage: record_progress GENES.fa REPORT [THREADS] > RECORDING
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "design/design_run.h"
#include "design/kestrel_doc.h"

namespace {

using namespace kestrel;

class PrintedMessages : public IMessageSink {
public:
    void ShowMessage(const std::string& strText) override { std::fprintf(stderr, "%s\n", strText.c_str()); }
};

class ProgressRecorder : public IDesignObserver {
public:
    void OnProgress(const DesignProgress& progress) override {
        constexpr const char* kPhases[] = {"index", "gene", "selecting", "done"};
        Line(kPhases[static_cast<int>(progress.phase)]);
        if (progress.phase == DesignPhase::Searching) std::printf(" %d", progress.iGene);
        std::putchar('\n');
    }
    void Trace(const std::string&) override {}
    void OnSearchWork(const SearchWork& work) override {
        Line("work");
        std::printf(" %d", work.iFirstGene);
        for (const int nWindows : work.vWindows) std::printf(" %d", nWindows);
        std::putchar('\n');
    }
    void OnWindowsSearched(int iGene, int nWindows) override {
        Line("windows");
        std::printf(" %d %d\n", iGene, nWindows);
    }

private:
    void Line(const char* pszStep) {
        std::printf("%.3f %s", std::chrono::duration<double>(Clock::now() - m_start).count(), pszStep);
    }

    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start = Clock::now();
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: record_progress GENES.fa REPORT [THREADS] > RECORDING\n", stderr);
        return 2;
    }
    PrintedMessages messages;
    CKestrelDoc doc(messages);
    if (!doc.OnOpenDocument(argv[1])) return 1;
    RunFiles files;
    files.AddOutput(RunFile::Report, "the report", argv[2]);
    DesignRunOptions options;
    options.pFiles = &files;
    options.iThreads = argc > 3 ? std::atoi(argv[3]) : 0;
    std::printf("# the progress of a design run of %s: seconds since it began, then the step\n", argv[1]);
    ProgressRecorder recorder;
    return RunDesign(doc, recorder, options) == DesignOutcome::Designed ? 0 : 1;
}
