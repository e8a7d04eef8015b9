/*
 * Writes a shard's search results as a tab-separated text file and reads such a file back with
 * checks on every line. ShardFileText emits header lines, one line per record, one line of window
 * counts per target, and an end line carrying the SHA-256 of everything before it. ReadShardFile
 * first checks the magic, the format version and that checksum. It then walks the body with a
 * ShardParser through ParseHeader, ParseRecords and ParseCountLines, in the order the writer emits
 * the lines. The record field table drives both writing and parsing, so both sides share one
 * column order. HeaderLines, ShardRecordLine and ShardCountsLine recompute line numbers from the
 * same layout, so the merge can name a line.
 */
#include "shards/shard_format.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string_view>
#include <variant>
#include <vector>

#include "model/number_text.h"
#include "settings/parameter_validation.h"
#include "shards/sha256.h"
#include "shards/shard_share.h"

namespace kestrel {
namespace {

// The first field of the first line; ReadShardFile requires the text to start with it and a tab,
// followed by exactly kShardFormatVersion.
constexpr char kMagic[] = "kestrel-shard";
// Includes the tab, so searching for a newline followed by this tag finds only a line whose first
// field is exactly "end".
constexpr char kEndTag[] = "end\t";

// The three optional tags are written only when the grouping has them; ParseGrouping uses NextIs
// to decide whether each one is present.
constexpr char kGroupsTag[] = "groups";
constexpr char kBothStrandsTag[] = "both-strands";
constexpr char kCommonProbesTag[] = "common-probes";

// The lines before the first record: format, program, genes-sha256, the parameters, shard,
// targets, groups, both strands and common probes if any, and records.
int HeaderLines(const Shard& shard) {
    // The 6 fixed lines are format, program, genes-sha256, shard, targets and records, plus one
    // line per parameter; each optional grouping line adds 1 through the bool-to-int conversion.
    // For example, with P parameters, a groups source and both strands, the count is 6 + P + 1 +
    // 1.
    return 6 + static_cast<int>(ParameterFields().size()) + (shard.grouping.source != GroupSource::None) +
           shard.grouping.bBothStrands + shard.grouping.bCommonProbes;
}

// Indexed by the GroupSource value cast to int. "none" at index 0 is never written as a groups
// line, and ParseGrouping searches from index 1, so "groups none" is refused.
constexpr const char* kSourceNames[] = {"none", "headers", "file"};  // by GroupSource

// The values a record field takes in the records of a search.
enum class Span {
    Target,       // a gene of the shard's targets
    Start,        // a start in the gene: at least 0 here, the rest for the merge
    IndexOrNone,  // -1 or an index into a gene or the genes: the merge knows them
    WithinProbe,  // 0..L
    Flag,         // 0 or 1
    Whole,        // 0 or more
    Real,         // any finite value
};

using RecordMember = std::variant<std::int32_t ProbeRecord::*, std::int16_t ProbeRecord::*, double ProbeRecord::*,
                                  std::uint8_t ProbeRecord::*>;

// Pairs a column name, used in error messages, with a pointer to the member. The variant lets one
// table hold members of four types, and std::visit picks the formatting and parsing for each type.
struct RecordField {
    const char* pszName;
    RecordMember member;
    Span span;
};

// Every field of a record, in the order of a record line.
const RecordField kRecordFields[] = {
    {"iGene", &ProbeRecord::iGene, Span::Target},
    {"iStart", &ProbeRecord::iStart, Span::Start},
    {"iScreenScore", &ProbeRecord::iScreenScore, Span::WithinProbe},
    {"iHitPos", &ProbeRecord::iHitPos, Span::IndexOrNone},
    {"iHitGene", &ProbeRecord::iHitGene, Span::IndexOrNone},
    {"iMisMatch", &ProbeRecord::iMisMatch, Span::WithinProbe},
    {"dFreeEnergy", &ProbeRecord::dFreeEnergy, Span::Real},
    {"iContigMatch", &ProbeRecord::iContigMatch, Span::WithinProbe},
    {"iAvgDev", &ProbeRecord::iAvgDev, Span::WithinProbe},
    {"bSelected", &ProbeRecord::bSelected, Span::Flag},
    {"dTm", &ProbeRecord::dTm, Span::Real},
    {"dCombinedScore", &ProbeRecord::dCombinedScore, Span::Real},
    {"dScore", &ProbeRecord::dScore, Span::Real},
    {"iNeighbourDistance", &ProbeRecord::iNeighbourDistance, Span::Whole},
};

// An inclusive range held in long long, so iEnd - 1 and the 32-bit limits fit without overflow.
struct Bounds {
    long long llMin;
    long long llMax;
};

// For example, targets 10..15 (iEnd 15) accept iGene 10 through 14. An empty target range gives
// min > max, so every record of it fails. Start, Whole and any other span fall to the default
// 0..INT32_MAX.
Bounds BoundsOf(Span span, const Shard& shard) {
    switch (span) {
        // The 1LL moves the subtraction into long long, so iEnd at INT32_MIN cannot wrap.
        case Span::Target: return {shard.targets.iFirst, shard.targets.iEnd - 1LL};
        case Span::IndexOrNone: return {-1, INT32_MAX};
        // The probe length comes from the shard's own parameters, which ParseHeader has already
        // read by the time the records are parsed.
        case Span::WithinProbe: return {0, shard.params.iProbeLength};
        case Span::Flag: return {0, 1};
        default: return {0, INT32_MAX};
    }
}

// Builds messages such as "iGene 17 is outside 10..14".
std::string Outside(std::string_view strName, std::string_view strValue, Bounds bounds) {
    return std::string(strName) + " " + std::string(strValue) + " is outside " + std::to_string(bounds.llMin) + ".." +
           std::to_string(bounds.llMax);
}

// Splits at every tab and always yields at least one field. "a\tb" gives "a" and "b", "a\t" gives
// "a" and an empty field, and an empty line gives one empty field.
std::vector<std::string_view> Fields(std::string_view strLine) {
    std::vector<std::string_view> vFields;
    for (std::size_t iTab; (iTab = strLine.find('\t')) != std::string_view::npos; strLine.remove_prefix(iTab + 1))
        vFields.push_back(strLine.substr(0, iTab));
    vFields.push_back(strLine);
    return vFields;
}

// A text that is no number at all makes the line malformed; a number out of place is named.
bool Malformed(NumberFault fault) { return fault == NumberFault::NotANumber || fault == NumberFault::TrailingText; }

// Reads within [llMin, llMax] and assigns i only on success, so i keeps its old value when the
// read fails.
template <class Int>
bool ReadInt(std::string_view str, Int& i, long long llMin, long long llMax) {
    const NumberRead<long long> read = IntegerFromText(str, llMin, llMax);
    if (read) i = static_cast<Int>(read.value);
    return static_cast<bool>(read);
}

// Accepts any 32-bit value; callers apply their own range checks afterwards, such as 1 <= K <= N.
bool ReadInt(std::string_view str, int& i) { return ReadInt(str, i, INT32_MIN, INT32_MAX); }

// The field named strName as a number within the bounds; on a failure the reason, strMalformed
// when the field is no number at all.
std::string ReadBounded(std::string_view str, const std::string& strName, Bounds bounds, const char* pszMalformed,
                        long long& ll) {
    // Reads over the whole long long range, so text that is a number but lies out of bounds is
    // reported with the bounds, while text that is no number at all gets pszMalformed.
    const NumberRead<long long> read = IntegerFromText(str, LLONG_MIN, LLONG_MAX);
    if (Malformed(read.fault)) return pszMalformed;
    // A read that fails for any other reason, such as a number beyond long long, is also reported
    // as lying outside the bounds.
    if (!read || read.value < bounds.llMin || read.value > bounds.llMax) return Outside(strName, str, bounds);
    ll = read.value;
    return {};
}

// With both strands a record ends in the closest non-target's strand.
const RecordField kStrandField = {"byHitStrand", &ProbeRecord::byHitStrand, Span::Flag};

// The column list shared by the writer and the reader. With both strands it gets one more column,
// so the grouping must be known before any record is read.
std::vector<RecordField> RecordFields(const Shard& shard) {
    std::vector<RecordField> vFields(std::begin(kRecordFields), std::end(kRecordFields));
    if (shard.grouping.bBothStrands) vFields.push_back(kStrandField);
    return vFields;
}

// Each column is separated from the previous one by a tab, and the line ends with a newline.
std::string RecordLine(const ProbeRecord& record, std::span<const RecordField> vRecordFields) {
    std::string str;
    for (const RecordField& field : vRecordFields) {
        if (!str.empty()) str += '\t';
        std::visit(
            [&](auto pMember) {
                // Doubles go through FormatShortest so they read back to the same value. The other
                // members go through std::to_string, which promotes uint8_t to an integer, so a
                // flag is written as "0" or "1" rather than as a character.
                if constexpr (std::is_same_v<decltype(pMember), double ProbeRecord::*>)
                    str += FormatShortest(record.*pMember);
                else
                    str += std::to_string(record.*pMember);
            },
            field.member);
    }
    return str + "\n";
}

// Fills the record from its line; on a failure the reason, "expected a record" when the line is
// not one at all.
std::string ParseRecord(std::string_view strLine, const Shard& shard, std::span<const RecordField> vRecordFields,
                        ProbeRecord& record) {
    // A wrong column count is refused as "expected a record". This covers a counts line reached
    // early, or a record missing its strand column.
    const std::vector<std::string_view> vFields = Fields(strLine);
    if (vFields.size() != vRecordFields.size()) return "expected a record";
    for (std::size_t i = 0; i < vFields.size(); ++i) {
        const RecordField& field = vRecordFields[i];
        const std::string strFault = std::visit(
            [&](auto pMember) -> std::string {
                using Member = decltype(pMember);
                if constexpr (std::is_same_v<Member, double ProbeRecord::*>) {
                    const NumberRead<double> read = RealFromText(vFields[i]);
                    // Text that is no number at all makes the line malformed. Other faults, such
                    // as a number out of range, are named together with the column and FaultText.
                    if (Malformed(read.fault)) return "expected a record";
                    if (!read)
                        return std::string(field.pszName) + " " + std::string(vFields[i]) + " " + FaultText(read.fault);
                    record.*pMember = read.value;
                } else {
                    long long ll = 0;
                    std::string strFault =
                        ReadBounded(vFields[i], field.pszName, BoundsOf(field.span, shard), "expected a record", ll);
                    if (!strFault.empty()) return strFault;
                    // The long long is converted to the member's own type, after ReadBounded has
                    // checked it against the column's span.
                    record.*pMember = static_cast<std::remove_reference_t<decltype(record.*pMember)>>(ll);
                }
                return {};
            },
            field.member);
        if (!strFault.empty()) return strFault;
    }
    return {};
}

// A target's gene and the windows each step removed, in the order of the steps; with common
// probes then the windows that another sequence of the group lacks.
std::string CountsLine(const GeneWindowCounts& counts, bool bCommonProbes) {
    // A target's counts as text. For example, gene 12 with step counts 5, 3 and 40 and a
    // common-probes count of 2 gives "12\t5\t3\t40\t2\n".
    std::string str = std::to_string(counts.iGene);
    for (const int n : counts.aCount) str.append("\t").append(std::to_string(n));
    if (bCommonProbes) str.append("\t").append(std::to_string(counts.iNotInEverySequence));
    return str + "\n";
}

// Fills the counts of the target iGene from its line; on a failure the reason.
std::string ParseCounts(std::string_view strLine, int iGene, bool bCommonProbes, GeneWindowCounts& counts) {
    const std::vector<std::string_view> vFields = Fields(strLine);
    const std::size_t nSteps = counts.aCount.size();
    // Expects the gene, one field per window step, and one more field when common probes are on
    // (the bool adds 1).
    if (vFields.size() != nSteps + 1 + bCommonProbes || !ReadInt(vFields[0], counts.iGene))
        return "expected the window counts of a gene";
    // Counts lines must follow the targets one by one from iFirst, so the line for target i names
    // gene iFirst + i.
    if (counts.iGene != iGene)
        return "the window counts of gene " + std::to_string(counts.iGene) + " where those of gene " +
               std::to_string(iGene) + " come";
    long long nWindows = 0;
    for (std::size_t i = 0; i < nSteps + bCommonProbes; ++i) {
        long long ll = 0;
        // The column name from the step table, used in the message when a count is out of range.
        const char* pszColumn = i < nSteps ? kWindowStepNames[i].pszColumn : kNotInEverySequenceColumn;
        if (std::string strFault = ReadBounded(vFields[i + 1], std::string("the count of ") + pszColumn, {0, INT32_MAX},
                                               "expected the window counts of a gene", ll);
            !strFault.empty())
            return strFault;
        // Stores the value either in its step slot or in iNotInEverySequence, and adds the same
        // value to nWindows. nWindows is a long long, so the running sum cannot overflow.
        nWindows += (i < nSteps ? counts.aCount[i] : counts.iNotInEverySequence) = static_cast<int>(ll);
    }
    // The sum includes the common-probes count. The merge later checks that Windows() equals the
    // gene's real window count.
    if (nWindows > INT32_MAX) return "the window counts add up to more than any gene has";
    return {};
}

}  // namespace

// Bool and integer members are printed through an int cast, so a bool becomes 0 or 1 and a small
// integer type prints as a number. ParseParameter reads this text back.
std::string ParameterValue(const DesignParameters& params, const ParameterField& field) {
    return std::visit(
        [&](auto pMember) {
            if constexpr (std::is_same_v<decltype(pMember), double DesignParameters::*>)
                return FormatShortest(params.*pMember);
            else
                return std::to_string(static_cast<int>(params.*pMember));
        },
        field.member);
}

int ShardRecordLine(const Shard& shard, std::size_t iRecord) {
    return HeaderLines(shard) + 1 + static_cast<int>(iRecord);
}

int ShardCountsLine(const Shard& shard, std::size_t iTarget) {
    return ShardRecordLine(shard, shard.search.vProbes.size()) + 1 + static_cast<int>(iTarget);
}

// The hash takes one line per sequence in sequence order, "group\tname\n", so a change of
// membership, of order or of a group's name changes the digest.
ShardGrouping ShardGroupingOf(const GroupingChoice& choice, const GeneGroups& groups) {
    ShardGrouping grouping{choice.source, {}, choice.bBothStrands, choice.bCommonProbes};
    // Without groups the digest stays empty, which is also what a shard without a groups line
    // reads back as.
    if (choice.source == GroupSource::None) return grouping;
    Sha256 sha;
    for (const int iGroup : groups.vGroupOf)
        sha.Update(std::to_string(iGroup) + "\t" + groups.vGroupNames[iGroup] + "\n");
    grouping.strGroupsSha256 = sha.HexDigest();
    return grouping;
}

// Checks, in order, the source, then the digest, then the two flags, and reports only the first
// difference found.
std::string GroupingDifference(const ShardGrouping& recorded, const ShardGrouping& other) {
    const auto groups = [](const ShardGrouping& grouping) {
        return grouping.source == GroupSource::None
                   ? std::string("none")
                   : std::string("--groups ") + kSourceNames[static_cast<int>(grouping.source)];
    };
    // Prints the option's name when it is set and "none" when it is not.
    const auto flag = [](bool bSet, const char* pszOption) { return std::string(bSet ? pszOption : "none"); };
    if (recorded.source != other.source) return groups(recorded) + ", there " + groups(other);
    // Digests are compared only when the sources agree; the message shows the first 16 hex
    // characters of each.
    if (recorded.strGroupsSha256 != other.strGroupsSha256)
        return groups(recorded) + " of another group map (SHA-256 " + recorded.strGroupsSha256.substr(0, 16) +
               "..., there " + other.strGroupsSha256.substr(0, 16) + "...)";
    // Walks over pairs of an option name and a member pointer, so both flags share one comparison
    // and one message.
    for (const auto& [pszOption, pbSet] : {std::pair{"--both-strands", &ShardGrouping::bBothStrands},
                                           std::pair{"--common-probes", &ShardGrouping::bCommonProbes}})
        if (recorded.*pbSet != other.*pbSet)
            return flag(recorded.*pbSet, pszOption) + ", there " + flag(other.*pbSet, pszOption);
    return {};
}

namespace {

// Fills the parameter from its value; on a failure the reason.
std::string ParseParameter(std::string_view strValue, const ParameterField& field, DesignParameters& params) {
    // Text that is no number at all gets the same message as a line with the wrong tag or name.
    const std::string strExpected = std::string("expected parameter ") + field.pszName;
    return std::visit(
        [&](auto pMember) -> std::string {
            using Member = decltype(pMember);
            if constexpr (std::is_same_v<Member, double DesignParameters::*>) {
                const NumberRead<double> read = RealFromText(strValue);
                if (Malformed(read.fault)) return strExpected;
                if (!read)
                    return std::string("parameter ") + field.pszName + " " + std::string(strValue) + " " +
                           FaultText(read.fault);
                params.*pMember = read.value;
            } else if constexpr (std::is_same_v<Member, bool DesignParameters::*>) {
                int i = 0;
                // Accepts only 0 or 1, matching how ParameterValue writes a bool.
                if (!ReadInt(strValue, i, 0, 1)) return strExpected;
                params.*pMember = i != 0;
            } else if (!ReadInt(strValue, params.*pMember)) {
                return strExpected;
            }
            return {};
        },
        field.member);
}

// The body of a shard file, its end line taken off, read line by line.
class ShardParser {
public:
    explicit ShardParser(std::string_view strBody) : m_strRest(strBody) {}

