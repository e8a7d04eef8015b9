// The dialogs under a comma-decimal locale: numbers are shown and read with a decimal point.
#include <QtTest>
#include <clocale>
#include <cstdlib>
#include <string>

#include "gui/score_dlg.h"
#include "gui/settings_dlg.h"
#include "settings/parameter_forms.h"
#include "ui_test_support.h"

using namespace kestrel;
using namespace kestrel::test;

// Each slot runs its dialogs under the de_DE.UTF-8 locale that main sets for the whole process, so
// a number formatted or parsed with the C library's locale would show or need a comma and fail the
// comparisons below.
class LocaleTest : public QObject {
    Q_OBJECT

    RecordingMessages m_messages;

private slots:
    void initTestCase() {
        // localeconv reports the C library's current locale, which QApplication took from LC_ALL;
        // if the locale is not installed the decimal point stays "." and every test would pass
        // without testing anything, so the run fails at once.
        if (std::string(std::localeconv()->decimal_point) != ",")
            QFAIL("the de_DE.UTF-8 locale is missing; scripts/install-deps.sh generates it");
    }
    // Clears the shared recorder before each slot, so each empty-messages check sees only that
    // slot's own messages.
    void init() { m_messages.vMessages.clear(); }

    void scoreDialogShowsPointsAndClosesWithOk() {
        CScoreDlg dialog(MakeScoreForm(MakeSettingsForm({})), m_messages);
        dialog.show();
        QCOMPARE(TextOf(dialog, ScoreControl::ScoreFair), QString("0.5"));
        Type(dialog, ScoreControl::ScoreGood, "0.75");
        Click(dialog, ScoreControl::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // No message means OK read "0.75" as a number instead of prompting.
        QVERIFY(m_messages.vMessages.empty());
    }

    void rangePromptShowsItsBoundsWithAPoint() {
        CScoreDlg dialog(MakeScoreForm(MakeSettingsForm({})), m_messages);
        dialog.show();
        // -1 lies below the field's lower bound of 0, so OK prompts; the expected text checks that
        // both bounds, the exponent form included, are written with a point.
        Type(dialog, ScoreControl::FreeEnergyWeight, "-1");
        Click(dialog, ScoreControl::Ok);
        QCOMPARE(m_messages.vMessages,
                 std::vector<std::string>{"Please enter a number between 0 and 1.79769313486232e+308."});
    }

    void settingsDialogReadsBackWhatItShows() {
        DesignParameters params;
        params.dMinFreeEnergy = -25.5;
        CSettingsDlg dialog(MakeSettingsForm(params), m_messages);
        dialog.show();
        QCOMPARE(TextOf(dialog, SettingsControl::MinFreeEnergy), QString("-25.5"));
        Click(dialog, SettingsControl::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(m_messages.vMessages.empty());
        // Round trip: the value shown as "-25.5" must read back as exactly -25.5, not as -25 or a
        // refusal.
        QCOMPARE(dialog.Form().dMinFreeEnergy, -25.5);
    }
};

int main(int argc, char** argv) {
    // Must come before QApplication is built, since that is when the locale is taken from the
    // environment; the final 1 replaces any LC_ALL inherited from the shell.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    UseTestSettings();
    QApplication app(argc, argv);  // takes the C library's locale from the environment, as the program does
    LocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "locale_test.moc"
