/*
 * Drives the score dialog through its own widgets and through the Settings dialog that opens it.
 * Every prompt is recorded in m_messages rather than shown. Each slot builds its dialogs from
 * MakeSettingsForm and MakeScoreForm, types and clicks by control id, then compares box texts, the
 * dialog result, the recorded prompts and the focused widget. The score dialog opened from
 * Settings is handled in a WhenModal callback, which is set up before the click on ScoreSettings.
 * The assertions on what it read run after that click returns.
 */
#include <QtTest>

#include "gui/score_dlg.h"
#include "gui/settings_dlg.h"
#include "settings/parameter_forms.h"
#include "ui_test_support.h"

using namespace kestrel;
using namespace kestrel::test;
using enum kestrel::ScoreControl;

class ScoreDialogTest : public QObject {
    Q_OBJECT

public:
    // Qt runs initMain before the test object and application exist, so every slot works on the
    // settings chosen by UseTestSettings.
    static void initMain() { UseTestSettings(); }

private:
    // Shared by all slots; vMessages collects each prompt text so that the tests can compare it
    // with the list they expect.
    RecordingMessages m_messages;

private slots:
    // Qt calls init before every test function and every data row, so each one starts with no
    // recorded prompts.
    void init() { m_messages.vMessages.clear(); }

    // The Fair column comes from the Settings dialog's boxes as they are, not from its copy.
    void fairColumnFollowsTheSettingsBoxes() {
        CSettingsDlg settings(MakeSettingsForm({}), m_messages);
        // These three values are typed but never confirmed with OK on Settings, yet the Fair
        // column must still show them.
        Type(settings, SettingsControl::MaxContigMatch, "14");
        Type(settings, SettingsControl::MaxSimilarity, "80");
        Type(settings, SettingsControl::MinFreeEnergy, "-25.5");
        QStringList fair;
        bool bReadOnly = true;
        WhenModal<CScoreDlg>([&](CScoreDlg& score) {
            for (ScoreControl id : {ContigMatchFair, SimilarityFair, FreeEnergyFair, DistanceFair, ScoreBest}) {
                fair << TextOf(score, id);
                // The flag is and-ed across all five boxes, so any one box that accepts editing
                // makes the check fail.
                bReadOnly = bReadOnly && qobject_cast<QLineEdit*>(score.Control(id))->isReadOnly();
            }
            Click(score, Cancel);
        });
        Click(settings, SettingsControl::ScoreSettings);
        // The last two values are not typed here; 8 and 1 are what the score dialog shows for
        // distance Fair and the Best score with these default forms.
        QCOMPARE(fair, QStringList({"14", "80", "-25.5", "8", "1"}));
        QVERIFY(bReadOnly);
    }