    // The fields of the next line when it starts with strTag and has nFields fields after it.
    std::optional<std::vector<std::string_view>> Line(std::string_view strTag, std::size_t nFields) {
        // Consumes the line even when it does not match. A caller that only wants to try a line
        // must copy the parser first, as ParseHeader does.
        const std::optional<std::string_view> strLine = Next();
        if (!strLine) return std::nullopt;
        std::vector<std::string_view> vFields = Fields(*strLine);
        // The tag must be the whole first field, and the number of fields after it must be exact.
        if (vFields.size() != nFields + 1 || vFields[0] != strTag) return std::nullopt;
        vFields.erase(vFields.begin());
        return vFields;
    }

    // Looks ahead without consuming. Requiring a tab after the tag keeps "groups" from matching a
    // line such as "groupsX".
    bool NextIs(std::string_view strTag) const {
        return m_strRest.starts_with(strTag) && m_strRest.substr(strTag.size()).starts_with('\t');
    }

    std::optional<std::string_view> Next() {
        // Counted even when no line is left, so LineNumber names the line that is missing.
        ++m_iLine;
        const std::size_t iEnd = m_strRest.find('\n');
        // Text after the last newline is never returned. The body ends in a newline because
        // ReadShardFile cuts it just after the newline before the end line.
        if (iEnd == std::string_view::npos) return std::nullopt;
        const std::string_view strLine = m_strRest.substr(0, iEnd);
        m_strRest.remove_prefix(iEnd + 1);
        return strLine;
    }

