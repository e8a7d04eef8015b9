/*
 * Loads genes into the document from a gene file, a stream, or a genome with its annotation, and
 * rebuilds the gene groups. Each loader records the input path first, so a failed load still names
 * what was tried while the old genes stay. A successful load replaces vGenes and clears whatever
 * the other kind of input had set. TakeGroups relies on this: a non-empty strGenomePath marks
 * annotation input, whose groups arrived with it.
 */
#include "design/kestrel_doc.h"

#include "input/gene_file.h"

namespace kestrel {

bool CKestrelDoc::OnOpenDocument(const std::string& strPath) { return TakeGeneFile(strPath, ReadGeneFile(strPath)); }

bool CKestrelDoc::OnOpenStream(const std::string& strName, std::istream& in) {
    return TakeGeneFile(strName, ReadGeneStream(in));
}

bool CKestrelDoc::OnOpenAnnotation(const std::string& strGenome, const std::string& strAnnotation,
                                   AnnotationFeature feature) {
    AnnotatedGenes genes = ReadAnnotatedGenes(strGenome, strAnnotation, feature);
    strInputPath = strAnnotation;
    // On failure, strInputPath already names the annotation, but the genes, notes and groups stay
    // as they were.
    if (!genes.strError.empty()) {
        m_messages.ShowMessage(genes.strError);
        return false;
    }
    vGenes = std::move(genes.vGenes);
    // Annotation input brings no file notes, so any notes left by an earlier gene file are reset.
    fileNotes = {};
    strGenomePath = strGenome;
    vPlacements = std::move(genes.vPlacements);
    groups = std::move(genes.groups);
    return true;
}

bool CKestrelDoc::TakeGeneFile(const std::string& strPath, GeneFile file) {
    strInputPath = strPath;
    if (file.status != GeneFileStatus::Read) {
        const std::string strError = GeneFileError(strPath, file);
        // The "File Open Failed" heading is added only when the file could not be opened at all;
        // any other failure shows the reader's message alone.
        m_messages.ShowMessage(file.status == GeneFileStatus::CannotOpen ? "File Open Failed\n" + strError : strError);
        return false;
    }
    vGenes = std::move(file.text.vGenes);
    fileNotes = std::move(file.text.notes);
    // An empty genome path makes TakeGroups build groups from the grouping choice instead of
    // keeping them.
    strGenomePath.clear();
    vPlacements.clear();
    groups = {};
    return true;
}

std::optional<std::vector<std::string>> CKestrelDoc::TakeGroups() {
    if (!strGenomePath.empty()) return std::vector<std::string>{};  // an annotation brings its groups
    // Emptied before grouping, so a failed or absent grouping leaves each gene a group of its own.
    groups = {};
    if (grouping.source == GroupSource::None) return std::vector<std::string>{};
    GroupMap map = GroupGenes();
    if (map.error) {
        m_messages.ShowMessage(*map.error);
        return std::nullopt;
    }
    groups = std::move(map.groups);
    return std::move(map.vWarnings);
}

}  // namespace kestrel
