#pragma once
#include <QAbstractTableModel>
#include <QModelIndexList>
#include <memory>
#include <string>
#include <vector>

#include "model/design_parameters.h"
#include "model/design_result.h"
#include "model/gene.h"
#include "model/gene_groups.h"
#include "model/genome_placement.h"
#include "report/html_report.h"

namespace kestrel {

// A finished design as the results area shows it: a copy, so that opening another file or
// starting another run leaves what is shown as it was.
struct CDesignSnapshot {
    std::vector<Gene> vGenes;
    DesignParameters params;
    DesignResult result;
    std::string strInputPath;
    HtmlRunFacts htmlRun;                      // see HtmlDesignFacts
    std::vector<GenomePlacement> vPlacements;  // genes built from an annotation: where each lies on the genome
    GroupingChoice grouping;                   // the design's, with the groups of the file's sequences
    GeneGroups groups;
};
using SnapshotPtr = std::shared_ptr<const CDesignSnapshot>;

// Sort keys of the result tables: numbers sort as numbers.
inline constexpr int kSortRole = Qt::UserRole;
// The index of a row's gene in the file.
inline constexpr int kGeneIndexRole = Qt::UserRole + 1;

// A read-only table over a design snapshot, named columns across the top. It sorts and filters
// its rows itself, in the order a sort filter proxy over kSortRole gives them (tests and
// bench/results_area_bench compare the two), but fetches each row's sort key once rather than
// two cells at every comparison: tens of thousands of rows sort at once.
class CSnapshotTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetSnapshot(SnapshotPtr snapshot);
    // Keeps the rows whose gene name (column 0) contains the text, whatever the case.
    void SetGeneFilter(const QString& strText);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int iRole = Qt::DisplayRole) const override;
    QVariant headerData(int iSection, Qt::Orientation orientation, int iRole = Qt::DisplayRole) const override;
    // Column -1: the report's order.
    void sort(int iColumn, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    virtual void Rebuild() {}      // called with a new snapshot, or none, in place
    virtual int Rows() const = 0;  // in the report's order
    virtual int Columns() const = 0;
    virtual QString Header(int iColumn) const = 0;
    // A cell of row iRow in the report's order.
    virtual QVariant Cell(int iRow, int iColumn, int iRole) const = 0;

    SnapshotPtr m_snapshot;

private:
    void filterRows();
    void sortRows();

    std::vector<int> m_vShown;  // the rows shown, in view order, as rows in the report's order
    int m_iSortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_strFilter;
};

// The selected probes, one row each, in the report's order.
class CProbeTableModel : public CSnapshotTableModel {
    Q_OBJECT
public:
    enum Column {
        ColGene,
        ColStart,
        ColTm,
        ColGc,
        ColSimilarity,
        ColFreeEnergy,
        ColContigMatch,
        ColClosestGene,
        ColSequence,
        ColumnCount
    };

    using CSnapshotTableModel::CSnapshotTableModel;

private:
    void Rebuild() override;
    int Rows() const override { return static_cast<int>(m_vRecords.size()); }
    int Columns() const override { return ColumnCount; }
    QString Header(int iColumn) const override;
    QVariant Cell(int iRow, int iColumn, int iRole) const override;

    std::vector<int> m_vRecords;  // indexes of the selected records
};

// Every target gene of the run: its length, windows, probes selected and, for a gene without
// probes, the step that removed its last candidates; then the windows each step removed, with
// common probes last those that some other sequence of the gene's group lacks.
class CGeneTableModel : public CSnapshotTableModel {
    Q_OBJECT
public:
    enum Column { ColGene, ColLength, ColWindows, ColProbes, ColLastStep, ColFirstStep };
    static constexpr int ColNotInEverySequence = ColFirstStep + kWindowStepCount - 1;

    using CSnapshotTableModel::CSnapshotTableModel;

private:
    int Rows() const override { return m_snapshot ? static_cast<int>(m_snapshot->result.vGeneCounts.size()) : 0; }
    int Columns() const override {
        return ColNotInEverySequence + (m_snapshot && m_snapshot->grouping.bCommonProbes ? 1 : 0);
    }
    QString Header(int iColumn) const override;
    QVariant Cell(int iRow, int iColumn, int iRole) const override;
};

// The table of a probe check as its text gives it: the header line across the top, a row a
// probe; kSortRole holds numbers as numbers.
class CCheckTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetTable(const std::string& strTable);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int iRole = Qt::DisplayRole) const override;
    QVariant headerData(int iSection, Qt::Orientation orientation, int iRole = Qt::DisplayRole) const override;

private:
    QStringList m_header;
    std::vector<QStringList> m_vRows;
};

// The rows of the given cells as tab-separated text, a line a row, the columns in model order.
QString RowsAsTabSeparatedText(const QModelIndexList& cells);

}  // namespace kestrel
