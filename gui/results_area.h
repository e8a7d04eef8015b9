#pragma once
#include <QSplitter>

#include "gui/results_models.h"

class QLineEdit;
class QSortFilterProxyModel;
class QTableView;
class QTabWidget;

namespace kestrel {

class CResultCharts;

// The results of the last finished design below the view: the selected probes (sortable,
// filtered by a gene-name box), the per-gene table (rows of either copied as tab-separated text)
// and the charts. Selecting a row in either table shows that gene's probe positions.
class CResultsArea : public QSplitter {
    Q_OBJECT
public:
    explicit CResultsArea(QWidget* parent = nullptr);

    void SetSnapshot(SnapshotPtr snapshot);
    const SnapshotPtr& Snapshot() const { return m_snapshot; }

    // The table of a probe check of the probe file against the gene file, shown on a tab of its
    // own (added with the first check) and made the current one.
    struct CheckTable {
        std::string strTable;
        std::string strProbePath;
        std::string strGenePath;
    };
    void SetCheckTable(CheckTable table);
    const CheckTable& Check() const { return m_check; }
    QTableView* CheckView() const { return m_checkTable; }

    QTableView* ProbeTable() const { return m_probeTable; }
    QTableView* GeneTable() const { return m_geneTable; }
    QLineEdit* GeneFilter() const { return m_geneFilter; }
    CResultCharts* Charts() const { return m_charts; }
    QTabWidget* Tabs() const { return m_tabs; }

    // The selected rows of the table on the current tab, in view order, as tab-separated lines.
    QString SelectedRows() const;
    bool HasSelectedRows() const;
    void CopySelectedRows() const;

signals:
    // The rows that SelectedRows gives may have changed.
    void rowSelectionChanged();

private:
    QTableView* currentTable() const;
    QTableView* makeTable(QAbstractItemModel* model, const char* pszCopyName);
    QWidget* createProbePage();
    void showGeneOfRow(const QModelIndex& index);

    SnapshotPtr m_snapshot;
    CProbeTableModel* m_probeModel = nullptr;
    CGeneTableModel* m_geneModel = nullptr;
    CCheckTableModel* m_checkModel = nullptr;
    QSortFilterProxyModel* m_checkProxy = nullptr;
    QTableView* m_checkTable = nullptr;
    CheckTable m_check;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_geneFilter = nullptr;
    QTableView* m_probeTable = nullptr;
    QTableView* m_geneTable = nullptr;
    CResultCharts* m_charts = nullptr;
};

}  // namespace kestrel
