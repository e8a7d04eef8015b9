#include <QtTest>

#include "gui/score_dlg.h"
#include "gui/settings_dlg.h"
#include "settings/parameter_forms.h"
#include "ui_test_support.h"

using namespace kestrel;
using namespace kestrel::test;

class ScoreDialogTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseTestSettings(); }

private:
    RecordingMessages m_messages;

private slots:
    void init() { m_messages.vMessages.clear(); }

    // The Fair column comes from the Settings dialog's boxes as they are, not from its copy.
    void fairColumnFollowsTheSettingsBoxes() {
        CSettingsDlg settings(MakeSettingsForm({}), m_messages);
        Type(settings, 1003, "14");
        Type(settings, 1002, "80");
        Type(settings, 1009, "-25.5");
        QStringList fair;
        bool bReadOnly = true;
        WhenModal<CScoreDlg>([&](CScoreDlg& score) {
            for (int iId : {1003, 1002, 1009, 1012, 1040}) {
                fair << TextOf(score, iId);
                bReadOnly = bReadOnly && qobject_cast<QLineEdit*>(score.Control(iId))->isReadOnly();
            }
            Click(score, 2);
        });
        Click(settings, 1040);
        QCOMPARE(fair, QStringList({"14", "80", "-25.5", "8", "1"}));
        QVERIFY(bReadOnly);
    }

    void okRules_data() {
        QTest::addColumn<int>("maxContigMatch");
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<QString>("message");
        const QString strInvalid = "Invalid settings. Please change values or press Cancel.";
        QTest::newRow("defaults") << 15 << Edits{} << QString();
        QTest::newRow("Good score below Fair") << 15 << Edits{{1037, "0.4"}} << strInvalid;
        QTest::newRow("Fair score 0") << 15 << Edits{{1036, "0"}} << strInvalid;
        QTest::newRow("Good score 1") << 15 << Edits{{1037, "1"}} << strInvalid;
        QTest::newRow("contiguous Fair 12 not above Good 12") << 12 << Edits{} << strInvalid;
        QTest::newRow("contiguous Good and Best lowered") << 12 << Edits{{1004, "11"}, {1006, "9"}} << QString();
        QTest::newRow("contiguous Best 0") << 15 << Edits{{1006, "0"}} << strInvalid;
        QTest::newRow("similarity Best 0") << 15 << Edits{{1007, "0"}} << QString();
        QTest::newRow("free energy Best below Good") << 15 << Edits{{1011, "-1"}} << strInvalid;
        QTest::newRow("distance Good below Fair 8") << 15 << Edits{{1013, "5"}} << strInvalid;
        QTest::newRow("similarity above 100")
            << 15 << Edits{{1005, "101"}} << "Please enter an integer between 0 and 100.";
        QTest::newRow("Fair score above 1") << 15 << Edits{{1036, "2"}} << "Please enter a number between 0 and 1.";
        QTest::newRow("weight not a number") << 15 << Edits{{1020, "x"}} << "Please enter a number.";
    }
    void okRules() {
        QFETCH(int, maxContigMatch);
        QFETCH(Edits, edits);
        QFETCH(QString, message);
        DesignParameters params;
        params.iMaxContigMatch = maxContigMatch + 1;
        CScoreDlg dialog(MakeScoreForm(MakeSettingsForm(params)), m_messages);
        dialog.show();
        for (const auto& [iId, strText] : edits) Type(dialog, iId, strText);
        Click(dialog, 1);
        QCOMPARE(dialog.result() == QDialog::Accepted, message.isEmpty());
        std::vector<std::string> expected;
        if (!message.isEmpty()) expected.push_back(message.toStdString());
        QCOMPARE(m_messages.vMessages, expected);
    }

    void okCopiesIntoTheSettingsCopyAndCancelDoesNot_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("OK") << 1;
        QTest::newRow("Cancel") << 2;
    }
    void okCopiesIntoTheSettingsCopyAndCancelDoesNot() {
        QFETCH(int, button);
        const SettingsForm before = MakeSettingsForm({});
        CSettingsDlg settings(before, m_messages);
        WhenModal<CScoreDlg>([&](CScoreDlg& score) {
            Type(score, 1037, "0.7");
            Type(score, 1011, "30.9");
            Type(score, 1019, "3");
            Click(score, 1039);
            Click(score, button);
        });
        Click(settings, 1040);
        const ScoreParameters& copy = settings.Form().score;
        if (button == 1) {
            QCOMPARE(copy.dScoreGood, 0.7);
            QCOMPARE(copy.iFreeEnergyBest, 30);
            QCOMPARE(copy.dSimilarityWeight, 3.0);
            QCOMPARE(copy.bScoreAverage, false);
        } else {
            QCOMPARE(copy.dScoreGood, before.score.dScoreGood);
            QCOMPARE(copy.iFreeEnergyBest, before.score.iFreeEnergyBest);
            QCOMPARE(copy.dSimilarityWeight, before.score.dSimilarityWeight);
            QCOMPARE(copy.bScoreAverage, true);
        }
        QVERIFY(m_messages.vMessages.empty());
    }
};

QTEST_MAIN(ScoreDialogTest)
#include "score_dialog_test.moc"
