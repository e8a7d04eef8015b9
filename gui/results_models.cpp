/*
 * Turns a design snapshot into Qt table models. A base model holds a list of shown rows, each the
 * number of a row in report order. It filters that list by gene-name text, sorts it stably by
 * per-row keys and maps every view row through it to the subclass's Cell. The probe model lists
 * the selected probes and works out each cell from the snapshot's genes and parameters. The gene
 * model reads the per-gene window counts. A separate model parses a tab-separated check table from
 * text, and a helper turns chosen cells back into tab-separated lines.
 */
#include "gui/results_models.h"

#include <algorithm>
#include <functional>
#include <map>

#include "model/nucleotide.h"
#include "model/number_text.h"

namespace kestrel {
namespace {

// A number as the tables show it, whatever the locale (the item views would group digits by
// it), or as their sort key.
QVariant Number(double d, int iDigits, bool bSortKey) {
    // The sort key stays a double so rows order numerically. The display value is a QString, so
    // the view shows FormatFixed's text with iDigits decimals and applies no locale formatting of
    // its own.
    if (bSortKey) return d;
    return QString::fromStdString(FormatFixed(d, iDigits));
}

// Sorts the rows stably by their keys, each fetched once.
template <class Key>
void SortRowsByKey(std::vector<int>& vRows, int nRows, Qt::SortOrder order, const std::function<Key(int)>& key) {
    // vKeys is indexed by report row and sized nRows so that any row in vRows fits. Rows that are
    // filtered out keep default keys, and since they are not in vRows they are never compared.
    // This makes one key call per shown row instead of two per comparison.
    std::vector<Key> vKeys(nRows);
    for (int i : vRows) vKeys[i] = key(i);
    // Descending compares b before a instead of negating the test, so equal keys still count as
    // equal and stable_sort keeps their earlier order in both directions.
    if (order == Qt::AscendingOrder)
        std::stable_sort(vRows.begin(), vRows.end(), [&vKeys](int a, int b) { return vKeys[a] < vKeys[b]; });
    else
        std::stable_sort(vRows.begin(), vRows.end(), [&vKeys](int a, int b) { return vKeys[b] < vKeys[a]; });
}

// Header indexes this array by column number, so its nine entries must follow the order of
// CProbeTableModel's Column enum, ColGene through ColSequence.
const char* const kProbeHeaders[] = {
    "Gene", "Start", "Tm", "GC %", "Similarity", "Free Energy", "Contig Match", "Closest Non-target", "Sequence"};

}  // namespace

void CSnapshotTableModel::SetSnapshot(SnapshotPtr snapshot) {
    // Rebuild runs before filterRows because the filter reads cells through Rows() and Cell, which
    // depend on the rebuilt records. The current filter text and sort column carry over to the new
    // snapshot.
    beginResetModel();
    m_snapshot = std::move(snapshot);
    Rebuild();
    filterRows();
    sortRows();
    endResetModel();
}

// filterRows restores report order, and sortRows then applies only the current column. Any
// ordering left by earlier sorts is lost after the filter changes.
void CSnapshotTableModel::SetGeneFilter(const QString& strText) {
    beginResetModel();
    m_strFilter = strText;
    filterRows();
    sortRows();
    endResetModel();
}

// Unlike the resets, this keeps selections and the current index attached to their rows. Each
// persistent index is recorded as a report row before sorting and is moved to that row's new view
// position afterwards.
void CSnapshotTableModel::sort(int iColumn, Qt::SortOrder order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList former = persistentIndexList();
    std::vector<int> vFormerRows;
    // The code stores report rows because they do not change when the view order changes.
    for (const QModelIndex& index : former) vFormerRows.push_back(m_vShown[index.row()]);
    m_iSortColumn = iColumn;
    m_sortOrder = order;
    sortRows();
    // vViewRow inverts m_vShown, giving the view row of each report row, or -1 for a row that is
    // filtered out. For example, m_vShown {4,1,7} gives vViewRow[4]=0, vViewRow[1]=1 and
    // vViewRow[7]=2.
    std::vector<int> vViewRow(Rows(), -1);
    for (std::size_t i = 0; i < m_vShown.size(); ++i) vViewRow[m_vShown[i]] = static_cast<int>(i);
    QModelIndexList moved;
    // Only the row changes; each index keeps its column.
    for (qsizetype i = 0; i < former.size(); ++i) moved << index(vViewRow[vFormerRows[i]], former[i].column());
    changePersistentIndexList(former, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The rows that pass the filter, in the report's order.
void CSnapshotTableModel::filterRows() {
    // The test is a case-insensitive substring match on column 0's display text, so "rpo" keeps
    // both "rpoB" and "RpoC". An empty filter keeps every row.
    m_vShown.clear();
    const int n = Rows();
    for (int i = 0; i < n; ++i)
        if (m_strFilter.isEmpty() || Cell(i, 0, Qt::DisplayRole).toString().contains(m_strFilter, Qt::CaseInsensitive))
            m_vShown.push_back(i);
}

// Sorts the shown rows stably from their order so far (a sort by gene after one by Tm orders
// each gene's rows by Tm); column -1 goes back to the report's order.
void CSnapshotTableModel::sortRows() {
    // Any column outside the range restores report order. This covers -1, and also a stored column
    // the new snapshot no longer has, such as the gene table's last column. Because m_vShown holds
    // report rows, sorting the ints ascending gives that order.
    if (m_iSortColumn < 0 || m_iSortColumn >= Columns()) {
        std::sort(m_vShown.begin(), m_vShown.end());
        return;
    }
    // A column's sort keys are all numbers or all texts.
    const bool bNumbers =
        !m_vShown.empty() && Cell(m_vShown.front(), m_iSortColumn, kSortRole).typeId() == QMetaType::Double;
    // The first shown row decides the key type. With no rows shown the text path runs, and it has
    // nothing to sort.
    if (bNumbers)
        SortRowsByKey<double>(m_vShown, Rows(), m_sortOrder,
                              [&](int i) { return Cell(i, m_iSortColumn, kSortRole).toDouble(); });
    else
        SortRowsByKey<QString>(m_vShown, Rows(), m_sortOrder,
                               [&](int i) { return Cell(i, m_iSortColumn, kSortRole).toString(); });
}

int CSnapshotTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_vShown.size());
}

QVariant CSnapshotTableModel::data(const QModelIndex& index, int iRole) const {
    // Rows beyond the shown list return nothing. Other rows are translated from view row to report
    // row before Cell is called.
    if (!index.isValid() || index.row() >= static_cast<int>(m_vShown.size())) return {};
    return Cell(m_vShown[index.row()], index.column(), iRole);
}

int CSnapshotTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns(); }

