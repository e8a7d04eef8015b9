#include <QApplication>
#include <QCommandLineParser>
#include <cstring>

#include "gui/main_frame.h"
#include "kestrel_commit.h"

namespace {

// Help and version only print. Qt starts them on its offscreen platform, so that they work
// without a display; their texts, Qt's own options included, are those of any platform.
bool OnlyPrints(int argc, char** argv) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        for (const char* pszOption : {"-h", "--help", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], pszOption) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (OnlyPrints(argc, argv)) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(kestrel::kSettingsOrganization);
    QApplication::setApplicationName(kestrel::kSettingsApplication);
    QApplication::setApplicationDisplayName("Kestrel");
    QApplication::setApplicationVersion(KESTREL_VERSION KESTREL_COMMIT);
    QApplication::setDesktopFileName(KESTREL_APP_ID);  // the desktop entry, for the window's icon and name
    QCommandLineParser parser;
    parser.setApplicationDescription("Designs oligonucleotide probes for DNA microarrays.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("GENES", "the gene file to open at start (FASTA-like, may be gzip-compressed)",
                                 "[GENES]");
    parser.process(app);
    kestrel::CMessageBoxSink messages;
    kestrel::CMainFrame frame(messages);
    if (!frame.ProcessCommandLine(QStringList{QApplication::arguments().first()} + parser.positionalArguments()))
        return 1;
    frame.show();
    return app.exec();
}
