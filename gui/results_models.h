#pragma once
#include <QAbstractTableModel>
#include <QModelIndexList>
#include <memory>
#include <string>
#include <vector>

#include "model/design_parameters.h"
#include "model/design_result.h"
#include "model/gene.h"

namespace kestrel {

// A finished design as the results area shows it: a copy, so that opening another file or
// starting another run leaves what is shown as it was.
struct CDesignSnapshot {
    std::vector<Gene> vGenes;
    DesignParameters params;
    DesignResult result;
    std::string strInputPath;
    std::vector<std::string> vWarnings;  // the input warnings of the design
};
using SnapshotPtr = std::shared_ptr<const CDesignSnapshot>;

// Sort keys of the result tables: numbers sort as numbers.
inline constexpr int kSortRole = Qt::UserRole;
// The index of a row's gene in the file.
inline constexpr int kGeneIndexRole = Qt::UserRole + 1;

// A read-only table over a design snapshot, named columns across the top.
class CSnapshotTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetSnapshot(SnapshotPtr snapshot);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int iSection, Qt::Orientation orientation, int iRole = Qt::DisplayRole) const override;

protected:
    virtual void Rebuild() {}  // called with a new snapshot in place
    virtual int Rows() const = 0;
    virtual int Columns() const = 0;
    virtual QString Header(int iColumn) const = 0;

    SnapshotPtr m_snapshot;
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
    QVariant data(const QModelIndex& index, int iRole = Qt::DisplayRole) const override;

private:
    void Rebuild() override;
    int Rows() const override { return static_cast<int>(m_vRecords.size()); }
    int Columns() const override { return ColumnCount; }
    QString Header(int iColumn) const override;

    std::vector<int> m_vRecords;  // indexes of the selected records
};

// Every target gene of the run: its length, windows, probes selected and, for a gene without
// probes, the step that removed its last candidates; then the windows each step removed.
class CGeneTableModel : public CSnapshotTableModel {
    Q_OBJECT
public:
    enum Column { ColGene, ColLength, ColWindows, ColProbes, ColLastStep, ColFirstStep };

    using CSnapshotTableModel::CSnapshotTableModel;
    QVariant data(const QModelIndex& index, int iRole = Qt::DisplayRole) const override;

private:
    int Rows() const override { return static_cast<int>(m_snapshot->result.vGeneCounts.size()); }
    int Columns() const override { return ColFirstStep + kWindowStepCount - 1; }
    QString Header(int iColumn) const override;
};

// The rows of the given cells as tab-separated text, a line a row, the columns in model order.
QString RowsAsTabSeparatedText(const QModelIndexList& cells);

}  // namespace kestrel