QVariant CSnapshotTableModel::headerData(int iSection, Qt::Orientation orientation, int iRole) const {
    // Header is called only for horizontal display headers inside the column range. Every other
    // request goes to the base class.
    if (orientation == Qt::Horizontal && iRole == Qt::DisplayRole && iSection >= 0 && iSection < Columns())
        return Header(iSection);
    return QAbstractTableModel::headerData(iSection, orientation, iRole);
}

void CProbeTableModel::Rebuild() {
    // m_vRecords maps each table row to a probe index and keeps only the probes marked bSelected.
    // With no snapshot it stays empty, so Rows() is 0 and Cell is never reached.
    m_vRecords.clear();
    if (!m_snapshot) return;
    const std::vector<ProbeRecord>& vProbes = m_snapshot->result.vProbes;
    for (std::size_t i = 0; i < vProbes.size(); ++i)
        if (vProbes[i].bSelected) m_vRecords.push_back(static_cast<int>(i));
}

QVariant CProbeTableModel::Cell(int iRow, int iColumn, int iRole) const {
    if (iRole != Qt::DisplayRole && iRole != kSortRole && iRole != kGeneIndexRole && iRole != Qt::TextAlignmentRole)
        return {};
    // iRow is a report row, and m_vRecords turns it into an index into vProbes.
    const ProbeRecord& probe = m_snapshot->result.vProbes[m_vRecords[iRow]];
    if (iRole == kGeneIndexRole) return probe.iGene;
    if (iRole == Qt::TextAlignmentRole)
        return iColumn == ColGene || iColumn == ColClosestGene || iColumn == ColSequence
                   ? QVariant()
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    const bool bSort = iRole == kSortRole;
    const std::vector<Gene>& vGenes = m_snapshot->vGenes;
    const int L = m_snapshot->params.iProbeLength;
    // pBases points at the probe's first base within its gene, and L bases from there make up the
    // probe. Both the GC column and the Sequence column read from this pointer.
    const std::uint8_t* pBases = vGenes[probe.iGene].vSeq.data() + probe.iStart;
    // This is the fraction of matching bases. For example, L=25 with iMisMatch=5 gives 20/25=0.8,
    // shown as 0.80.
    const double dSimilarity = static_cast<double>(L - probe.iMisMatch) / L;
    switch (iColumn) {
        case ColGene: return QString::fromStdString(vGenes[probe.iGene].strName);
        // iStart is 0-based, while the table shows it 1-based, so iStart 0 appears as 1.
        case ColStart: return Number(probe.iStart + 1, 0, bSort);
        case ColTm: return Number(probe.dTm, 2, bSort);
        case ColGc: return Number(GcPercent(pBases, L), 0, bSort);
        case ColSimilarity: return Number(dSimilarity, 2, bSort);
        case ColFreeEnergy: return Number(probe.dFreeEnergy, 2, bSort);
        case ColContigMatch: return Number(probe.iContigMatch, 0, bSort);
        case ColClosestGene:
            // A negative iHitGene gives an empty cell, which sorts as empty text.
            return probe.iHitGene >= 0 ? QString::fromStdString(vGenes[probe.iHitGene].strName) : QString();
        case ColSequence: return QString::fromStdString(DecodeBases(pBases, static_cast<std::size_t>(L)));
        default: return {};
    }
}

