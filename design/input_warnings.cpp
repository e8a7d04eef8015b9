/*
 * Builds warnings for the user about the loaded gene file and the parameters, each naming the file
 * and the first line where the issue appears. The gene warnings come from a single pass over the
 * genes. It counts duplicates, unnamed genes and genes shorter than the probe, and remembers the
 * first of each. Line numbers come from the header lines noted while reading, with 0 when none is
 * noted.
 */
#include "design/input_warnings.h"

#include <unordered_map>

#include "model/number_text.h"

namespace kestrel {
namespace {

std::string Count(long long n, const std::string& strWhat) {
    // Count(1, "gene") gives "1 gene" and Count(3, "gene") gives "3 genes".
    return std::to_string(n) + " " + strWhat + (n == 1 ? "" : "s");
}

std::string At(const CKestrelDoc& doc, int iLine) {
    return doc.strInputPath + ", line " + std::to_string(iLine) + ": ";
}

std::string Shown(char c) {
    // Printable ASCII is quoted; spaces, control bytes and bytes above it are shown in hex.
    if (c > ' ' && c < '\x7f') return std::string("'") + c + "'";
    return FormatHexByte(static_cast<unsigned char>(c));
}

// Warnings about the genes, by the first gene where each happens.
void AddGeneWarnings(const CKestrelDoc& doc, std::vector<std::string>& vWarnings) {
    const std::vector<int>& viLine = doc.fileNotes.viHeaderLine;
    std::unordered_map<std::string, int> firstOfName;
    int nDuplicates = 0, iFirstDuplicate = -1, nUnnamed = 0, iFirstUnnamed = -1, nShort = 0, iFirstShort = -1;
    for (int g = 0; g < doc.GeneCount(); ++g) {
        const Gene& gene = doc.vGenes[g];
        // The post-increment test is true only on the first hit, so each iFirst value holds the
        // index of the first gene of its kind.
        if (gene.strName.empty() && nUnnamed++ == 0) iFirstUnnamed = g;
        // emplace fails on a name already seen, so the map keeps each name's first gene; unnamed
        // genes are never counted as duplicates.
        if (!gene.strName.empty() && !firstOfName.emplace(gene.strName, g).second && nDuplicates++ == 0)
            iFirstDuplicate = g;
        if (static_cast<long long>(gene.vSeq.size()) < doc.params.iProbeLength && nShort++ == 0) iFirstShort = g;
    }
    const auto line = [&](int g) { return g < static_cast<int>(viLine.size()) ? viLine[g] : 0; };
    if (nDuplicates > 0) {
        const std::string& strName = doc.vGenes[iFirstDuplicate].strName;
        // firstOfName gives the earlier gene whose name the first duplicate repeats.
        vWarnings.push_back(At(doc, line(iFirstDuplicate)) + Count(nDuplicates, "gene") +
                            " named like an earlier one (first \"" + strName + "\", as on line " +
                            std::to_string(line(firstOfName[strName])) +
                            "): the report cannot tell their probes apart");
    }
    if (nUnnamed > 0) vWarnings.push_back(At(doc, line(iFirstUnnamed)) + Count(nUnnamed, "gene") + " without a name");
    if (nShort > 0)
        vWarnings.push_back(At(doc, line(iFirstShort)) + Count(nShort, "gene") + " shorter than the probe length " +
                            std::to_string(doc.params.iProbeLength) + ", so without probes");
}

}  // namespace

std::vector<std::string> InputWarnings(const CKestrelDoc& doc) {
    std::vector<std::string> vWarnings;
    const GeneFileNotes& notes = doc.fileNotes;
    // Lines are split on line feeds only, so carriage returns alone never end a line.
    if (notes.bCarriageReturn && !notes.bLineFeed)
        vWarnings.push_back(At(doc, 1) +
                            "carriage returns but no line feeds (old Mac line ends): the whole file reads as one line");
    if (notes.nOddResidues > 0)
        vWarnings.push_back(At(doc, notes.iFirstOddLine) + Count(notes.nOddResidues, "sequence character") +
                            " other than A, C, G, T and N (first " + Shown(notes.cFirstOdd) + "), read as N");
    AddGeneWarnings(doc, vWarnings);
    const DesignParameters& p = doc.params;
    // Checked only when a sequence range is set and there are genes; a derived range with its
    // first gene at or past its end holds no gene.
    if (!p.bAllSequences && doc.GeneCount() > 0) {
        const DerivedValues derived = DeriveValues(p, doc.GeneCount());
        if (derived.iFirstGene >= derived.iEndGene)
            vWarnings.push_back("the sequence range " + std::to_string(p.iSeqFrom) + " to " + std::to_string(p.iSeqTo) +
                                " holds no gene of " + doc.strInputPath + ", which has " +
                                Count(doc.GeneCount(), "gene"));
    }
    // A best-in-range choice does not use dTmFrom and dTmTo, so only a fixed range is checked;
    // equal bounds are reported as empty and reversed bounds as impossible.
    if (!p.bTmBestInRange && p.dTmFrom >= p.dTmTo) {
        const std::string strRange =
            "the Tm range " + FormatSignificant(p.dTmFrom, 6) + " to " + FormatSignificant(p.dTmTo, 6);
        vWarnings.push_back(p.dTmFrom > p.dTmTo ? strRange + " is reversed: no probe can pass it"
                                                : strRange + " is empty: only probes of exactly that Tm pass it");
    }
    return vWarnings;
}

std::string NoGenesReason(const CKestrelDoc& doc) {
    // A file with bytes but no genes has no header line, since headers are what create genes.
    if (doc.fileNotes.nBytes == 0) return doc.strInputPath + " is empty";
    return "no line of " + doc.strInputPath + " starts with '>', which begins each gene";
}

}  // namespace kestrel
