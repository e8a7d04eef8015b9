#pragma once
#include <istream>
#include <string>
#include <vector>

#include "host/messages.h"
#include "input/gene_file.h"
#include "input/gene_reader.h"
#include "input/group_map.h"
#include "input/input_warnings.h"
#include "model/design_parameters.h"
#include "model/design_result.h"
#include "model/gene.h"
#include "model/gene_groups.h"

namespace kestrel {

// The single document: the genes of one file, the parameter set and the result of the last design.
class CKestrelDoc {
public:
    explicit CKestrelDoc(IMessageSink& messages) : m_messages(messages) {}

    // Reads a gene file, plain or gzip-compressed; on failure shows "File Open Failed" with a line
    // naming the file and the system's reason (or why a file that opened is no gene file) and
    // keeps the genes.
    bool OnOpenDocument(const std::string& strPath);
    // The same from a stream, read to its end, that the user knows by strName.
    bool OnOpenStream(const std::string& strName, std::istream& in);
    // A new document keeps the genes and the input path.
    void OnNewDocument() {}

    int GeneCount() const { return static_cast<int>(vGenes.size()); }
    IMessageSink& Messages() { return m_messages; }
    LoadedGenes Input() const { return {strInputPath, vGenes, fileNotes, params}; }
    // The groups of vGenes that the grouping asks for, to be kept in groups.
    GroupMap GroupGenes() const { return GroupsOf(grouping, vGenes, fileNotes, strInputPath); }

    std::vector<Gene> vGenes;
    GeneFileNotes fileNotes;  // what the reader met in the file of vGenes
    std::string strInputPath;
    DesignParameters params;
    GroupingChoice grouping;
    // The group of each gene of vGenes; empty: each gene a group of its own, and no output names
    // groups. The search and the outputs read it from here.
    GeneGroups groups;
    DesignResult result;

private:
    bool TakeGeneFile(const std::string& strPath, GeneFile file);

    IMessageSink& m_messages;
};

}  // namespace kestrel
