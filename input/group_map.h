#pragma once
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/gene_reader.h"
#include "model/gene.h"
#include "model/gene_groups.h"

namespace kestrel {

// The group a header line names, from the gene's name and the rest of its line: the first word
// "gene:VALUE" of the rest (Ensembl); else its first word "gene=VALUE" or "[gene=VALUE]"
// (gffread, NCBI); else the second '|' field of the name (GENCODE). Empty when none does.
std::string HeaderGroup(std::string_view strName, std::string_view strDescription);

// The grouping of a gene file's sequences, or why there is none, with what the user should hear.
struct GroupMap {
    GeneGroups groups;
    std::vector<std::string> vWarnings;
    std::optional<std::string> error;  // the group file's refusal, naming the file and line
};

// The groups the headers name (GeneFileNotes::vHeaderGroup); a sequence whose header names none
// is a group of its own, and one warning counts them, naming strGenePath.
GroupMap GroupsFromHeaders(const std::vector<Gene>& vGenes, const GeneFileNotes& notes, const std::string& strGenePath);

// The groups of a tab-separated file of "sequence name<TAB>group" lines ('#' starts a comment
// line, blank lines are skipped, fields after the second ignored). A sequence the file does not
// name is a group of its own; names of no sequence and those sequences are each counted in a
// warning. A line without a tab, with an empty field or naming a sequence again with another
// group is refused.
GroupMap GroupsFromFile(const std::vector<Gene>& vGenes, const std::string& strGroupPath);
GroupMap GroupsFromStream(const std::vector<Gene>& vGenes, std::istream& in, const std::string& strGroupPath);

// The groups a choice asks for: each sequence its own without one.
GroupMap GroupsOf(const GroupingChoice& choice, const std::vector<Gene>& vGenes, const GeneFileNotes& notes,
                  const std::string& strGenePath);

}  // namespace kestrel
