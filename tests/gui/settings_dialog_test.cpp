#include <QButtonGroup>
#include <QListWidget>
#include <QRadioButton>
#include <QtTest>

#include "gui/settings_dlg.h"
#include "settings/parameter_forms.h"
#include "ui_test_support.h"

using namespace kestrel;
using namespace kestrel::test;

class SettingsDialogTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseTestSettings(); }

private:
    RecordingMessages m_messages;

    std::unique_ptr<CSettingsDlg> Open(const DesignParameters& params = {}) {
        m_messages.vMessages.clear();
        auto dialog = std::make_unique<CSettingsDlg>(MakeSettingsForm(params), m_messages);
        dialog->show();
        return dialog;
    }

    static QStringList ListRows(const CSettingsDlg& dialog) {
        QStringList rows;
        const auto* list = qobject_cast<QListWidget*>(dialog.Control(1031));
        for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
        return rows;
    }

    static bool Checked(const CSettingsDlg& dialog, int iControlId) {
        return qobject_cast<QRadioButton*>(dialog.Control(iControlId))->isChecked();
    }

private slots:
    void freshDialogShowsDefaultsAndEnabling() {
        const auto dialog = Open();
        const std::pair<int, const char*> texts[] = {
            {1010, "50"}, {1003, "15"}, {1002, "85"}, {1009, "-30"}, {1008, "8"},  {1017, "50"},
            {1015, "20"}, {1016, "80"}, {1013, "0"},  {1014, "0"},   {1025, "10"}, {1021, "85"},
            {1022, "95"}, {1026, "20"}, {1034, "85"}, {1036, "100"}, {1037, "100"}};
        for (const auto& [iId, pszText] : texts) QCOMPARE(TextOf(*dialog, iId), QString(pszText));
        for (int iId : {1011, 1023, 1041, 1039}) QVERIFY2(Checked(*dialog, iId), QByteArray::number(iId));
        for (int iId : {1013, 1014, 1019, 1021, 1022, 1036, 1031, 1032, 1033})
            QVERIFY2(!dialog->Control(iId)->isEnabled(), QByteArray::number(iId));
        for (int iId : {1025, 1037, 1040, 1010}) QVERIFY2(dialog->Control(iId)->isEnabled(), QByteArray::number(iId));
        QCOMPARE(ListRows(*dialog), QStringList({"Similarity", "Free Energy", "Contiguous Match"}));
        QVERIFY(m_messages.vMessages.empty());
    }

    void radioClicksSetTheirGroupsEnabling_data() {
        QTest::addColumn<int>("radio");
        QTest::addColumn<QList<int>>("enabled");
        QTest::addColumn<QList<int>>("disabled");
        QTest::newRow("sequence range") << 1012 << QList<int>{1013, 1014, 1019} << QList<int>{};
        QTest::newRow("Tm from..to") << 1020 << QList<int>{1021, 1022} << QList<int>{1025};
        QTest::newRow("sorting order") << 1042 << QList<int>{1031, 1032, 1033} << QList<int>{1040};
        QTest::newRow("within nucleotides") << 1038 << QList<int>{1036} << QList<int>{1037};
    }
    void radioClicksSetTheirGroupsEnabling() {
        QFETCH(int, radio);
        QFETCH(QList<int>, enabled);
        QFETCH(QList<int>, disabled);
        const auto dialog = Open();
        Click(*dialog, radio);
        for (int iId : enabled) QVERIFY2(dialog->Control(iId)->isEnabled(), QByteArray::number(iId));
        for (int iId : disabled) QVERIFY2(!dialog->Control(iId)->isEnabled(), QByteArray::number(iId));
        QVERIFY(m_messages.vMessages.empty());
    }

    // The first failing check shows its prompt alone; a radio handler then enables from the
    // radio values read before the failure, so the range boxes stay disabled.
    void firstFailedRangeCheckStopsTheReadBack() {
        const auto dialog = Open();
        Type(*dialog, 1003, "9");
        Type(*dialog, 1002, "5");
        Click(*dialog, 1);
        QCOMPARE(m_messages.vMessages, std::vector<std::string>{"Please enter an integer between 10 and 128."});
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));

        m_messages.vMessages.clear();
        Click(*dialog, 1012);
        QCOMPARE(m_messages.vMessages, std::vector<std::string>{"Please enter an integer between 10 and 128."});
        QVERIFY(!dialog->Control(1013)->isEnabled());
    }

    void crossFieldRulesOnOk_data() {
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("GC 60 to 40") << Edits{{1015, "60"}, {1016, "40"}} << false;
        QTest::newRow("GC 40 to 40") << Edits{{1015, "40"}, {1016, "40"}} << true;
        QTest::newRow("range 5 to 3 with all sequences") << Edits{{1013, "5"}, {1014, "3"}} << false;
        QTest::newRow("range 3 to 5") << Edits{{1013, "3"}, {1014, "5"}} << true;
    }
    void crossFieldRulesOnOk() {
        QFETCH(Edits, edits);
        QFETCH(bool, accepted);
        const auto dialog = Open();
        for (const auto& [iId, strText] : edits) Type(*dialog, iId, strText);
        Click(*dialog, 1);
        QCOMPARE(dialog->result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog->isVisible(), !accepted);
        if (accepted) {
            QVERIFY(m_messages.vMessages.empty());
        } else {
            QCOMPARE(m_messages.vMessages,
                     std::vector<std::string>{"Invalid settings. Please change values or press Cancel"});
            QCOMPARE(TextOf(*dialog, edits[1].first), edits[1].second);  // left as typed
        }
    }

    void sortListMovesGiveTheSortOrder() {
        const auto dialog = Open();
        Click(*dialog, 1042);
        auto* list = qobject_cast<QListWidget*>(dialog->Control(1031));
        list->setCurrentRow(2);
        Click(*dialog, 1032);
        Click(*dialog, 1032);
        QCOMPARE(ListRows(*dialog), QStringList({"Contiguous Match", "Similarity", "Free Energy"}));
        QCOMPARE(list->currentRow(), 0);
        Click(*dialog, 1);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Form().iSortOrder, 4);

        DesignParameters params;
        ApplySettingsForm(dialog->Form(), params);
        const auto reopened = Open(params);
        QCOMPARE(ListRows(*reopened), QStringList({"Contiguous Match", "Similarity", "Free Energy"}));
        QVERIFY(Checked(*reopened, 1042));
    }

    void sortListMovesWithoutANeighbourChangeNothing_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("button");
        QTest::newRow("up on the first row") << 0 << 1032;
        QTest::newRow("down on the last row") << 2 << 1033;
        QTest::newRow("up without selection") << -1 << 1032;
        QTest::newRow("down without selection") << -1 << 1033;
    }
    void sortListMovesWithoutANeighbourChangeNothing() {
        QFETCH(int, row);
        QFETCH(int, button);
        const auto dialog = Open();
        Click(*dialog, 1042);
        auto* list = qobject_cast<QListWidget*>(dialog->Control(1031));
        if (row >= 0) list->setCurrentRow(row);
        Click(*dialog, button);
        QCOMPARE(ListRows(*dialog), QStringList({"Similarity", "Free Energy", "Contiguous Match"}));
        Click(*dialog, 1);
        QCOMPARE(dialog->Form().iSortOrder, 0);
    }

    // With the combined score chosen the list does not decide the order.
    void combinedScoreKeepsThePreviousSortOrder() {
        DesignParameters params;
        params.iSortOrder = 3;
        const auto dialog = Open(params);
        Click(*dialog, 1042);
        qobject_cast<QListWidget*>(dialog->Control(1031))->setCurrentRow(2);
        Click(*dialog, 1032);
        Click(*dialog, 1041);
        Click(*dialog, 1);
        QCOMPARE(dialog->Form().iSortOrder, 3);
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"
