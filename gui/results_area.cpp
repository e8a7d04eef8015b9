/*
 * Keeps the result tables, on tabs, in step with the charts beside them: a snapshot goes to the
 * probe model, the gene model and the charts together, and a check table goes to its own model
 * behind a sort proxy. Moving the current row of the probe or gene table sends that row's gene
 * index to the charts. Tab and selection changes emit rowSelectionChanged, and copying works on
 * the table of the current tab.
 */
#include "gui/results_area.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "gui/result_charts.h"

namespace kestrel {

CResultsArea::CResultsArea(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent),
      m_probeModel(new CProbeTableModel(this)),
      m_geneModel(new CGeneTableModel(this)),
      m_checkModel(new CCheckTableModel(this)),
      m_checkProxy(new QSortFilterProxyModel(this)),
      m_tabs(new QTabWidget),
      m_charts(new CResultCharts) {
    m_tabs->addTab(createProbePage(), "Probes");
    m_geneTable = makeTable(m_geneModel, "copyGeneRows");
    m_tabs->addTab(m_geneTable, "Genes");
    m_checkProxy->setSourceModel(m_checkModel);
    m_checkProxy->setSortRole(kSortRole);
    // The check table is built here but gets its tab only with the first SetCheckTable.
    m_checkTable = makeTable(m_checkProxy, "copyCheckRows");
    // A tab change alters which table SelectedRows reads, so it counts as a selection change too.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CResultsArea::rowSelectionChanged);
    addWidget(m_tabs);
    addWidget(m_charts);
    setStretchFactor(0, 1);
    setStretchFactor(1, 1);
    setSizes({1000, 1000});  // halves, whatever the charts' size hints
    for (QTableView* table : {m_probeTable, m_geneTable}) {
        // The charts follow the current row rather than the selection, so they show a single gene
        // even when many rows are selected.
        connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) { showGeneOfRow(current); });
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &CResultsArea::rowSelectionChanged);
    }
    // Check rows only report the selection change; they do not move the charts.
    connect(m_checkTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CResultsArea::rowSelectionChanged);
}

// A read-only table of whole rows, in the report's order until a header is clicked; its context
// menu copies the selected rows (the window's Copy command does the same).
QTableView* CResultsArea::makeTable(QAbstractItemModel* model, const char* pszCopyName) {
    auto* table = new QTableView;
    table->setModel(model);
    table->setSortingEnabled(true);
    // Enabling sorting has just sorted by the header's indicator column; column -1 asks for no
    // sort column instead.
    table->sortByColumn(-1, Qt::AscendingOrder);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* copyRows = new QAction("Copy Rows", table);
    copyRows->setObjectName(pszCopyName);
    connect(copyRows, &QAction::triggered, this, &CResultsArea::CopySelectedRows);
    table->addAction(copyRows);
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
    return table;
}

QWidget* CResultsArea::createProbePage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    m_geneFilter = new QLineEdit;
    m_geneFilter->setPlaceholderText("Filter by gene name");
    m_geneFilter->setClearButtonEnabled(true);
    connect(m_geneFilter, &QLineEdit::textChanged, m_probeModel, &CProbeTableModel::SetGeneFilter);
    layout->addWidget(m_geneFilter);

    m_probeTable = makeTable(m_probeModel, "copyProbeRows");
    layout->addWidget(m_probeTable);
    return page;
}

void CResultsArea::SetSnapshot(SnapshotPtr snapshot) {
    m_snapshot = std::move(snapshot);
    m_probeModel->SetSnapshot(m_snapshot);
    m_geneModel->SetSnapshot(m_snapshot);
    m_charts->SetSnapshot(m_snapshot);
    for (QTableView* table : {m_probeTable, m_geneTable}) table->resizeColumnsToContents();
}

void CResultsArea::SetCheckTable(CheckTable table) {
    m_check = std::move(table);
    m_checkModel->SetTable(m_check.strTable);
    // Each new check drops any header sort the user had chosen, so its rows first come in the
    // table's own order.
    m_checkTable->sortByColumn(-1, Qt::AscendingOrder);
    m_checkTable->resizeColumnsToContents();
    // indexOf is negative until the first check, so the tab is added once and reused after that.
    if (m_tabs->indexOf(m_checkTable) < 0) m_tabs->addTab(m_checkTable, "Probe Check");
    m_tabs->setCurrentWidget(m_checkTable);
}

QTableView* CResultsArea::currentTable() const {
    // Any other tab counts as the probe page, whose widget is a page holding the filter box and
    // the table, not the table itself.
    if (m_tabs->currentWidget() == m_checkTable) return m_checkTable;
    return m_tabs->currentWidget() == m_geneTable ? m_geneTable : m_probeTable;
}

QString CResultsArea::SelectedRows() const {
    return RowsAsTabSeparatedText(currentTable()->selectionModel()->selectedIndexes());
}

bool CResultsArea::HasSelectedRows() const { return currentTable()->selectionModel()->hasSelection(); }

void CResultsArea::CopySelectedRows() const {
    if (HasSelectedRows()) QApplication::clipboard()->setText(SelectedRows());
}

void CResultsArea::showGeneOfRow(const QModelIndex& index) {
    // An invalid index, as when the current row goes away, sets the position chart back to its
    // prompt to select a gene.
    m_charts->ShowGene(index.isValid() ? index.data(kGeneIndexRole).toInt() : -1);
}

}  // namespace kestrel