// headerData has already checked that iColumn lies within Columns(), so the array index is in
// range.
QString CProbeTableModel::Header(int iColumn) const { return kProbeHeaders[iColumn]; }

QVariant CGeneTableModel::Cell(int iRow, int iColumn, int iRole) const {
    // There is no index map here: iRow indexes vGeneCounts directly.
    const GeneWindowCounts& counts = m_snapshot->result.vGeneCounts[iRow];
    if (iRole == kGeneIndexRole) return counts.iGene;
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
            // A gene that kept probes gets an empty cell. Otherwise the text is picked in this
            // order: no windows at all, then the not-in-every-sequence step when
            // NotInEverySequenceLast holds, then the label of the last removing step.
            if (counts[WindowStep::Kept] > 0) return QString();
            if (counts.Windows() == 0) return QString(kNoWindowsText);
            if (NotInEverySequenceLast(counts)) return QString(kNotInEverySequenceText);
            return QString(kWindowStepNames[static_cast<int>(LastRemovingStep(counts))].pszLabel);
        }
        case ColNotInEverySequence: return Number(counts.iNotInEverySequence, 0, bSort);
        // Step columns are offset by one. ColFirstStep (5) reads aCount[1], column 6 reads
        // aCount[2], and so on up to aCount[kWindowStepCount-1] just before ColNotInEverySequence.
        // Index 0 has no column.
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
        case ColNotInEverySequence: return kNotInEverySequenceName.pszLabel;
        // This uses the same column-to-step offset as Cell, so each header sits over its counts.
        default: return kWindowStepNames[iColumn - ColFirstStep + 1].pszLabel;
    }
}

void CCheckTableModel::SetTable(const std::string& strTable) {
    beginResetModel();
    m_vRows.clear();
    // Empty lines are skipped. The first remaining line is the header and fixes the column count.
    // Empty text gives no columns and no rows.
    QStringList lines = QString::fromStdString(strTable).split('\n', Qt::SkipEmptyParts);
    m_header = lines.isEmpty() ? QStringList() : lines.takeFirst().split('\t');
    m_vRows.reserve(lines.size());
    // A row may have fewer or more fields than the header. Fields past the header's count are
    // never shown.
    for (const QString& strLine : lines) m_vRows.push_back(strLine.split('\t'));
    endResetModel();
}

int CCheckTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_vRows.size());
}

int CCheckTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_header.size());
}

QVariant CCheckTableModel::data(const QModelIndex& index, int iRole) const {
    if (!index.isValid() || (iRole != Qt::DisplayRole && iRole != kSortRole)) return {};
    const QStringList& row = m_vRows[index.row()];
    // A field missing from a short row reads as an empty cell.
    const QString strCell = index.column() < row.size() ? row[index.column()] : QString();
    if (iRole == Qt::DisplayRole) return strCell;
    bool bNumber = false;
    // For kSortRole, text that parses as a double becomes a number so it sorts numerically. Any
    // other text stays as it is.
    const double d = strCell.toDouble(&bNumber);
    return bNumber ? QVariant(d) : QVariant(strCell);
}

QVariant CCheckTableModel::headerData(int iSection, Qt::Orientation orientation, int iRole) const {
    // Vertical headers and other roles get nothing, because the base class is not consulted.
    if (orientation != Qt::Horizontal || iRole != Qt::DisplayRole || iSection >= m_header.size()) return {};
    return m_header[iSection];
}

QString RowsAsTabSeparatedText(const QModelIndexList& cells) {
    // The nested maps order rows and columns ascending, whatever the order of the selection. Gaps
    // are closed up: cells (2,0), (2,3) and (0,1) give the line for row 0 first, then row 2's two
    // fields separated by a single tab.
    std::map<int, std::map<int, QString>> rows;
    for (const QModelIndex& cell : cells) rows[cell.row()][cell.column()] = cell.data(Qt::DisplayRole).toString();
    QString strText;
    for (const auto& [iRow, columns] : rows) {
        QStringList fields;
        for (const auto& [iColumn, strField] : columns) fields << strField;
        // Every line ends with a newline, the last one included.
        strText += fields.join('\t') + '\n';
    }
    return strText;
}

}  // namespace kestrel
