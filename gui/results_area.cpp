#include "gui/results_area.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "gui/result_charts.h"

namespace kestrel {
namespace {

QTableView* MakeTable(QAbstractItemModel* model) {
    auto* table = new QTableView;
    table->setModel(model);
    table->setSortingEnabled(true);
    table->sortByColumn(-1, Qt::AscendingOrder);  // the report's order until a header is clicked
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

}  // namespace

CResultsArea::CResultsArea(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent),
      m_probeModel(new CProbeTableModel(this)),
      m_geneModel(new CGeneTableModel(this)),
      m_tabs(new QTabWidget),
      m_charts(new CResultCharts) {
    m_tabs->addTab(createProbePage(), "Probes");
    m_geneTable = MakeTable(m_geneModel);
    m_tabs->addTab(m_geneTable, "Genes");
    addWidget(m_tabs);
    addWidget(m_charts);
    setStretchFactor(0, 1);
    setStretchFactor(1, 1);
    setSizes({1000, 1000});  // halves, whatever the charts' size hints
    for (QTableView* table : {m_probeTable, m_geneTable})
        connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) { showGeneOfRow(current); });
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

    m_probeTable = MakeTable(m_probeModel);
    auto* copyRows = new QAction("Copy Rows", m_probeTable);
    copyRows->setObjectName("copyProbeRows");
    copyRows->setShortcut(QKeySequence::Copy);
    copyRows->setShortcutContext(Qt::WidgetShortcut);
    connect(copyRows, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(SelectedProbeRows()); });
    m_probeTable->addAction(copyRows);
    m_probeTable->setContextMenuPolicy(Qt::ActionsContextMenu);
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

QString CResultsArea::SelectedProbeRows() const {
    return RowsAsTabSeparatedText(m_probeTable->selectionModel()->selectedIndexes());
}

void CResultsArea::showGeneOfRow(const QModelIndex& index) {
    m_charts->ShowGene(index.isValid() ? index.data(kGeneIndexRole).toInt() : -1);
}

}  // namespace kestrel
