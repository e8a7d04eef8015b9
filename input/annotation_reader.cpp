/*
 * Reads an annotation in two passes over one in-memory copy of its text. AnnotationText loads the
 * text, plain or gzip, parses each feature line with the GFF library's line parser into
 * FeatureLine facts, and reports the first broken line. Only then is the genome opened and the
 * same text handed to the library's full reader through fmemopen. SequenceBuilder then turns each
 * transcript, in the reader's list order, into an encoded sequence fetched from GenomeFile, a
 * placement and a group index, and stops at the first transcript that lies off its sequence. The
 * text must stay alive while the reader works, since its stream reads straight from it.
 */
#include "input/annotation_reader.h"

#include <gff.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "input/gene_file.h"
#include "input/genome_file.h"
#include "model/nucleotide.h"

namespace kestrel {
namespace {

// What the checks need of one feature line, as the library's line parser reads it.
struct FeatureLine {
    // Line number counted by line feeds from 1, blank and comment lines included, so it matches
    // the file.
    int iLine = 0;
    std::string strSeq;
    std::int64_t iEnd = 0;              // 1-based inclusive, as written
    std::string strId;                  // GFF3 ID, or a GTF transcript line's transcript_id
    std::vector<std::string> vParents;  // GFF3 Parent, or a GTF part's transcript_id
    bool bGeneId = false;               // a GTF gene_id
    bool bPart = false;                 // exon, CDS and their kind
    bool bTranscript = false;
    bool bGene = false;
};

// Holds the whole annotation text, the facts of its feature lines and the first line of each ID,
// and shapes error messages as the file, its line and what is wrong.
class AnnotationText {
public:
    explicit AnnotationText(std::string strPath) : m_strPath(std::move(strPath)) {}

    // Returns the empty string when the text was read and passes every check, else the one message
    // of the first failure; parsing runs only on a text read to its end.
    std::string Read() {
        std::ifstream in(m_strPath, std::ios::binary);
        if (!in.is_open()) return m_strPath + ": " + std::strerror(errno);
        const bool bRead = ReadGeneText(in, [&](std::string_view str) { m_strText += str; });
        if (!bRead) return m_strPath + ": cannot be read to its end (damaged gzip data?)";
        ParseLines();
        return FirstLineError();
    }

    const std::string& Text() const { return m_strText; }
    std::string At(int iLine) const { return m_strPath + ", line " + std::to_string(iLine) + ": "; }
    const std::string& Path() const { return m_strPath; }

    // The first line on a sequence, and the first that ends beyond iLength.
    int FirstLineOn(const std::string& strSeq, std::int64_t iLength = -1) const {
        // With the default iLength of -1 any end passes, so this gives the first line on strSeq; 0
        // when no line matches.
        for (const FeatureLine& line : m_vLines)
            if (line.strSeq == strSeq && line.iEnd > iLength) return line.iLine;
        return 0;
    }
    // The parent a transcript's own line names (its gene), if any.
    std::string ParentOf(const std::string& strId) const {
        const auto it = m_idLine.find(strId);
        // Empty when the ID names no line or that line has no parent; of several parents the first
        // is taken.
        return it == m_idLine.end() || m_vLines[it->second].vParents.empty() ? std::string()
                                                                             : m_vLines[it->second].vParents.front();
    }

private:
    void ParseLines() {
        // GffLine's constructor takes a reader; this one is built on no file and serves only as
        // that argument.
        GffReader scratch(static_cast<FILE*>(nullptr));
        std::size_t iPos = 0;
        // The loop ends once iPos passes the last byte, so a text ending in a line feed yields no
        // extra empty line.
        for (int iLine = 1; iPos < m_strText.size(); ++iLine) {
            std::size_t iEnd = m_strText.find('\n', iPos);
            if (iEnd == std::string::npos) iEnd = m_strText.size();
            std::string strLine = m_strText.substr(iPos, iEnd - iPos);
            iPos = iEnd + 1;
            // Drops the carriage return of a CRLF line so its last field compares alike.
            if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
            if (strLine.empty() || strLine.front() == '#') continue;
            const GffLine line(&scratch, strLine.c_str());
            // Lines the parser cannot read as a feature are skipped without complaint.
            if (!line.gseqname || !line.ftype) continue;
            FeatureLine facts{iLine,
                              line.gseqname,
                              line.fend,
                              line.ID ? line.ID : "",
                              {},
                              line.gene_id != nullptr,
                              line.is_exon || line.is_cds,
                              line.is_transcript,
                              line.is_gene};
            for (int i = 0; i < line.num_parents; ++i) facts.vParents.emplace_back(line.parents[i]);
            // try_emplace keeps the first line of an ID that several lines share; the index is the
            // slot this line is about to take.
            if (!facts.strId.empty()) m_idLine.try_emplace(facts.strId, m_vLines.size());
            // Any non-gene line carrying gene_id marks the file as GTF, and it stays so; a gene
            // line with a gene_id does not count.
            m_bGtf |= facts.bGeneId && !facts.bGene;
            m_vLines.push_back(std::move(facts));
        }
    }