    bool AtEnd() const { return m_strRest.empty(); }
    int LineNumber() const { return m_iLine; }

private:
    std::string_view m_strRest;
    // The 1-based number of the last line asked for; 0 before any.
    int m_iLine = 0;
};

std::string Corrupt(int iLine, const std::string& strWhat) {
    return "corrupt (line " + std::to_string(iLine) + ": " + strWhat + ")";
}

// The lines of groups, both strands and common probes, where the shard has them.
std::string ParseGrouping(ShardParser& parser, Shard& shard) {
    // Optional lines must come in the order groups, both-strands, common-probes. A line out of
    // that order is left unread here, and ParseRecords then fails because it does not find
    // "records".
    const auto bad = [&](const std::string& strWhat) { return Corrupt(parser.LineNumber(), strWhat); };
    ShardGrouping& grouping = shard.grouping;
    if (parser.NextIs(kGroupsTag)) {
        const auto fields = parser.Line(kGroupsTag, 2);
        // The search starts past "none", so only "headers" or "file" are accepted as sources.
        const auto it = fields ? std::find(std::begin(kSourceNames) + 1, std::end(kSourceNames), (*fields)[0])
                               : std::end(kSourceNames);
        if (it == std::end(kSourceNames) || (*fields)[1].size() != 64)
            return bad("expected groups headers|file SHA256");
        // The position in kSourceNames is the enum value, because the array is in GroupSource
        // order.
        grouping.source = static_cast<GroupSource>(it - std::begin(kSourceNames));
        grouping.strGroupsSha256 = (*fields)[1];
    }
    for (const auto& [pszTag, pbSet] :
         {std::pair{kBothStrandsTag, &grouping.bBothStrands}, std::pair{kCommonProbesTag, &grouping.bCommonProbes}}) {
        if (!parser.NextIs(pszTag)) continue;
        const auto fields = parser.Line(pszTag, 1);
        // Only "1" is accepted, because the writer writes these lines only when the flag is set.
        if (!fields || (*fields)[0] != "1") return bad(std::string("expected ") + pszTag + " 1");
        *pbSet = true;
    }
    return {};
}

// The header up to the targets; the error names the line that does not parse.
std::string ParseHeader(ShardParser& parser, Shard& shard) {
    const auto bad = [&](const std::string& strWhat) { return Corrupt(parser.LineNumber(), strWhat); };
    // ReadShardFile has already checked the format line, so it is only counted here.
    parser.Next();  // the format line, read already
    auto fields = parser.Line("program", 1);
    if (!fields) return bad("expected the program");
    shard.strProgram = (*fields)[0];
    if (!(fields = parser.Line("genes-sha256", 1)) || (*fields)[0].size() != 64) return bad("expected genes-sha256");
    shard.strGenesSha256 = (*fields)[0];
    for (auto [pszTag, pSha256] : {std::pair{"genome-sha256", &shard.strGenomeSha256},
                                   std::pair{"annotation-sha256", &shard.strAnnotationSha256}}) {
        // Copying the parser lets an absent genome or annotation line be tried without consuming
        // the line that follows.
        const ShardParser before = parser;
        if ((fields = parser.Line(pszTag, 1)) && (*fields)[0].size() == 64)
            *pSha256 = (*fields)[0];
        else
            parser = before;  // a shard of a gene file has neither line
    }
    // The two digests come together or not at all; a shard with only one of them is refused.
    if (shard.strGenomeSha256.empty() != shard.strAnnotationSha256.empty())
        return bad("expected both genome-sha256 and annotation-sha256");
    // Remembered so that a value refused after all parameters are read can still be traced to its
    // own line.
    const int iFirstParameterLine = parser.LineNumber() + 1;
    // Parameters must appear in ParameterFields order with exact names, one line each.
    for (const ParameterField& field : ParameterFields()) {
        fields = parser.Line("parameter", 2);
        if (!fields || (*fields)[0] != field.pszName) return bad(std::string("expected parameter ") + field.pszName);
        if (std::string strFault = ParseParameter((*fields)[1], field, shard.params); !strFault.empty())
            return bad(strFault);
    }
    // The line is the first parameter line plus the field's index: the third field is reported at
    // iFirstParameterLine + 2.
    if (const ParameterField* pField = ParameterOutsideSettings(shard.params))
        return Corrupt(iFirstParameterLine + static_cast<int>(pField - ParameterFields().data()),
                       std::string("parameter ") + pField->pszName + " " + ParameterValue(shard.params, *pField) +
                           " is not a value the settings take");
    fields = parser.Line("shard", 2);
    // K is 1-based, and N is capped at kMaxShards.
    if (!fields || !ReadInt((*fields)[0], shard.iShard) || !ReadInt((*fields)[1], shard.nShards) || shard.iShard < 1 ||
        shard.iShard > shard.nShards || shard.nShards > kMaxShards)
        return bad("expected shard K N with 1 <= K <= N");
    fields = parser.Line("targets", 2);
    // Targets are the half-open range [FIRST, END). An empty range, with END equal to FIRST, is
    // allowed.
    if (!fields || !ReadInt((*fields)[0], shard.targets.iFirst) || !ReadInt((*fields)[1], shard.targets.iEnd) ||
        shard.targets.iFirst < 0 || shard.targets.iEnd < shard.targets.iFirst)
        return bad("expected targets FIRST END");
    return ParseGrouping(parser, shard);
}

// The records in gene and start order, each of the shard's targets.
std::string ParseRecords(ShardParser& parser, Shard& shard) {
    const auto bad = [&](const std::string& strWhat) { return Corrupt(parser.LineNumber(), strWhat); };
    int nRecords = 0;
    const auto fields = parser.Line("records", 1);
    // The count must lie in 0..INT32_MAX, and exactly that many record lines must follow.
    if (!fields || !ReadInt((*fields)[0], nRecords, 0, INT32_MAX)) return bad("expected the record count");
    std::vector<ProbeRecord>& vRecords = shard.search.vProbes;
    // Uses the grouping parsed just before, which decides whether the strand column is present.
    const std::vector<RecordField> vRecordFields = RecordFields(shard);
    for (int r = 0; r < nRecords; ++r) {
        const std::optional<std::string_view> strLine = parser.Next();
        if (!strLine) return bad("expected a record");
        ProbeRecord record;
        if (std::string strFault = ParseRecord(*strLine, shard, vRecordFields, record); !strFault.empty())
            return bad(strFault);
        // Pairs must strictly increase, so duplicates are refused as well. (3,10) followed by
        // (3,10) fails, while (3,12) followed by (4,0) passes.
        if (!vRecords.empty() &&
            std::pair(vRecords.back().iGene, vRecords.back().iStart) >= std::pair(record.iGene, record.iStart))
            return bad("the records are not in gene and start order");
        vRecords.push_back(record);
    }
    return {};
}

// The lines of window counts, one per target in gene order, each keeping as many windows as the
// target has records.
std::string ParseCountLines(ShardParser& parser, Shard& shard) {
    const auto bad = [&](const std::string& strWhat) { return Corrupt(parser.LineNumber(), strWhat); };
    // The header check ensures iEnd >= iFirst, so this count is never negative.
    const int nTargets = shard.targets.iEnd - shard.targets.iFirst;
    int nCounts = 0;
    const auto fields = parser.Line("counts", 1);
    if (!fields || !ReadInt((*fields)[0], nCounts, 0, INT32_MAX)) return bad("expected the window counts");
    const std::vector<ProbeRecord>& vRecords = shard.search.vProbes;
    std::size_t iRecord = 0;  // the first record of the target at hand: they come in gene order
    for (int i = 0; i < nCounts; ++i) {
        const std::optional<std::string_view> strLine = parser.Next();
        if (!strLine) return bad("expected the window counts of a gene");
        // Checked after the line is read, so the error names the extra line itself.
        if (i == nTargets) return bad("more lines of window counts than targets");
        GeneWindowCounts counts;
        if (std::string strFault =
                ParseCounts(*strLine, shard.targets.iFirst + i, shard.grouping.bCommonProbes, counts);
            !strFault.empty())
            return bad(strFault);
        int nRecords = 0;
        // Records are sorted by gene, and counts lines come in gene order, so each record is
        // counted toward its gene once, starting where the previous gene stopped.
        for (; iRecord < vRecords.size() && vRecords[iRecord].iGene == counts.iGene; ++iRecord) ++nRecords;
        // For example, gene 7 with a Kept count of 2 but 3 records is refused.
        if (counts[WindowStep::Kept] != nRecords)
            return bad("gene " + std::to_string(counts.iGene) + " keeps " + std::to_string(counts[WindowStep::Kept]) +
                       " windows but has " + std::to_string(nRecords) + " records");
        shard.search.vCounts.push_back(counts);
    }
    return {};
}

// Fills the shard from a body whose checksum held; the error names the line that is wrong.
std::string ParseBody(std::string_view strBody, Shard& shard) {
    ShardParser parser(strBody);
    if (std::string strError = ParseHeader(parser, shard); !strError.empty()) return strError;
    if (std::string strError = ParseRecords(parser, shard); !strError.empty()) return strError;
    if (std::string strError = ParseCountLines(parser, shard); !strError.empty()) return strError;
    // The body ends in a newline, so anything left over is a whole line that the counts did not
    // announce.
    if (!parser.AtEnd() && parser.Next()) return Corrupt(parser.LineNumber(), "more lines than counted");
    const int nTargets = shard.targets.iEnd - shard.targets.iFirst;
    // Fewer counts lines than targets; ShardCountsLine(shard, 0) - 1 is the "counts" line itself.
    if (const int nCounts = static_cast<int>(shard.search.vCounts.size()); nCounts != nTargets)
        return Corrupt(ShardCountsLine(shard, 0) - 1, std::to_string(nCounts) + " lines of window counts for " +
                                                          std::to_string(nTargets) + " targets");
    return {};
}

std::string ReadWholeFile(const std::string& strPath, std::string& strText) {
    std::ifstream in(strPath, std::ios::binary);
    // Reports the C library's text for errno when the file cannot be opened.
    if (!in) return std::strerror(errno);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(strPath, error);
    strText.clear();
    if (!error) strText.reserve(size);  // a text grown by doubling would be held twice on the way
    std::array<char, 1 << 16> buffer;
    // read returns false on the short final chunk, but gcount is still above 0 then, so the last
    // partial chunk is appended before the loop stops.
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0)
        strText.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    // bad separates a real read failure from reaching the end of the file.
    if (in.bad()) return "read error";
    return {};
}

}  // namespace

