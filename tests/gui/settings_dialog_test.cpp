/*
 * Opens the Settings dialog on forms made from DesignParameters or from a whole SettingsForm. It
 * checks what the widgets show, which controls each radio enables, which prompts OK records and
 * what Form() returns. Open clears the recorded prompts and shows the dialog, so every slot starts
 * from a visible dialog and an empty message list. Data-driven slots pair a _data function with
 * the test: each row lists clicks or typed texts and the expected outcome, and QFETCH reads them
 * back. Round-trip tests pass Form() through ApplySettingsForm and reopen a dialog from the result
 * to show that the values survive.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QtTest>

#include "gui/settings_dlg.h"
#include "settings/grouping_rules.h"
#include "settings/parameter_forms.h"
#include "ui_test_support.h"

using namespace kestrel;
using namespace kestrel::test;
using enum kestrel::SettingsControl;

class SettingsDialogTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseTestSettings(); }

private:
    RecordingMessages m_messages;

    // The default argument gives default parameters, so Open() shows the values checked in
    // freshDialogShowsDefaultsAndEnabling.
    std::unique_ptr<CSettingsDlg> Open(const DesignParameters& params = {}) { return Open(MakeSettingsForm(params)); }

    std::unique_ptr<CSettingsDlg> Open(const SettingsForm& form) {
        // Cleared on every opening, so a slot that opens a second dialog compares only the prompts
        // recorded since the latest one.
        m_messages.vMessages.clear();
        auto dialog = std::make_unique<CSettingsDlg>(form, m_messages);
        // Shown so that the enabling and focus checks apply to a dialog on screen; the tests use
        // isVisible to tell a rejected OK from an accepted one.
        dialog->show();
        return dialog;
    }

    // Turns the control id into its number for the QVERIFY2 message, so a failure inside a loop
    // names the control that failed.
    static QByteArray Name(SettingsControl id) { return QByteArray::number(static_cast<int>(id)); }

    static QStringList ListRows(const CSettingsDlg& dialog) {
        QStringList rows;
        // Reads the rows from top to bottom; the defaults give Similarity, Free Energy, Contiguous
        // Match.
        const auto* list = qobject_cast<QListWidget*>(dialog.Control(SortList));
        for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
        return rows;
    }

    static bool Checked(const CSettingsDlg& dialog, SettingsControl id) {
        // Casting to QAbstractButton lets one helper serve both radios and check boxes.
        return qobject_cast<QAbstractButton*>(dialog.Control(id))->isChecked();
    }

private slots:
    void freshDialogShowsDefaultsAndEnabling() {
        const auto dialog = Open();
        const std::pair<SettingsControl, const char*> texts[] = {{ProbeLength, "50"},
                                                                 {MaxContigMatch, "15"},
                                                                 {MaxSimilarity, "85"},
                                                                 {MinFreeEnergy, "-30"},
                                                                 {SelfBinding, "8"},
                                                                 {MaxSingleBase, "50"},
                                                                 {GcMin, "20"},
                                                                 {GcMax, "80"},
                                                                 {SeqFrom, "0"},
                                                                 {SeqTo, "0"},
                                                                 {TmRange, "10"},
                                                                 {TmFrom, "85"},
                                                                 {TmTo, "95"},
                                                                 {MaxProbesPerTarget, "20"},
                                                                 {MaxProbeSimilarity, "85"},
                                                                 {Within3PrimeNt, "100"},
                                                                 {Within3PrimePercent, "100"}};
        // Every box is compared as text, so strings such as -30 and 0 must match exactly.
        for (const auto& [id, pszText] : texts) QCOMPARE(TextOf(*dialog, id), QString(pszText));
        // These are the radios chosen in the default form, while CommonProbes and BothStrands
        // start unchecked.
        for (SettingsControl id :
             {AllSequencesRadio, TmBestRadio, CombinedScoreRadio, Within3PrimePercentRadio, OwnGroupRadio})
            QVERIFY2(Checked(*dialog, id), Name(id));
        for (SettingsControl id : {CommonProbes, BothStrands}) QVERIFY2(!Checked(*dialog, id), Name(id));
        // Each of these depends on a radio that the default form does not choose, so all of them
        // start disabled, including CommonProbes while each sequence is its own group.
        for (SettingsControl id : {SeqFrom, SeqTo, SeqToLabel, TmFrom, TmTo, Within3PrimeNt, SortList, SortUp, SortDown,
                                   GroupFile, GroupFileBrowse, CommonProbes})
            QVERIFY2(!dialog->Control(id)->isEnabled(), Name(id));
        // These belong to the radios that are chosen by default, with ScoreSettings going with the
        // combined score, so they start enabled.
        for (SettingsControl id : {TmRange, Within3PrimePercent, ScoreSettings, ProbeLength, BothStrands})
            QVERIFY2(dialog->Control(id)->isEnabled(), Name(id));
        QCOMPARE(ListRows(*dialog), QStringList({"Similarity", "Free Energy", "Contiguous Match"}));
        QVERIFY(m_messages.vMessages.empty());
    }

    void radioClicksSetTheirGroupsEnabling_data() {
        // Each row clicks one radio, then names the controls that must be enabled and those that
        // must be disabled; an empty list checks nothing.
        QTest::addColumn<SettingsControl>("radio");
        QTest::addColumn<QList<SettingsControl>>("enabled");
        QTest::addColumn<QList<SettingsControl>>("disabled");
        QTest::newRow("sequence range") << SequenceRangeRadio << QList<SettingsControl>{SeqFrom, SeqTo, SeqToLabel}
                                        << QList<SettingsControl>{};
        QTest::newRow("Tm from..to") << TmFromToRadio << QList<SettingsControl>{TmFrom, TmTo}
                                     << QList<SettingsControl>{TmRange};
        // Choosing the sort-order list disables the score settings button that goes with the
        // combined score.
        QTest::newRow("sorting order") << SortOrderRadio << QList<SettingsControl>{SortList, SortUp, SortDown}
                                       << QList<SettingsControl>{ScoreSettings};
        QTest::newRow("within nucleotides") << Within3PrimeNtRadio << QList<SettingsControl>{Within3PrimeNt}
                                            << QList<SettingsControl>{Within3PrimePercent};
        // Header groups enable the common-probes and strand boxes, while the file path and its
        // browse button stay disabled.
        QTest::newRow("genes from the headers")
            << HeaderGroupsRadio << QList<SettingsControl>{CommonProbes, BothStrands}
            << QList<SettingsControl>{GroupFile, GroupFileBrowse};
        QTest::newRow("genes from a file")
            << FileGroupsRadio << QList<SettingsControl>{GroupFile, GroupFileBrowse, CommonProbes}
            << QList<SettingsControl>{};
    }
    void radioClicksSetTheirGroupsEnabling() {
        QFETCH(SettingsControl, radio);
        QFETCH(QList<SettingsControl>, enabled);
        QFETCH(QList<SettingsControl>, disabled);
        const auto dialog = Open();
        Click(*dialog, radio);
        for (SettingsControl id : enabled) QVERIFY2(dialog->Control(id)->isEnabled(), Name(id));
        for (SettingsControl id : disabled) QVERIFY2(!dialog->Control(id)->isEnabled(), Name(id));
        QVERIFY(m_messages.vMessages.empty());
    }

    // The first failing check shows its prompt alone; a radio handler then enables from the
    // radio values read before the failure, so the range boxes stay disabled.
    void firstFailedRangeCheckStopsTheReadBack() {
        const auto dialog = Open();
        // The value 9 is below the 10..128 range, so this is the first failing check, and the
        // invalid similarity 5 never gets a prompt of its own.
        Type(*dialog, MaxContigMatch, "9");
        Type(*dialog, MaxSimilarity, "5");
        Click(*dialog, Ok);
        QCOMPARE(m_messages.vMessages, std::vector<std::string>{"Please enter an integer between 10 and 128."});
        QVERIFY(dialog->isVisible());
        // Result stays Rejected, the result a QDialog starts with, because OK did not accept.
        QCOMPARE(dialog->result(), int(QDialog::Rejected));

        m_messages.vMessages.clear();
        // Clicking the radio runs the read-back again, which fails on the same box and repeats
        // only that prompt.
        Click(*dialog, SequenceRangeRadio);
        QCOMPARE(m_messages.vMessages, std::vector<std::string>{"Please enter an integer between 10 and 128."});
        QVERIFY(!dialog->Control(SeqFrom)->isEnabled());
    }

    // The range boxes hold ints: a larger number gets the range prompt, the largest int passes.
    void rangeBoxesRefuseNumbersBeyondInt() {
        const auto dialog = Open();
        Click(*dialog, SequenceRangeRadio);
        Type(*dialog, SeqFrom, "1");
        // The value 4294967295 is above the largest int, 2147483647, so it gets the range prompt
        // with that upper bound.
        Type(*dialog, SeqTo, "4294967295");
        Click(*dialog, Ok);
        QCOMPARE(m_messages.vMessages, std::vector<std::string>{"Please enter an integer between 0 and 2147483647."});
        QVERIFY(dialog->isVisible());

        m_messages.vMessages.clear();
        Type(*dialog, SeqTo, "2147483647");
        Click(*dialog, Ok);
        QVERIFY(m_messages.vMessages.empty());
        DesignParameters params;
        // ApplySettingsForm writes the form into the parameters, showing that the largest int
        // reaches iSeqTo unchanged.
        ApplySettingsForm(dialog->Form(), params);
        QCOMPARE(params.iSeqTo, 2147483647);
    }

    void crossFieldRulesOnOk_data() {
        QTest::addColumn<Edits<SettingsControl>>("edits");
        QTest::addColumn<bool>("accepted");
        // A minimum above the maximum fails, while equal bounds such as 40 to 40 pass.
        QTest::newRow("GC 60 to 40") << Edits<SettingsControl>{{GcMin, "60"}, {GcMax, "40"}} << false;
        QTest::newRow("GC 40 to 40") << Edits<SettingsControl>{{GcMin, "40"}, {GcMax, "40"}} << true;
        // The range boxes are still checked on OK while the All sequences radio keeps them
        // disabled.
        QTest::newRow("range 5 to 3 with all sequences")
            << Edits<SettingsControl>{{SeqFrom, "5"}, {SeqTo, "3"}} << false;
        QTest::newRow("range 3 to 5") << Edits<SettingsControl>{{SeqFrom, "3"}, {SeqTo, "5"}} << true;
    }
    void crossFieldRulesOnOk() {
        QFETCH(Edits<SettingsControl>, edits);
        QFETCH(bool, accepted);
        const auto dialog = Open();
        for (const auto& [id, strText] : edits) Type(*dialog, id, strText);
        Click(*dialog, Ok);
        QCOMPARE(dialog->result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog->isVisible(), !accepted);
        if (accepted) {
            QVERIFY(m_messages.vMessages.empty());
        } else {
            QCOMPARE(m_messages.vMessages,
                     std::vector<std::string>{"Invalid settings. Please change values or press Cancel"});
            QCOMPARE(TextOf(*dialog, edits[1].first), edits[1].second);  // left as typed
            // The first edit is the lower bound. Focus is expected there only if the box can take
            // it, so the disabled range boxes skip the focus check.
            QWidget* lower = dialog->Control(edits[0].first);
            if (lower->isEnabled()) QCOMPARE(dialog->focusWidget(), lower);  // the box to correct
        }
    }

    // Back to each sequence its own after a grouping: the grouping's controls are disabled again.
    void ownGroupRadioDisablesTheGroupingControls() {
        const auto dialog = Open();
        Click(*dialog, FileGroupsRadio);
        Click(*dialog, OwnGroupRadio);
        for (SettingsControl id : {GroupFile, GroupFileBrowse, CommonProbes})
            QVERIFY2(!dialog->Control(id)->isEnabled(), Name(id));
        // BothStrands stays enabled under own groups, as it is at the defaults.
        QVERIFY(dialog->Control(BothStrands)->isEnabled());
    }

    // A disabled choice keeps its value, as the other boxes do, and OK checks it all the same.
    void groupingFaultsOnOk_data() {
        QTest::addColumn<QList<SettingsControl>>("clicks");
        // The fault is carried as an int and cast back to GroupingFault when the expected prompt
        // is built.
        QTest::addColumn<int>("fault");
        QTest::addColumn<SettingsControl>("focus");
        // CommonProbes, checked under header groups, stays checked after the switch to own groups.
        // OK then reports the fault and focuses the header radio, which is the choice to correct.
        QTest::newRow("common probes, then each its own")
            << QList<SettingsControl>{HeaderGroupsRadio, CommonProbes, OwnGroupRadio}
            << int(GroupingFault::CommonProbesWithoutGroups) << HeaderGroupsRadio;
        // The file radio alone leaves the path empty, so OK reports the missing file and focuses
        // the path box.
        QTest::newRow("a file without its path")
            << QList<SettingsControl>{FileGroupsRadio} << int(GroupingFault::NoGroupFile) << GroupFile;
    }
    void groupingFaultsOnOk() {
        QFETCH(QList<SettingsControl>, clicks);
        QFETCH(int, fault);
        QFETCH(SettingsControl, focus);
        const auto dialog = Open();
        for (SettingsControl id : clicks) Click(*dialog, id);
        Click(*dialog, Ok);
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_messages.vMessages,
                 std::vector<std::string>{GroupingFaultMessage(static_cast<GroupingFault>(fault))});
        QCOMPARE(dialog->focusWidget(), dialog->Control(focus));
    }

    // The dialog shows the grouping it is given and gives it back, changed only as the user changes it.
    void groupingRoundTrip() {
        SettingsForm form = MakeSettingsForm(DesignParameters{});
        // The source is a file with a path, and both flags are on, as the following checks of the
        // radio and the two boxes show.
        form.grouping = {GroupSource::File, "/data/t2g.tsv", true, true};
        const auto dialog = Open(form);
        for (SettingsControl id : {FileGroupsRadio, CommonProbes, BothStrands})
            QVERIFY2(Checked(*dialog, id), Name(id));
        QCOMPARE(TextOf(*dialog, GroupFile), QString("/data/t2g.tsv"));
        // CommonProbes is enabled because the source is a file rather than own groups.
        QVERIFY(dialog->Control(CommonProbes)->isEnabled());
        Click(*dialog, Ok);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(dialog->Form().grouping == form.grouping);

        const auto changed = Open(form);
        Click(*changed, HeaderGroupsRadio);
        Click(*changed, BothStrands);
        Click(*changed, Ok);
        // Switching to headers keeps the typed path and CommonProbes, while the BothStrands click
        // turns the last flag off.
        const GroupingChoice expected{GroupSource::Headers, "/data/t2g.tsv", true, false};
        QVERIFY(changed->Form().grouping == expected);
    }

    void sortListMovesGiveTheSortOrder() {
        const auto dialog = Open();
        Click(*dialog, SortOrderRadio);
        auto* list = qobject_cast<QListWidget*>(dialog->Control(SortList));
        // Row 2 holds Contiguous Match; two moves up take it to the top, and the selection follows
        // it to row 0.
        list->setCurrentRow(2);
        Click(*dialog, SortUp);
        Click(*dialog, SortUp);
        QCOMPARE(ListRows(*dialog), QStringList({"Contiguous Match", "Similarity", "Free Energy"}));
        QCOMPARE(list->currentRow(), 0);
        Click(*dialog, Ok);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The test expects the stored order 4 for this arrangement of the list.
        QCOMPARE(dialog->Form().iSortOrder, 4);

        DesignParameters params;
        ApplySettingsForm(dialog->Form(), params);
        // Reopening from the applied parameters restores the same list order and chooses the
        // sort-order radio.
        const auto reopened = Open(params);
        QCOMPARE(ListRows(*reopened), QStringList({"Contiguous Match", "Similarity", "Free Energy"}));
        QVERIFY(Checked(*reopened, SortOrderRadio));
    }

    void sortListMovesWithoutANeighbourChangeNothing_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<SettingsControl>("button");
        // Each row asks for a move that has no neighbour in that direction, or that has no row
        // selected.
        QTest::newRow("up on the first row") << 0 << SortUp;
        QTest::newRow("down on the last row") << 2 << SortDown;
        QTest::newRow("up without selection") << -1 << SortUp;
        QTest::newRow("down without selection") << -1 << SortDown;
    }
    void sortListMovesWithoutANeighbourChangeNothing() {
        QFETCH(int, row);
        QFETCH(SettingsControl, button);
        const auto dialog = Open();
        Click(*dialog, SortOrderRadio);
        auto* list = qobject_cast<QListWidget*>(dialog->Control(SortList));
        if (row >= 0) list->setCurrentRow(row);
        Click(*dialog, button);
        // Nothing moves, and the stored order stays 0, as it is for the default list.
        QCOMPARE(ListRows(*dialog), QStringList({"Similarity", "Free Energy", "Contiguous Match"}));
        Click(*dialog, Ok);
        QCOMPARE(dialog->Form().iSortOrder, 0);
    }

    // With the combined score chosen the list does not decide the order.
    void combinedScoreKeepsThePreviousSortOrder() {
        DesignParameters params;
        // The order starts at 3, and a list change made before switching back to the combined
        // score must not replace it.
        params.iSortOrder = 3;
        const auto dialog = Open(params);
        Click(*dialog, SortOrderRadio);
        qobject_cast<QListWidget*>(dialog->Control(SortList))->setCurrentRow(2);
        Click(*dialog, SortUp);
        Click(*dialog, CombinedScoreRadio);
        Click(*dialog, Ok);
        QCOMPARE(dialog->Form().iSortOrder, 3);
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"