    // The per-line checks give the first failure in file order; the check for transcripts without
    // exons runs only when every line passed them.
    std::string FirstLineError() const {
        std::set<std::string> parentsOfParts;
        for (const FeatureLine& line : m_vLines)
            if (line.bPart) parentsOfParts.insert(line.vParents.begin(), line.vParents.end());
        for (const FeatureLine& line : m_vLines) {
            if (m_bGtf && line.bPart && line.vParents.empty())
                return At(line.iLine) + "an exon or CDS without transcript_id";
            if (m_bGtf && line.bPart && !line.bGeneId) return At(line.iLine) + "an exon or CDS without gene_id";
            // In GFF3 a parent may be defined on any line, before or after the one naming it.
            if (!m_bGtf)
                for (const std::string& strParent : line.vParents)
                    if (!m_idLine.contains(strParent))
                        return At(line.iLine) + "its parent " + strParent + " is defined on no line";
        }
        // After the parents: a part whose parent is misspelt leaves its transcript without exons.
        for (const FeatureLine& line : m_vLines)
            if (line.bTranscript && !line.strId.empty() && !parentsOfParts.contains(line.strId))
                return At(line.iLine) + "transcript " + line.strId + " has no exons";
        return {};
    }

    std::string m_strPath;
    std::string m_strText;
    std::vector<FeatureLine> m_vLines;
    std::map<std::string, std::size_t> m_idLine;  // the first line of each ID
    bool m_bGtf = false;
};

// The parts that make a transcript's sequence, ascending, 1-based inclusive.
std::vector<GSeg> PartsOf(GffObj& transcript, AnnotationFeature feature) {
    // Example for Cds without a CDS list: exon 100–200 with coding range 150–400 gives 150–200; an
    // exon wholly outside the range clips to a start above its end and is dropped.
    std::vector<GSeg> vParts;
    // Explicit CDS segments are taken as listed; the exon clipping below applies only without
    // them.
    if (feature == AnnotationFeature::Cds && transcript.cdss) {
        for (int i = 0; i < transcript.cdss->Count(); ++i)
            vParts.emplace_back((*transcript.cdss)[i]->start, (*transcript.cdss)[i]->end);
        return vParts;
    }
    const bool bCds = feature == AnnotationFeature::Cds;
    for (int i = 0; i < transcript.exons.Count(); ++i) {
        const uint iStart =
            bCds ? std::max(transcript.exons[i]->start, transcript.CDstart) : transcript.exons[i]->start;
        const uint iEnd = bCds ? std::min(transcript.exons[i]->end, transcript.CDend) : transcript.exons[i]->end;
        if (iStart <= iEnd) vParts.emplace_back(iStart, iEnd);
    }
    return vParts;
}

// Reverses, then complements A, C, G and T in either case; any other character, such as N, stays
// as it is in its mirrored place.
std::string ReverseComplement(const std::string& str) {
    std::string strOut(str.rbegin(), str.rend());
    for (char& c : strOut) {
        switch (c) {
            case 'A': c = 'T'; break;
            case 'C': c = 'G'; break;
            case 'G': c = 'C'; break;
            case 'T': c = 'A'; break;
            case 'a': c = 't'; break;
            case 'c': c = 'g'; break;
            case 'g': c = 'c'; break;
            case 't': c = 'a'; break;
            default: break;
        }
    }
    return strOut;
}

// Appends to the output in call order, so vGenes, vPlacements and groups.vGroupOf stay parallel,
// one entry per added transcript.
class SequenceBuilder {
public:
    SequenceBuilder(const AnnotationText& text, const GenomeFile& genome, AnnotatedGenes& out)
        : m_text(text), m_genome(genome), m_out(out) {}

