/*
 * Checks ReadAnnotatedGenes, which reads a FASTA genome and a GFF3 or GTF annotation and builds
 * one sequence per transcript, from its exons or from its coding parts. Most cases run the gffread
 * command on the same files and compare its records, by name and bases, with the reader's, so
 * gffread must be on the PATH. The two Records overloads turn both outputs into the same form.
 * Other cases check the gene grouping and genome placements, gzip and bgzip input without a
 * written index, and the error text and empty gene list of each refused annotation.
 */
#include "input/annotation_reader.h"

#include <gtest/gtest.h>
#include <htslib/bgzf.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "model/nucleotide.h"
#include "tests/support/genes.h"
#include "tests/support/gzip.h"
#include "tests/support/scratch_dir.h"

namespace kestrel {
namespace {

using testing::ScratchDir;

// Two chromosomes of seeded bases, 60 a line.
std::string GenomeText() {
    // The fixed seed gives the same bases on every run, so the coordinates in kGff3 and kGtf
    // always land on them. chrA gets 700 bases, written as 11 full lines and one of 40, and chrB
    // gets 300, written as five full lines.
    std::mt19937 rng(27);
    std::string str;
    for (const auto& [strName, n] : {std::pair{"chrA", 700}, std::pair{"chrB", 300}}) {
        const std::string strBases = testing::RandomBases(rng, n);
        str += std::string(">") + strName + " made up\n";
        for (std::size_t i = 0; i < strBases.size(); i += 60) str += strBases.substr(i, 60) + "\n";
    }
    return str;
}

// A gene of two isoforms on the minus strand, one with coding parts, and a plus-strand gene.
constexpr char kGff3[] =
    "##gff-version 3\n"
    "chrA\tt\tgene\t100\t400\t.\t-\t.\tID=geneM\n"
    "chrA\tt\tmRNA\t100\t400\t.\t-\t.\tID=m1;Parent=geneM\n"
    "chrA\tt\texon\t100\t150\t.\t-\t.\tParent=m1\n"
    "chrA\tt\texon\t200\t260\t.\t-\t.\tParent=m1\n"
    "chrA\tt\texon\t330\t400\t.\t-\t.\tParent=m1\n"
    "chrA\tt\tCDS\t120\t150\t.\t-\t0\tParent=m1\n"
    "chrA\tt\tCDS\t200\t260\t.\t-\t1\tParent=m1\n"
    "chrA\tt\tCDS\t330\t360\t.\t-\t0\tParent=m1\n"
    "chrA\tt\tmRNA\t200\t400\t.\t-\t.\tID=m2;Parent=geneM\n"
    "chrA\tt\texon\t200\t260\t.\t-\t.\tParent=m2\n"
    "chrA\tt\texon\t300\t400\t.\t-\t.\tParent=m2\n"
    "chrB\tt\tgene\t10\t290\t.\t+\t.\tID=geneP\n"
    "chrB\tt\tmRNA\t10\t290\t.\t+\t.\tID=p1;Parent=geneP\n"
    "chrB\tt\texon\t10\t90\t.\t+\t.\tParent=p1\n"
    "chrB\tt\texon\t150\t290\t.\t+\t.\tParent=p1\n"
    "chrB\tt\tCDS\t40\t90\t.\t+\t0\tParent=p1\n"
    "chrB\tt\tCDS\t150\t200\t.\t+\t0\tParent=p1\n";

// The same structures as GTF, the parts of a transcript out of order.
constexpr char kGtf[] =
    "chrA\tt\texon\t330\t400\t.\t-\t.\tgene_id \"geneM\"; transcript_id \"m1\";\n"
    "chrA\tt\texon\t100\t150\t.\t-\t.\tgene_id \"geneM\"; transcript_id \"m1\";\n"
    "chrA\tt\texon\t200\t260\t.\t-\t.\tgene_id \"geneM\"; transcript_id \"m1\";\n"
    "chrA\tt\tCDS\t120\t150\t.\t-\t0\tgene_id \"geneM\"; transcript_id \"m1\";\n"
    "chrA\tt\tCDS\t200\t260\t.\t-\t1\tgene_id \"geneM\"; transcript_id \"m1\";\n"
    "chrA\tt\tCDS\t330\t360\t.\t-\t0\tgene_id \"geneM\"; transcript_id \"m1\";\n"
    "chrA\tt\texon\t200\t260\t.\t-\t.\tgene_id \"geneM\"; transcript_id \"m2\";\n"
    "chrA\tt\texon\t300\t400\t.\t-\t.\tgene_id \"geneM\"; transcript_id \"m2\";\n"
    "chrB\tt\texon\t10\t90\t.\t+\t.\tgene_id \"geneP\"; transcript_id \"p1\";\n"
    "chrB\tt\texon\t150\t290\t.\t+\t.\tgene_id \"geneP\"; transcript_id \"p1\";\n"
    "chrB\tt\tCDS\t40\t90\t.\t+\t0\tgene_id \"geneP\"; transcript_id \"p1\";\n"
    "chrB\tt\tCDS\t150\t200\t.\t+\t0\tgene_id \"geneP\"; transcript_id \"p1\";\n";

// name and upper-case bases of each record of a FASTA text, in order.
std::vector<std::pair<std::string, std::string>> Records(const std::string& strFasta) {
    std::vector<std::pair<std::string, std::string>> v;
    std::size_t i = 0;
    while (i < strFasta.size()) {
        std::size_t iEnd = strFasta.find('\n', i);
        if (iEnd == std::string::npos) iEnd = strFasta.size();
        const std::string strLine = strFasta.substr(i, iEnd - i);
        i = iEnd + 1;
        // A name runs from after '>' to the first space or tab. For ">chrA made up" the space is
        // at 5, so substr(1, 4) gives chrA. With no blank, npos - 1 still takes the rest of the
        // line.
        if (strLine.starts_with('>'))
            v.emplace_back(strLine.substr(1, strLine.find_first_of(" \t") - 1), "");
        else if (!v.empty())
            for (char c : strLine) v.back().second += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return v;
}

// Gives the reader's genes in the same pair form as the FASTA overload, with codes decoded to
// letters, so EXPECT_EQ can compare them directly.
std::vector<std::pair<std::string, std::string>> Records(const AnnotatedGenes& genes) {
    std::vector<std::pair<std::string, std::string>> v;
    for (const Gene& gene : genes.vGenes) v.emplace_back(gene.strName, DecodeBases(gene.vSeq.data(), gene.vSeq.size()));
    return v;
}

// What gffread extracts: -w transcripts, -x coding parts. It is given a copy of the genome, as it
// writes an index beside it.
std::vector<std::pair<std::string, std::string>> Gffread(const ScratchDir& dir, const std::string& strGenome,
                                                         const std::string& strAnnotation, AnnotationFeature feature) {
    // gffread works on a copy in the scratch folder, so any index it writes stays there and never
    // beside the genome passed in, which may lie in the source tree.
    const std::string strCopy = dir.File("gffread-genome.fa");
    std::filesystem::copy_file(strGenome, strCopy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(strCopy + ".fai");  // the index of an earlier genome
    const std::string strOut = dir.File("gffread.fa");
    const std::string strCommand = std::string("gffread ") + (feature == AnnotationFeature::Cds ? "-x " : "-w ") +
                                   strOut + " -g " + strCopy + " " + strAnnotation + " 2>/dev/null";
    EXPECT_EQ(std::system(strCommand.c_str()), 0) << strCommand;
    return Records(testing::ReadFile(strOut));
}

// ASSERT_* returns from the function it is in, so this helper must return void, and a failure ends
// only the helper. The close is checked as well as the write.
void WriteBgzf(const std::string& strPath, const std::string& strText) {
    BGZF* pFile = bgzf_open(strPath.c_str(), "w");
    ASSERT_NE(pFile, nullptr);
    ASSERT_EQ(bgzf_write(pFile, strText.data(), strText.size()), static_cast<ssize_t>(strText.size()));
    ASSERT_EQ(bgzf_close(pFile), 0);
}

TEST(AnnotationReader, BuildsWhatGffreadExtracts) {
    ScratchDir dir;
    const std::string strGenome = dir.Write("genome.fa", GenomeText());
    for (const char* pszAnnotation : {kGff3, kGtf})
        for (const AnnotationFeature feature : {AnnotationFeature::Exon, AnnotationFeature::Cds}) {
            // The annotation is rewritten on each pass. Its extension is chosen by which constant
            // the pointer is.
            const std::string strAnnotation = dir.Write(pszAnnotation == kGtf ? "a.gtf" : "a.gff3", pszAnnotation);
            SCOPED_TRACE(strAnnotation + (feature == AnnotationFeature::Cds ? " CDS" : " exons"));
            const AnnotatedGenes genes = ReadAnnotatedGenes(strGenome, strAnnotation, feature);
            ASSERT_EQ(genes.strError, "");
            EXPECT_EQ(Records(genes), Gffread(dir, strGenome, strAnnotation, feature));
        }
}

// m1 and m2 both have parent geneM, so the transcript-to-gene list is {0, 0, 1}, with geneM and
// geneP as the names.
TEST(AnnotationReader, GroupsByGeneAndPlacesOnTheGenome) {
    ScratchDir dir;
    const AnnotatedGenes genes =
        ReadAnnotatedGenes(dir.Write("genome.fa", GenomeText()), dir.Write("a.gff3", kGff3), AnnotationFeature::Exon);
    ASSERT_EQ(genes.strError, "");
    EXPECT_EQ(genes.groups, (GeneGroups{{0, 0, 1}, {"geneM", "geneP"}}));
    ASSERT_EQ(genes.vPlacements.size(), 3u);
    // Each 1-based closed range becomes start minus one with the same end, so exon 100..150 is
    // {99, 150}. The intervals stay in ascending order on the minus strand, where the flag is
    // true; p1 on the plus strand has it false.
    EXPECT_EQ(genes.vPlacements[0], (GenomePlacement{"chrA", true, {{99, 150}, {199, 260}, {329, 400}}}));
    EXPECT_EQ(genes.vPlacements[2], (GenomePlacement{"chrB", false, {{9, 90}, {149, 290}}}));
}

// Real annotations: SGD's GFF3 of two yeast chromosomes (gzip, untidy) and mouse isoforms as GTF.
TEST(AnnotationReader, BuildsWhatGffreadExtractsFromRealAnnotations) {
    const std::filesystem::path data = std::filesystem::path(KESTREL_SOURCE_DIR) / "tests/data/annotation";
    ScratchDir dir;
    // gffread reads neither gzip genome nor gzip annotation.
    const auto plain = [&](const std::string& strName) {
        const std::string strPath = dir.File(strName);
        EXPECT_EQ(std::system(("gzip -dc " + (data / (strName + ".gz")).string() + " > " + strPath).c_str()), 0);
        return strPath;
    };
    struct Case {
        std::string strGenome, strAnnotation, strGffreadGenome, strGffreadAnnotation;
        AnnotationFeature feature;
    };
    // Only gffread gets the decompressed yeast copies; the reader is given the .gz files
    // themselves.
    const std::string strYeastFa = plain("yeast.fa"), strYeastGff = plain("yeast.gff3");
    const std::string strMouseFa = (data / "mouse.fa").string(), strMouseGtf = (data / "mouse.gtf").string();
    const Case aCases[] = {
        {(data / "yeast.fa.gz").string(), (data / "yeast.gff3.gz").string(), strYeastFa, strYeastGff,
         AnnotationFeature::Exon},
        {(data / "yeast.fa.gz").string(), (data / "yeast.gff3.gz").string(), strYeastFa, strYeastGff,
         AnnotationFeature::Cds},
        {strMouseFa, strMouseGtf, strMouseFa, strMouseGtf, AnnotationFeature::Exon},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.strAnnotation);
        const AnnotatedGenes genes = ReadAnnotatedGenes(c.strGenome, c.strAnnotation, c.feature);
        ASSERT_EQ(genes.strError, "");
        EXPECT_EQ(Records(genes), Gffread(dir, c.strGffreadGenome, c.strGffreadAnnotation, c.feature));
    }
    // Gffread indexes only its own copy, so a .fai beside the source mouse.fa could only come from
    // the reader.
    EXPECT_FALSE(std::filesystem::exists(strMouseFa + ".fai"));
}

// Plain, gzip and bgzip genomes and a gzip annotation give the same sequences, and no index is
// written beside the genome.
TEST(AnnotationReader, ReadsCompressedFilesAndLeavesTheGenomeFolderAlone) {
    ScratchDir dir;
    const std::string strText = GenomeText();
    const std::string strPlain = dir.Write("plain.fa", strText);
    const std::string strAnnotation = dir.Write("a.gff3", kGff3);
    // The plain genome with the plain annotation is the baseline.
    const AnnotatedGenes expected = ReadAnnotatedGenes(strPlain, strAnnotation, AnnotationFeature::Exon);
    const std::string strGzip = dir.Write("genome.fa.gz", testing::Gzip(strText));
    WriteBgzf(dir.File("genome.fa.bgz"), strText);
    const std::string strGzipAnnotation = dir.Write("a.gff3.gz", testing::Gzip(kGff3));
    for (const std::string& strGenome : {strGzip, dir.File("genome.fa.bgz")})
        EXPECT_EQ(Records(ReadAnnotatedGenes(strGenome, strGzipAnnotation, AnnotationFeature::Exon)),
                  Records(expected));
    // Every genome lies in this folder, and neither a FASTA index nor a bgzip index may be left
    // there.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_FALSE(entry.path().extension() == ".fai" || entry.path().extension() == ".gzi") << entry.path();
}

// Each refusal names the annotation and the line at fault.
TEST(AnnotationReader, RefusesBrokenAnnotationsNamingTheLine) {
    struct Case {
        const char* pszName;
        const char* pszText;
        AnnotationFeature feature;
        const char* pszError;
    };
    const Case aCases[] = {
        {"a.gff3", "##gff-version 3\nchrZ\tt\tmRNA\t1\t50\t.\t+\t.\tID=t1\nchrZ\tt\texon\t1\t50\t.\t+\t.\tParent=t1\n",
         AnnotationFeature::Exon, "a.gff3, line 2: sequence chrZ is not in the genome"},
        {"a.gff3", "chrB\tt\tmRNA\t250\t320\t.\t+\t.\tID=t1\nchrB\tt\texon\t250\t301\t.\t+\t.\tParent=t1\n",
         AnnotationFeature::Exon, "a.gff3, line 1: a feature ends beyond the end of chrB (300 bases)"},
        {"a.gff3",
         "chrB\tt\tmRNA\t1\t50\t.\t+\t.\tID=t1\nchrB\tt\tmRNA\t1\t50\t.\t+\t.\tID=t2\n"
         "chrB\tt\texon\t1\t50\t.\t+\t.\tParent=t1\n",
         AnnotationFeature::Exon, "a.gff3, line 2: transcript t2 has no exons"},
        {"a.gtf",
         "chrB\tt\texon\t1\t50\t.\t+\t.\tgene_id \"g\"; transcript_id \"t\";\n"
         "chrB\tt\texon\t60\t90\t.\t+\t.\tgene_id \"g\";\n",
         AnnotationFeature::Exon, "a.gtf, line 2: an exon or CDS without transcript_id"},
        {"a.gtf",
         "chrB\tt\texon\t1\t50\t.\t+\t.\tgene_id \"g\"; transcript_id \"t\";\n"
         "chrB\tt\tCDS\t1\t30\t.\t+\t0\ttranscript_id \"t\";\n",
         AnnotationFeature::Exon, "a.gtf, line 2: an exon or CDS without gene_id"},
        {"a.gff3", "chrB\tt\tmRNA\t1\t50\t.\t+\t.\tID=t1\nchrB\tt\texon\t1\t50\t.\t+\t.\tParent=t9\n",
         AnnotationFeature::Exon, "a.gff3, line 2: its parent t9 is defined on no line"},
        {"a.gff3",
         "chrB\tt\tgene\t1\t50\t.\t+\t.\tID=g1\nchrB\tt\tmRNA\t1\t50\t.\t+\t.\tID=t1;Parent=g1\n"
         "chrB\tt\texon\t1\t50\t.\t+\t.\tParent=t1\n",
         AnnotationFeature::Cds, "a.gff3: no transcript with coding parts on the genome"},
        {"a.gff3", "##gff-version 3\n", AnnotationFeature::Exon, "a.gff3: no transcript with exons on the genome"},
    };
    ScratchDir dir;
    const std::string strGenome = dir.Write("genome.fa", GenomeText());
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszText);
        const AnnotatedGenes genes = ReadAnnotatedGenes(strGenome, dir.Write(c.pszName, c.pszText), c.feature);
        // dir.File joins the message to the scratch folder as it would a file name, so the
        // expected error begins with the full path the annotation was written to.
        EXPECT_EQ(genes.strError, dir.File(c.pszError));
        // A refused annotation yields no genes, not even those before the bad line.
        EXPECT_TRUE(genes.vGenes.empty());
    }
}

}  // namespace
}  // namespace kestrel
