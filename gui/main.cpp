#include <QApplication>
#include <QCommandLineParser>

#include "gui/main_frame.h"
#include "kestrel_commit.h"

int main(int argc, char** argv) {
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