    // Each row gives the contiguous-match value, the boxes to retype, the single prompt expected
    // (empty when OK must accept) and the box that must then hold focus.
    void okRules_data() {
        QTest::addColumn<int>("maxContigMatch");
        QTest::addColumn<Edits<ScoreControl>>("edits");
        QTest::addColumn<QString>("message");
        QTest::addColumn<ScoreControl>("focus");  // the box to correct; Ok when the dialog closes
        const QString strInvalid = "Invalid settings. Please change values or press Cancel.";
        QTest::newRow("defaults") << 15 << Edits<ScoreControl>{} << QString() << Ok;
        QTest::newRow("Good score below Fair")
            << 15 << Edits<ScoreControl>{{ScoreGood, "0.4"}} << strInvalid << ScoreFair;
        QTest::newRow("Fair score 0") << 15 << Edits<ScoreControl>{{ScoreFair, "0"}} << strInvalid << ScoreFair;
        // The Best score and the Fair column are read-only: the box beside them is the one to correct.
        QTest::newRow("Good score 1") << 15 << Edits<ScoreControl>{{ScoreGood, "1"}} << strInvalid << ScoreGood;
        // With no edits, lowering the contiguous value to 12 is enough to make OK fail, and the
        // Good box is the one to correct.
        QTest::newRow("contiguous Fair 12 not above Good 12")
            << 12 << Edits<ScoreControl>{} << strInvalid << ContigMatchGood;
        QTest::newRow("contiguous Good and Best lowered")
            << 12 << Edits<ScoreControl>{{ContigMatchGood, "11"}, {ContigMatchBest, "9"}} << QString() << Ok;
        QTest::newRow("contiguous Best 0")
            << 15 << Edits<ScoreControl>{{ContigMatchBest, "0"}} << strInvalid << ContigMatchBest;
        // A Best of 0 is refused for contiguous match but accepted for similarity.
        QTest::newRow("similarity Best 0") << 15 << Edits<ScoreControl>{{SimilarityBest, "0"}} << QString() << Ok;
        QTest::newRow("free energy Best below Good")
            << 15 << Edits<ScoreControl>{{FreeEnergyBest, "-1"}} << strInvalid << FreeEnergyGood;
        QTest::newRow("distance Good below Fair 8")
            << 15 << Edits<ScoreControl>{{DistanceGood, "5"}} << strInvalid << DistanceGood;
        QTest::newRow("similarity above 100") << 15 << Edits<ScoreControl>{{SimilarityGood, "101"}}
                                              << "Please enter an integer between 0 and 100." << SimilarityGood;
        QTest::newRow("Fair score above 1")
            << 15 << Edits<ScoreControl>{{ScoreFair, "2"}} << "Please enter a number between 0 and 1." << ScoreFair;
        QTest::newRow("weight not a number")
            << 15 << Edits<ScoreControl>{{FreeEnergyWeight, "x"}} << "Please enter a number." << FreeEnergyWeight;
    }
    void okRules() {
        QFETCH(int, maxContigMatch);
        QFETCH(Edits<ScoreControl>, edits);
        QFETCH(QString, message);
        QFETCH(ScoreControl, focus);
        DesignParameters params;
        // The stored value is one more than the row's column; the row names refer to the column
        // value as contiguous Fair, so for example 12 is stored as 13.
        params.iMaxContigMatch = maxContigMatch + 1;
        CScoreDlg dialog(MakeScoreForm(MakeSettingsForm(params)), m_messages);
        dialog.show();
        for (const auto& [id, strText] : edits) Type(dialog, id, strText);
        Click(dialog, Ok);
        // A row with no message must close with Accepted, and any row with a message must leave
        // the dialog unaccepted.
        QCOMPARE(dialog.result() == QDialog::Accepted, message.isEmpty());
        std::vector<std::string> expected;
        if (!message.isEmpty()) expected.push_back(message.toStdString());
        QCOMPARE(m_messages.vMessages, expected);
        // Focus is checked only on failure, so the Ok placeholder in accepting rows is never
        // compared.
        if (!message.isEmpty()) QCOMPARE(dialog.focusWidget(), dialog.Control(focus));
    }

    void okCopiesIntoTheSettingsCopyAndCancelDoesNot_data() {
        QTest::addColumn<ScoreControl>("button");
        QTest::newRow("OK") << Ok;
        QTest::newRow("Cancel") << Cancel;
    }
    void okCopiesIntoTheSettingsCopyAndCancelDoesNot() {
        QFETCH(ScoreControl, button);
        // Kept so that the Cancel branch can compare against the values the Settings dialog
        // started with.
        const SettingsForm before = MakeSettingsForm({});
        CSettingsDlg settings(before, m_messages);
        WhenModal<CScoreDlg>([&](CScoreDlg& score) {
            Type(score, ScoreGood, "0.7");
            Type(score, FreeEnergyBest, "30.9");
            Type(score, SimilarityWeight, "3");
            Click(score, MinimumRadio);
            Click(score, button);
        });
        Click(settings, SettingsControl::ScoreSettings);
        // Form() is the Settings dialog's copy, which the score dialog changes only through OK.
        const ScoreParameters& copy = settings.Form().score;
        if (button == Ok) {
            QCOMPARE(copy.dScoreGood, 0.7);
            // The text 30.9, typed into an integer field, comes back as 30 with the fraction
            // dropped.
            QCOMPARE(copy.iFreeEnergyBest, 30);
            QCOMPARE(copy.dSimilarityWeight, 3.0);
            QCOMPARE(copy.bScoreAverage, false);
        } else {
            QCOMPARE(copy.dScoreGood, before.score.dScoreGood);
            QCOMPARE(copy.iFreeEnergyBest, before.score.iFreeEnergyBest);
            QCOMPARE(copy.dSimilarityWeight, before.score.dSimilarityWeight);
            // The default form has average scoring, so only OK carries the MinimumRadio click over
            // as false.
            QCOMPARE(copy.bScoreAverage, true);
        }
        QVERIFY(m_messages.vMessages.empty());
    }
};

QTEST_MAIN(ScoreDialogTest)
#include "score_dialog_test.moc"