// Joins the literal with KESTREL_VERSION. ReadShardFile refuses a shard whose recorded program
// differs from this text.
std::string ShardProgram() { return "kestrel-design " KESTREL_VERSION; }

std::string ShardFileText(const Shard& shard) {
    std::string str = std::string(kMagic) + "\t" + std::to_string(kShardFormatVersion) + "\n";
    str += "program\t" + shard.strProgram + "\n";
    str += "genes-sha256\t" + shard.strGenesSha256 + "\n";
    // The genome and annotation lines are written together, and only when the genome digest is
    // set.
    if (!shard.strGenomeSha256.empty())
        str += "genome-sha256\t" + shard.strGenomeSha256 + "\nannotation-sha256\t" + shard.strAnnotationSha256 + "\n";
    for (const ParameterField& field : ParameterFields())
        str += std::string("parameter\t") + field.pszName + "\t" + ParameterValue(shard.params, field) + "\n";
    str += "shard\t" + std::to_string(shard.iShard) + "\t" + std::to_string(shard.nShards) + "\n";
    str += "targets\t" + std::to_string(shard.targets.iFirst) + "\t" + std::to_string(shard.targets.iEnd) + "\n";
    if (shard.grouping.source != GroupSource::None)
        str += std::string(kGroupsTag) + "\t" + kSourceNames[static_cast<int>(shard.grouping.source)] + "\t" +
               shard.grouping.strGroupsSha256 + "\n";
    if (shard.grouping.bBothStrands) str += std::string(kBothStrandsTag) + "\t1\n";
    if (shard.grouping.bCommonProbes) str += std::string(kCommonProbesTag) + "\t1\n";
    str += "records\t" + std::to_string(shard.search.vProbes.size()) + "\n";
    const std::vector<RecordField> vRecordFields = RecordFields(shard);
    for (const ProbeRecord& record : shard.search.vProbes) str += RecordLine(record, vRecordFields);
    str += "counts\t" + std::to_string(shard.search.vCounts.size()) + "\n";
    for (const GeneWindowCounts& counts : shard.search.vCounts) str += CountsLine(counts, shard.grouping.bCommonProbes);
    // The checksum covers everything up to and including the newline of the last counts line; the
    // reader recomputes it over the same span.
    return str + kEndTag + Sha256Hex(str) + "\n";
}

