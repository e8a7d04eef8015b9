/*
 * Collects the warnings about one loaded gene file and its parameters in a fixed order: line ends,
 * odd residues, gene names and lengths, the sequence range, then the Tm range. Each warning counts
 * its cases and names the file and the line of the first one.
 */
#include "input/input_warnings.h"

#include <unordered_map>

#include "model/number_text.h"

namespace kestrel {
namespace {

std::string At(const LoadedGenes& in, int iLine) { return in.strPath + ", line " + std::to_string(iLine) + ": "; }

std::string Shown(char c) {
    // Printable ASCII other than the space is shown quoted. Anything else, the space included, is
    // shown as FormatHexByte gives it.
    if (c > ' ' && c < '\x7f') return std::string("'") + c + "'";
    return FormatHexByte(static_cast<unsigned char>(c));
}

// Warnings about the genes, by the first gene where each happens.
void AddGeneWarnings(const LoadedGenes& in, std::vector<std::string>& vWarnings) {
    const std::vector<int>& viLine = in.notes.viHeaderLine;
    std::unordered_map<std::string, int> firstOfName;
    int nDuplicates = 0, iFirstDuplicate = -1, nUnnamed = 0, iFirstUnnamed = -1, nShort = 0, iFirstShort = -1;
    for (int g = 0; g < in.GeneCount(); ++g) {
        const Gene& gene = in.vGenes[g];
        if (gene.strName.empty() && nUnnamed++ == 0) iFirstUnnamed = g;
        // Empty names stay out of the duplicate count, and every repeat after the first occurrence
        // counts: names a, a, a give two duplicates.
        if (!gene.strName.empty() && !firstOfName.emplace(gene.strName, g).second && nDuplicates++ == 0)
            iFirstDuplicate = g;
        // Widening the size to long long keeps the comparison signed, so a zero or negative probe
        // length marks no gene as short.
        if (static_cast<long long>(gene.vSeq.size()) < in.params.iProbeLength && nShort++ == 0) iFirstShort = g;
    }
    const auto line = [&](int g) { return g < static_cast<int>(viLine.size()) ? viLine[g] : 0; };
    if (nDuplicates > 0) {
        const std::string& strName = in.vGenes[iFirstDuplicate].strName;
        vWarnings.push_back(At(in, line(iFirstDuplicate)) + Counted(nDuplicates, "gene") +
                            " named like an earlier one (first \"" + strName + "\", as on line " +
                            std::to_string(line(firstOfName[strName])) +
                            "): the report cannot tell their probes apart");
    }
    if (nUnnamed > 0) vWarnings.push_back(At(in, line(iFirstUnnamed)) + Counted(nUnnamed, "gene") + " without a name");
    if (nShort > 0)
        vWarnings.push_back(At(in, line(iFirstShort)) + Counted(nShort, "gene") + " shorter than the probe length " +
                            std::to_string(in.params.iProbeLength) + ", so without probes");
}

}  // namespace

std::vector<std::string> InputWarnings(const LoadedGenes& in) {
    std::vector<std::string> vWarnings;
    const GeneFileNotes& notes = in.notes;
    if (notes.bCarriageReturn && !notes.bLineFeed)
        vWarnings.push_back(At(in, 1) +
                            "carriage returns but no line feeds (old Mac line ends): the whole file reads as one line");
    if (notes.nOddResidues > 0)
        vWarnings.push_back(At(in, notes.iFirstOddLine) + Counted(notes.nOddResidues, "sequence character") +
                            " other than A, C, G, T and N (first " + Shown(notes.cFirstOdd) + "), read as N");
    AddGeneWarnings(in, vWarnings);
    const DesignParameters& p = in.params;
    // The range is 1-based and inclusive. With 5 genes, 7 to 9 gives first 6 and end 5, so it
    // holds no gene and the warning is given.
    if (!p.bAllSequences && in.GeneCount() > 0) {
        const DerivedValues derived = DeriveValues(p, in.GeneCount());
        if (derived.iFirstGene >= derived.iEndGene)
            vWarnings.push_back("the sequence range " + std::to_string(p.iSeqFrom) + " to " + std::to_string(p.iSeqTo) +
                                " holds no gene of " + in.strPath + ", which has " + Counted(in.GeneCount(), "gene"));
    }
    // When bTmBestInRange is set, the Tm range is not checked here.
    if (!p.bTmBestInRange && p.dTmFrom >= p.dTmTo) {
        const std::string strRange =
            "the Tm range " + FormatSignificant(p.dTmFrom, 6) + " to " + FormatSignificant(p.dTmTo, 6);
        vWarnings.push_back(p.dTmFrom > p.dTmTo ? strRange + " is reversed: no probe can pass it"
                                                : strRange + " is empty: only probes of exactly that Tm pass it");
    }
    return vWarnings;
}

std::string NoGenesReason(const LoadedGenes& in) {
    // With no bytes the file is empty; otherwise it has text but no line starting with '>'.
    if (in.notes.nBytes == 0) return in.strPath + " is empty";
    return "no line of " + in.strPath + " starts with '>', which begins each gene";
}

}  // namespace kestrel
