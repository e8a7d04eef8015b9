#include "gui/results_models.h"

#include <algorithm>
#include <map>

#include "model/nucleotide.h"
#include "report/number_format.h"

namespace kestrel {
namespace {

// A number as the tables show it, whatever the locale (the item views would group digits by
// it), or as their sort key.
QVariant Number(double d, int iDigits, bool bSortKey) {
    if (bSortKey) return d;
    return QString::fromStdString(FormatFixed(d, iDigits));
}

const char* const kProbeHeaders[] = {
    "Gene", "Start", "Tm", "GC %", "Similarity", "Free Energy", "Contig Match", "Closest Non-target", "Sequence"};

}  // namespace

void CSnapshotTableModel::SetSnapshot(SnapshotPtr snapshot) {
    beginResetModel();
    m_snapshot = std::move(snapshot);
    Rebuild();
    endResetModel();
}

int CSnapshotTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_snapshot ? 0 : Rows();
}

int CSnapshotTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns(); }

QVariant CSnapshotTableModel::headerData(int iSection, Qt::Orientation orientation, int iRole) const {
    if (orientation == Qt::Horizontal && iRole == Qt::DisplayRole && iSection >= 0 && iSection < Columns())
        return Header(iSection);
    return QAbstractTableModel::headerData(iSection, orientation, iRole);
}

void CProbeTableModel::Rebuild() {
    m_vRecords.clear();
    const std::vector<ProbeRecord>& vProbes = m_snapshot->result.vProbes;
    for (std::size_t i = 0; i < vProbes.size(); ++i)
        if (vProbes[i].bSelected) m_vRecords.push_back(static_cast<int>(i));
}

QVariant CProbeTableModel::data(const QModelIndex& index, int iRole) const {
    if (!index.isValid() ||
        (iRole != Qt::DisplayRole && iRole != kSortRole && iRole != kGeneIndexRole && iRole != Qt::TextAlignmentRole))
        return {};
    const ProbeRecord& probe = m_snapshot->result.vProbes[m_vRecords[index.row()]];
    if (iRole == kGeneIndexRole) return probe.iGene;
    const int iColumn = index.column();
    if (iRole == Qt::TextAlignmentRole)
        return iColumn == ColGene || iColumn == ColClosestGene || iColumn == ColSequence
                   ? QVariant()
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    const bool bSort = iRole == kSortRole;
    const std::vector<Gene>& vGenes = m_snapshot->vGenes;
    const int L = m_snapshot->params.iProbeLength;
    const std::uint8_t* pBases = vGenes[probe.iGene].vSeq.data() + probe.iStart;
    const double dSimilarity = static_cast<double>(L - probe.iMisMatch) / L;
    switch (iColumn) {
        case ColGene: return QString::fromStdString(vGenes[probe.iGene].strName);
        case ColStart: return Number(probe.iStart + 1, 0, bSort);
        case ColTm: return Number(probe.dTm, 2, bSort);
        case ColGc: return Number(GcPercent(pBases, L), 0, bSort);
        case ColSimilarity: return Number(dSimilarity, 2, bSort);
        case ColFreeEnergy: return Number(probe.dFreeEnergy, 2, bSort);
        case ColContigMatch: return Number(probe.iContigMatch, 0, bSort);
        case ColClosestGene:
            return probe.iHitGene >= 0 ? QString::fromStdString(vGenes[probe.iHitGene].strName) : QString();
        case ColSequence: return QString::fromStdString(DecodeBases(pBases, static_cast<std::size_t>(L)));
        default: return {};
    }
}

QString CProbeTableModel::Header(int iColumn) const { return kProbeHeaders[iColumn]; }

QVariant CGeneTableModel::data(const QModelIndex& index, int iRole) const {
    if (!index.isValid()) return {};
    const GeneWindowCounts& counts = m_snapshot->result.vGeneCounts[index.row()];
    if (iRole == kGeneIndexRole) return counts.iGene;
    const int iColumn = index.column();
    if (iRole == Qt::TextAlignmentRole)
        return iColumn == ColGene || iColumn == ColLastStep ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (iRole != Qt::DisplayRole && iRole != kSortRole) return {};
    const bool bSort = iRole == kSortRole;
    const Gene& gene = m_snapshot->vGenes[counts.iGene];
    switch (iColumn) {
        case ColGene: return QString::fromStdString(gene.strName);
        case ColLength: return Number(static_cast<double>(gene.vSeq.size()), 0, bSort);
        case ColWindows: return Number(counts.Windows(), 0, bSort);
        case ColProbes: return Number(counts[WindowStep::Kept], 0, bSort);
        case ColLastStep: {
            if (counts[WindowStep::Kept] > 0) return QString();
            if (counts.Windows() == 0) return QString(kNoWindowsText);
            return QString(kWindowStepNames[static_cast<int>(LastRemovingStep(counts))].pszLabel);
        }
        default: return Number(counts.aCount[iColumn - ColFirstStep + 1], 0, bSort);
    }
}

QString CGeneTableModel::Header(int iColumn) const {
    switch (iColumn) {
        case ColGene: return "Gene";
        case ColLength: return "Length";
        case ColWindows: return "Windows";
        case ColProbes: return "Probes";
        case ColLastStep: return "Last candidates removed by";
        default: return kWindowStepNames[iColumn - ColFirstStep + 1].pszLabel;
    }
}

QString RowsAsTabSeparatedText(const QModelIndexList& cells) {
    std::map<int, std::map<int, QString>> rows;
    for (const QModelIndex& cell : cells) rows[cell.row()][cell.column()] = cell.data(Qt::DisplayRole).toString();
    QString strText;
    for (const auto& [iRow, columns] : rows) {
        QStringList fields;
        for (const auto& [iColumn, strField] : columns) fields << strField;
        strText += fields.join('\t') + '\n';
    }
    return strText;
}

}  // namespace kestrel