    // False with out.strError set when the transcript lies beyond its genome sequence.
    bool Add(GffObj& transcript, AnnotationFeature feature) {
        const std::vector<GSeg> vParts = PartsOf(transcript, feature);
        // A transcript without parts of the asked kind adds nothing and is no error.
        if (vParts.empty()) return true;
        const std::string strSeq = transcript.getGSeqName();
        const std::optional<std::int64_t> iLength = m_genome.Length(strSeq);
        // The message points at the first annotation line on the missing sequence.
        if (!iLength) return Fail(m_text.FirstLineOn(strSeq), "sequence " + strSeq + " is not in the genome");
        GenomePlacement place{strSeq, transcript.strand == '-', {}};
        std::string strBases;
        for (const GSeg& part : vParts) {
            // Ends are 1-based inclusive, so an end equal to the length is the last base and
            // passes.
            if (part.end > *iLength)
                return Fail(m_text.FirstLineOn(strSeq, *iLength),
                            "a feature ends beyond the end of " + strSeq + " (" + std::to_string(*iLength) + " bases)");
            // Stores 0-based half-open blocks: part 1–100 becomes {0, 100}.
            place.vBlocks.push_back({part.start - 1, part.end});
            strBases += m_genome.Fetch(strSeq, part.start - 1, part.end);
        }
        // The parts are joined in genome order before the whole is turned: AAC and GT join to
        // AACGT, which becomes ACGTT on the minus strand.
        if (place.bMinus) strBases = ReverseComplement(strBases);
        Gene gene{transcript.getID(), {}};
        gene.vSeq.reserve(strBases.size());
        for (char c : strBases) gene.vSeq.push_back(EncodeBase(c));
        m_out.vGenes.push_back(std::move(gene));
        m_out.vPlacements.push_back(std::move(place));
        AddToGroup(transcript);
        return true;
    }

private:
    // The group name is the transcript's gene_id, else the parent its own line names, else its own
    // ID. Group indexes follow first appearance, and a new name takes the index GroupCount() gives
    // before the name is appended.
    void AddToGroup(GffObj& transcript) {
        std::string strGroup = transcript.getGeneID() ? transcript.getGeneID() : m_text.ParentOf(transcript.getID());
        if (strGroup.empty()) strGroup = transcript.getID();
        const auto [it, bNew] = m_groupIndex.try_emplace(strGroup, m_out.groups.GroupCount());
        if (bNew) m_out.groups.vGroupNames.push_back(strGroup);
        m_out.groups.vGroupOf.push_back(it->second);
    }

    // Records the message for ReadAnnotatedGenes, which stops at the first false.
    bool Fail(int iLine, const std::string& strWhat) {
        m_out.strError = m_text.At(iLine) + strWhat;
        return false;
    }

    const AnnotationText& m_text;
    const GenomeFile& m_genome;
    AnnotatedGenes& m_out;
    std::map<std::string, int> m_groupIndex;
};

}  // namespace

AnnotatedGenes ReadAnnotatedGenes(const std::string& strGenomePath, const std::string& strAnnotationPath,
                                  AnnotationFeature feature) {
    AnnotatedGenes out;
    AnnotationText text(strAnnotationPath);
    // The annotation is checked before the genome is opened, so a broken annotation is reported
    // without indexing the genome.
    if (std::string strError = text.Read(); !strError.empty()) return {{}, {}, {}, std::move(strError)};
    GenomeFile genome;
    if (std::string strError = genome.Open(strGenomePath); !strError.empty()) return {{}, {}, {}, std::move(strError)};

    // The stream reads the text held by AnnotationText in place and is opened for reading only;
    // the cast only meets fmemopen's signature.
    FILE* pFile = ::fmemopen(const_cast<char*>(text.Text().data()), text.Text().size(), "r");
    if (!pFile) return {{}, {}, {}, strAnnotationPath + ": cannot be read"};
    GffReader reader(pFile, true, true);
    reader.readAll();
    SequenceBuilder builder(text, genome, out);
    // Only objects the reader marks as transcripts are built.
    for (int i = 0; i < reader.gflst.Count(); ++i)
        if (reader.gflst[i]->isTranscript() && !builder.Add(*reader.gflst[i], feature))
            return {{}, {}, {}, out.strError};
    // A run that built nothing is refused even when every check passed.
    if (out.vGenes.empty())
        out.strError = strAnnotationPath + ": no transcript with " +
                       (feature == AnnotationFeature::Cds ? "coding parts" : "exons") + " on the genome";
    return out;
}

}  // namespace kestrel