ShardRead ReadShardFile(const std::string& strPath) {
    // Every error is prefixed with the path and ": ". ShardRereader strips that prefix by its
    // length.
    const auto fail = [&](const std::string& strWhat) { return ShardRead{std::nullopt, {}, strPath + ": " + strWhat}; };
    std::string strText;
    if (std::string strError = ReadWholeFile(strPath, strText); !strError.empty())
        return fail("cannot read the shard file (" + strError + ")");
    const std::string strMagic = std::string(kMagic) + "\t";
    if (!strText.starts_with(strMagic)) return fail("not a Kestrel shard file");
    // If there is no newline, find returns npos and the whole text is taken as the format line.
    const std::string strFormat = strText.substr(0, strText.find('\n'));
    if (strFormat != strMagic + std::to_string(kShardFormatVersion))
        return fail("shard file format " + strFormat.substr(strMagic.size()) + ", but this program reads format " +
                    std::to_string(kShardFormatVersion));

    // The end line is the last line and holds the checksum of everything before it.
    const std::size_t iEndLine = strText.rfind(std::string("\n") + kEndTag);
    // The file must end in a newline, and some line must start with the end tag.
    if (iEndLine == std::string::npos || strText.back() != '\n') return fail("truncated (no end line)");
    // The body ends with the newline that precedes "end".
    const std::string_view strBody = std::string_view(strText).substr(0, iEndLine + 1);
    const std::string_view strChecksum =
        std::string_view(strText).substr(iEndLine + 1 + std::strlen(kEndTag), strText.size() - iEndLine - 6);
    // A newline inside means the last "end" line is not the file's last line, so the file is
    // treated as truncated.
    if (strChecksum.find('\n') != std::string_view::npos) return fail("truncated (no end line)");
    if (strChecksum != Sha256Hex(strBody)) return fail("corrupt (the checksum does not match the contents)");

    Shard shard;
    if (std::string strError = ParseBody(strBody, shard); !strError.empty()) return fail(strError);
    // Checked after the parse, so a file of another version is refused even when its body reads
    // cleanly.
    if (shard.strProgram != ShardProgram())
        return fail("written by " + shard.strProgram + ", but this is " + ShardProgram());
    // The checksum is returned so the merge's second pass can tell whether the file changed.
    return {std::move(shard), std::string(strChecksum), {}};
}

}  // namespace kestrel
