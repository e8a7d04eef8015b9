#include <QApplication>

#include "gui/main_frame.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(kestrel::kSettingsOrganization);
    QApplication::setApplicationName(kestrel::kSettingsApplication);
    QApplication::setApplicationDisplayName("Kestrel");
    kestrel::CMessageBoxSink messages;
    kestrel::CMainFrame frame(messages);
    if (!frame.ProcessCommandLine(QApplication::arguments())) return 1;
    frame.show();
    return app.exec();
}
