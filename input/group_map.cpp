/*
 * Builds the grouping of a gene file's sequences from the gene names in their FASTA headers, from
 * a tab-separated group file, or from nothing, as GroupsOf chooses. Both readers pass each
 * sequence in gene order to GroupNumbering, which numbers groups by first appearance and gives a
 * sequence with no group name a group of its own. A case that still allows a grouping becomes one
 * warning that counts its cases and names the first. A faulty group file yields no groups and sets
 * the error instead.
 */
#include "input/group_map.h"

#include <fstream>
#include <unordered_map>
#include <utility>

#include "model/number_text.h"

namespace kestrel {
namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// The value of the first word of the text that starts with one of the prefixes, up to a closing
// bracket when the prefix opens one.
std::string FirstWordValue(std::string_view strText, std::initializer_list<std::string_view> prefixes) {
    // Walks the text word by word and tries the prefixes in list order on each word, so the first
    // word matching any prefix wins: "x gene=A [gene=B]" with {"gene=", "[gene="} gives "A".
    // Trailing blanks leave an empty last word, which no non-empty prefix matches.
    for (std::size_t i = 0; i < strText.size();) {
        while (i < strText.size() && IsBlank(strText[i])) ++i;
        std::size_t j = i;
        while (j < strText.size() && !IsBlank(strText[j])) ++j;
        const std::string_view word = strText.substr(i, j - i);
        for (const std::string_view prefix : prefixes) {
            if (!word.starts_with(prefix)) continue;
            std::string_view value = word.substr(prefix.size());
            // Only a prefix that opens a bracket loses the closing one: "[gene=B]" gives "B", but
            // "gene=B]" under "gene=" keeps "B]".
            if (prefix.front() == '[' && value.ends_with(']')) value.remove_suffix(1);
            return std::string(value);
        }
        i = j;
    }
    return {};
}

// "a|b|c" gives "b", and "a|b" also gives "b" because a missing second bar takes the rest. A name
// without '|' gives empty.
std::string SecondField(std::string_view strName) {
    const std::size_t iBar = strName.find('|');
    if (iBar == std::string_view::npos) return {};
    const std::string_view rest = strName.substr(iBar + 1);
    return std::string(rest.substr(0, rest.find('|')));
}

// Numbers the groups in the order of their first sequence; a sequence without a group name is a
// group of its own, named like the sequence.
class GroupNumbering {
public:
    explicit GroupNumbering(std::size_t nGenes) { m_groups.vGroupOf.reserve(nGenes); }

    // A named group is looked up with the next free number as its candidate, and only a new name
    // is appended by NewGroup, whose index then equals that number. Every empty name makes a fresh
    // group: "A", "", "A", "B" for s0 to s3 give vGroupOf 0, 1, 0, 2 and names A, s1, B.
    void Add(const std::string& strGroup, const Gene& gene) {
        if (strGroup.empty()) {
            m_groups.vGroupOf.push_back(NewGroup(gene.strName));
            return;
        }
        const auto [it, bNew] = m_idOf.emplace(strGroup, m_groups.GroupCount());
        if (bNew) NewGroup(strGroup);
        m_groups.vGroupOf.push_back(it->second);
    }

    // Moves the result out, so it is called once, after the last Add.
    GeneGroups Take() { return std::move(m_groups); }

private:
    int NewGroup(const std::string& strName) {
        m_groups.vGroupNames.push_back(strName);
        return m_groups.GroupCount() - 1;
    }

    GeneGroups m_groups;
    std::unordered_map<std::string, int> m_idOf;
};

std::string Refusal(const std::string& strPath, int iLine, const std::string& strWhy) {
    return strPath + ", line " + std::to_string(iLine) + ": " + strWhy;
}

}  // namespace

// Each source is tried only when those before it found nothing, so an Ensembl "gene:" word wins
// even when a "gene=" word comes first.
std::string HeaderGroup(std::string_view strName, std::string_view strDescription) {
    std::string strGroup = FirstWordValue(strDescription, {"gene:"});
    if (strGroup.empty()) strGroup = FirstWordValue(strDescription, {"gene=", "[gene="});
    if (strGroup.empty()) strGroup = SecondField(strName);
    return strGroup;
}

GroupMap GroupsFromHeaders(const std::vector<Gene>& vGenes, const GeneFileNotes& notes,
                           const std::string& strGenePath) {
    GroupNumbering numbering(vGenes.size());
    long long nWithout = 0;
    int iFirstWithout = -1;
    for (std::size_t g = 0; g < vGenes.size(); ++g) {
        // The notes may hold fewer entries than there are genes, and a gene beyond them counts as
        // naming no group.
        const std::string& strGroup = g < notes.vHeaderGroup.size() ? notes.vHeaderGroup[g] : std::string();
        // The post-increment makes the test true only for the first such gene, whose index the
        // warning names.
        if (strGroup.empty() && nWithout++ == 0) iFirstWithout = static_cast<int>(g);
        numbering.Add(strGroup, vGenes[g]);
    }
    GroupMap map{numbering.Take(), {}, std::nullopt};
    if (nWithout > 0) {
        const int iLine =
            iFirstWithout < static_cast<int>(notes.viHeaderLine.size()) ? notes.viHeaderLine[iFirstWithout] : 0;
        map.vWarnings.push_back(strGenePath + ", line " + std::to_string(iLine) + ": " + Counted(nWithout, "sequence") +
                                " whose header names no gene (first \"" + vGenes[iFirstWithout].strName +
                                "\"): each is a group of its own");
    }
    return map;
}

GroupMap GroupsFromStream(const std::vector<Gene>& vGenes, std::istream& in, const std::string& strGroupPath) {
    std::unordered_map<std::string, std::pair<std::string, bool>> groupOf;  // name: group, used by a sequence
    std::vector<std::pair<std::string, int>> vNamed;                        // in file order, with the line
    std::string strLine;
    // The whole file is read before any gene is numbered, so a refusal returns with the error and
    // no groups.
    for (int iLine = 1; std::getline(in, strLine); ++iLine) {
        if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
        if (strLine.empty() || strLine.front() == '#') continue;
        const std::size_t iTab = strLine.find('\t');
        if (iTab == std::string::npos)
            return {{}, {}, Refusal(strGroupPath, iLine, "no tab between the sequence name and its group")};
        const std::string strName = strLine.substr(0, iTab);
        // A missing second tab makes the length huge and substr stops at the line end: "s1\tG\tx"
        // gives "G", and "s1\tG" also gives "G".
        const std::string strGroup = strLine.substr(iTab + 1, strLine.find('\t', iTab + 1) - iTab - 1);
        if (strName.empty() || strGroup.empty())
            return {
                {}, {}, Refusal(strGroupPath, iLine, strName.empty() ? "an empty sequence name" : "an empty group")};
        const auto [it, bNew] = groupOf.emplace(strName, std::pair{strGroup, false});
        if (!bNew && it->second.first != strGroup)
            return {
                {},
                {},
                Refusal(strGroupPath, iLine,
                        "\"" + strName + "\" again, in group \"" + strGroup + "\" after \"" + it->second.first + "\"")};
        if (bNew) vNamed.emplace_back(strName, iLine);
    }
    // Stopping at end of file is normal; only bad() means the read broke off.
    if (in.bad()) return {{}, {}, strGroupPath + ": cannot be read to its end"};

    GroupNumbering numbering(vGenes.size());
    long long nUnnamed = 0;
    int iFirstUnnamed = -1;
    for (std::size_t g = 0; g < vGenes.size(); ++g) {
        const auto it = groupOf.find(vGenes[g].strName);
        if (it == groupOf.end() && nUnnamed++ == 0) iFirstUnnamed = static_cast<int>(g);
        if (it != groupOf.end()) it->second.second = true;
        numbering.Add(it == groupOf.end() ? std::string() : it->second.first, vGenes[g]);
    }
    GroupMap map{numbering.Take(), {}, std::nullopt};
    if (nUnnamed > 0)
        map.vWarnings.push_back(strGroupPath + ": " + Counted(nUnnamed, "sequence") +
                                " that the file does not name (first \"" + vGenes[iFirstUnnamed].strName +
                                "\"): each is a group of its own");
    long long nUnknown = 0;
    const std::pair<std::string, int>* pFirstUnknown = nullptr;
    for (const auto& named : vNamed)
        if (!groupOf[named.first].second && nUnknown++ == 0) pFirstUnknown = &named;
    if (nUnknown > 0)
        map.vWarnings.push_back(
            Refusal(strGroupPath, pFirstUnknown->second,
                    Counted(nUnknown, "name") + " that no sequence has (first \"" + pFirstUnknown->first + "\")"));
    return map;
}

GroupMap GroupsFromFile(const std::vector<Gene>& vGenes, const std::string& strGroupPath) {
    std::ifstream in(strGroupPath, std::ios::binary);
    if (!in) return {{}, {}, strGroupPath + ": cannot be opened"};
    return GroupsFromStream(vGenes, in, strGroupPath);
}

GroupMap GroupsOf(const GroupingChoice& choice, const std::vector<Gene>& vGenes, const GeneFileNotes& notes,
                  const std::string& strGenePath) {
    switch (choice.source) {
        case GroupSource::Headers: return GroupsFromHeaders(vGenes, notes, strGenePath);
        case GroupSource::File: return GroupsFromFile(vGenes, choice.strGroupFile);
        case GroupSource::None: break;
    }
    // GroupSource::None, and any value the switch does not list, ends here.
    return {OwnGroups(vGenes), {}, std::nullopt};
}

}  // namespace kestrel
