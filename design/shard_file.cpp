/*
 * Writes and reads shard files, each holding the search result of one share of the target genes,
 * and merges a full set of shards back into one search result. ShareOfTargets splits the targets
 * into n consecutive shares of about equal window work. ShardFileText writes tagged lines
 * (program, gene-file hash, parameters, share, records, window counts) and ends with a checksum
 * line over everything before it. ReadShardFile checks the format line, checksum and program
 * around ParseBody. MergeShards then checks each shard's gene hash, parameters, completeness,
 * targets and records against the genes before joining the shards in shard order.
 */
#include "design/shard_file.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <variant>

#include "design/sha256.h"
#include "engine/probe_search.h"

namespace kestrel {
namespace {

// The magic word, a tab and the format version form the first line; kEndTag begins the last line.
constexpr char kMagic[] = "kestrel-shard";
constexpr char kEndTag[] = "end\t";

using RecordMember = std::variant<std::int32_t ProbeRecord::*, double ProbeRecord::*, std::uint8_t ProbeRecord::*>;

// Every field of a record, in the order of a record line.
constexpr RecordMember kRecordFields[] = {&ProbeRecord::iGene,        &ProbeRecord::iStart,
                                          &ProbeRecord::iScreenScore, &ProbeRecord::iHitPos,
                                          &ProbeRecord::iHitGene,     &ProbeRecord::iMisMatch,
                                          &ProbeRecord::dFreeEnergy,  &ProbeRecord::iContigMatch,
                                          &ProbeRecord::iAvgDev,      &ProbeRecord::bSelected,
                                          &ProbeRecord::dTm,          &ProbeRecord::dCombinedScore,
                                          &ProbeRecord::dScore,       &ProbeRecord::iNeighbourDistance};

// Seventeen significant digits bring every double back exactly.
std::string Real(double d) {
    char sz[40];
    // A double printed with "%.17g" fits easily in 40 characters, sign and exponent included.
    std::snprintf(sz, sizeof sz, "%.17g", d);
    return sz;
}

std::vector<std::string_view> Fields(std::string_view strLine) {
    std::vector<std::string_view> vFields;
    // Splits at every tab: n tabs give n + 1 fields, and an empty line gives one empty field.
    for (std::size_t iTab; (iTab = strLine.find('\t')) != std::string_view::npos; strLine.remove_prefix(iTab + 1))
        vFields.push_back(strLine.substr(0, iTab));
    vFields.push_back(strLine);
    return vFields;
}

bool ParseWhole(std::string_view str, long long& ll) {
    // The field is copied because strtoll needs a terminated string. Empty text, trailing
    // characters or a value out of long long range (errno set) are refused.
    const std::string strCopy(str);
    char* pEnd = nullptr;
    errno = 0;
    ll = std::strtoll(strCopy.c_str(), &pEnd, 10);
    return !strCopy.empty() && *pEnd == '\0' && errno == 0;
}

template <class Int>
bool ParseInt(std::string_view str, Int& i, long long llMin, long long llMax) {
    long long ll = 0;
    if (!ParseWhole(str, ll) || ll < llMin || ll > llMax) return false;
    // The range is checked before the cast, so the narrowing to Int is exact.
    i = static_cast<Int>(ll);
    return true;
}

// Keeps int fields within the 32-bit range.
bool ParseInt(std::string_view str, int& i) { return ParseInt(str, i, INT32_MIN, INT32_MAX); }

bool ParseReal(std::string_view str, double& d) {
    const std::string strCopy(str);
    char* pEnd = nullptr;
    d = std::strtod(strCopy.c_str(), &pEnd);
    // The whole field must be consumed, so trailing text is refused.
    return !strCopy.empty() && *pEnd == '\0';
}

std::string RecordLine(const ProbeRecord& record) {
    std::string str;
    for (const RecordMember& member : kRecordFields) {
        if (!str.empty()) str += '\t';
        std::visit(
            [&](auto pMember) {
                // Doubles go through Real so they read back exactly. std::to_string promotes the
                // uint8_t flag to int, so it prints as digits, not a character.
                if constexpr (std::is_same_v<decltype(pMember), double ProbeRecord::*>)
                    str += Real(record.*pMember);
                else
                    str += std::to_string(record.*pMember);
            },
            member);
    }
    return str + "\n";
}

bool ParseRecord(std::string_view strLine, ProbeRecord& record) {
    const std::vector<std::string_view> vFields = Fields(strLine);
    // A record line must have exactly one field per entry of kRecordFields, 14 in all.
    if (vFields.size() != std::size(kRecordFields)) return false;
    for (std::size_t i = 0; i < vFields.size(); ++i) {
        const bool bOk = std::visit(
            [&](auto pMember) {
                using Member = decltype(pMember);
                // Each field is parsed into the member of its own type; the uint8_t flag accepts
                // only 0 or 1.
                if constexpr (std::is_same_v<Member, double ProbeRecord::*>)
                    return ParseReal(vFields[i], record.*pMember);
                else if constexpr (std::is_same_v<Member, std::uint8_t ProbeRecord::*>)
                    return ParseInt(vFields[i], record.*pMember, 0, 1);
                else
                    return ParseInt(vFields[i], record.*pMember);
            },
            kRecordFields[i]);
        if (!bOk) return false;
    }
    return true;
}

// A target's gene and the windows each step removed, in the order of the steps.
std::string CountsLine(const GeneWindowCounts& counts) {
    std::string str = std::to_string(counts.iGene);
    // The gene index, then one count per step, in the order of aCount.
    for (const int n : counts.aCount) str.append("\t").append(std::to_string(n));
    return str + "\n";
}

bool ParseCounts(std::string_view strLine, GeneWindowCounts& counts) {
    const std::vector<std::string_view> vFields = Fields(strLine);
    // The gene may be any int; every count must be non-negative.
    if (vFields.size() != counts.aCount.size() + 1 || !ParseInt(vFields[0], counts.iGene)) return false;
    for (std::size_t i = 0; i < counts.aCount.size(); ++i)
        if (!ParseInt(vFields[i + 1], counts.aCount[i], 0, INT32_MAX)) return false;
    return true;
}

}  // namespace

// Integer and bool parameters are printed as integers and doubles with 17 digits, so equal texts
// mean equal values.
std::string ParameterValue(const DesignParameters& params, const ParameterField& field) {
    return std::visit(
        [&](auto pMember) {
            if constexpr (std::is_same_v<decltype(pMember), double DesignParameters::*>)
                return Real(params.*pMember);
            else
                return std::to_string(static_cast<int>(params.*pMember));
        },
        field.member);
}

// Returns the first field, in ParameterFields order, whose text differs; returns nullptr when all
// are equal.
const ParameterField* FirstDifference(const DesignParameters& a, const DesignParameters& b) {
    for (const ParameterField& field : ParameterFields())
        if (ParameterValue(a, field) != ParameterValue(b, field)) return &field;
    return nullptr;
}

namespace {

bool ParseParameter(std::string_view strValue, const ParameterField& field, DesignParameters& params) {
    return std::visit(
        [&](auto pMember) {
            using Member = decltype(pMember);
            if constexpr (std::is_same_v<Member, double DesignParameters::*>) {
                return ParseReal(strValue, params.*pMember);
            } else if constexpr (std::is_same_v<Member, bool DesignParameters::*>) {
                // ParameterValue writes a bool as 0 or 1, and only those two values are read back.
                int i = 0;
                if (!ParseInt(strValue, i, 0, 1)) return false;
                params.*pMember = i != 0;
                return true;
            } else {
                return ParseInt(strValue, params.*pMember);
            }
        },
        field.member);
}

// The body of a shard file, its end line taken off, read line by line.
class ShardParser {
public:
    // m_iLine counts every line taken, so after a failed Line or Next it numbers the line that
    // failed.
    explicit ShardParser(std::string_view strBody) : m_strRest(strBody) {}

    // The fields of the next line when it starts with strTag and has nFields fields after it.
    std::optional<std::vector<std::string_view>> Line(std::string_view strTag, std::size_t nFields) {
        const std::optional<std::string_view> strLine = Next();
        if (!strLine) return std::nullopt;
        std::vector<std::string_view> vFields = Fields(*strLine);
        // The line must begin with the tag and have exactly nFields more fields; the tag is
        // dropped from the result.
        if (vFields.size() != nFields + 1 || vFields[0] != strTag) return std::nullopt;
        vFields.erase(vFields.begin());
        return vFields;
    }

    std::optional<std::string_view> Next() {
        ++m_iLine;
        const std::size_t iEnd = m_strRest.find('\n');
        // Text after the last newline is never returned as a line. The body always ends in a
        // newline, because ReadShardFile cuts it just after the newline before the end tag.
        if (iEnd == std::string_view::npos) return std::nullopt;
        const std::string_view strLine = m_strRest.substr(0, iEnd);
        m_strRest.remove_prefix(iEnd + 1);
        return strLine;
    }

    bool AtEnd() const { return m_strRest.empty(); }
    int LineNumber() const { return m_iLine; }

private:
    std::string_view m_strRest;
    int m_iLine = 0;
};

// Fills the shard from a body whose checksum held; the error names the line that does not parse.
std::string ParseBody(std::string_view strBody, Shard& shard) {
    ShardParser parser(strBody);
    const auto bad = [&](const std::string& strWhat) {
        return "corrupt (line " + std::to_string(parser.LineNumber()) + ": " + strWhat + ")";
    };
    // Consuming the format line keeps the line numbers in messages equal to the file's own line
    // numbers.
    parser.Next();  // the format line, read already
    auto fields = parser.Line("program", 1);
    if (!fields) return bad("expected the program");
    shard.strProgram = (*fields)[0];
    // A hex SHA-256 digest has 64 characters; only the length is checked here.
    if (!(fields = parser.Line("genes-sha256", 1)) || (*fields)[0].size() != 64) return bad("expected genes-sha256");
    shard.strGenesSha256 = (*fields)[0];
    // Parameters must appear one per line, named, in exactly the order of ParameterFields, which
    // is how ShardFileText writes them.
    for (const ParameterField& field : ParameterFields()) {
        fields = parser.Line("parameter", 2);
        if (!fields || (*fields)[0] != field.pszName || !ParseParameter((*fields)[1], field, shard.params))
            return bad(std::string("expected parameter ") + field.pszName);
    }
    fields = parser.Line("shard", 2);
    // Example: "shard 2 3" passes; "shard 0 3", "shard 4 3" or a total above kMaxShards fails.
    if (!fields || !ParseInt((*fields)[0], shard.iShard) || !ParseInt((*fields)[1], shard.nShards) ||
        shard.iShard < 1 || shard.iShard > shard.nShards || shard.nShards > kMaxShards)
        return bad("expected shard K N with 1 <= K <= N");
    fields = parser.Line("targets", 2);
    // Only the order of the bounds is checked here; MergeShards checks them against the genes.
    if (!fields || !ParseInt((*fields)[0], shard.targets.iFirst) || !ParseInt((*fields)[1], shard.targets.iEnd) ||
        shard.targets.iFirst < 0 || shard.targets.iEnd < shard.targets.iFirst)
        return bad("expected targets FIRST END");
    int nRecords = 0;
    fields = parser.Line("records", 1);
    if (!fields || !ParseInt((*fields)[0], nRecords) || nRecords < 0) return bad("expected the record count");
    // The vector is sized from the count first; a file with fewer record lines fails at the first
    // one missing.
    shard.search.vProbes.resize(nRecords);
    for (ProbeRecord& record : shard.search.vProbes) {
        const std::optional<std::string_view> strLine = parser.Next();
        if (!strLine || !ParseRecord(*strLine, record)) return bad("expected a record");
    }
    int nCounts = 0;
    fields = parser.Line("counts", 1);
    if (!fields || !ParseInt((*fields)[0], nCounts) || nCounts < 0) return bad("expected the window counts");
    shard.search.vCounts.resize(nCounts);
    for (GeneWindowCounts& counts : shard.search.vCounts) {
        const std::optional<std::string_view> strLine = parser.Next();
        if (!strLine || !ParseCounts(*strLine, counts)) return bad("expected the window counts of a gene");
    }
    // Any line left after the last count line makes the file corrupt; AtEnd holds when the body
    // ends exactly there.
    if (!parser.AtEnd() && parser.Next()) return bad("more lines than counted");
    return {};
}

std::string ReadWholeFile(const std::string& strPath, std::string& strText) {
    std::ifstream in(strPath, std::ios::binary);
    // errno from the failed open gives the system's reason.
    if (!in) return std::strerror(errno);
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return "read error";
    strText = std::move(out).str();
    return {};
}

// Messages show only the first 16 hex digits of a digest.
std::string Short(const std::string& strSha256) { return strSha256.substr(0, 16); }

// Why the record does not belong to the shard's targets and genes, or nothing.
std::string RecordFault(const ProbeRecord& record, const ProbeRecord* pPrevious, const Shard& shard,
                        const std::vector<Gene>& vGenes) {
    const int L = shard.params.iProbeLength;
    const int n = static_cast<int>(vGenes.size());
    // Checked first, so the gene index below lies within the targets, which MergeShards has
    // already matched to the genes.
    if (record.iGene < shard.targets.iFirst || record.iGene >= shard.targets.iEnd) return "its gene is not a target";
    // The probe window must fit in the gene: for a 100-base gene and L = 25, iStart must be
    // between 0 and 75.
    if (record.iStart < 0 || record.iStart > static_cast<int>(vGenes[record.iGene].vSeq.size()) - L)
        return "its start lies outside the gene";
    // Besides the gene indices, -1 is also accepted.
    if (record.iHitGene < -1 || record.iHitGene >= n) return "its closest gene is not one of the genes";
    // (gene, start) must strictly increase from record to record, which also rules out duplicate
    // windows.
    if (pPrevious && std::pair(pPrevious->iGene, pPrevious->iStart) >= std::pair(record.iGene, record.iStart))
        return "the records are not in gene and start order";
    return {};
}

// One count line per target, in gene order, each keeping as many windows as the target has records.
bool CountsFit(const Shard& shard) {
    const std::vector<GeneWindowCounts>& vCounts = shard.search.vCounts;
    // One count line per target.
    if (static_cast<int>(vCounts.size()) != shard.targets.iEnd - shard.targets.iFirst) return false;
    std::vector<int> vRecords(vCounts.size());
    // Safe to index because RecordFault has already confirmed that every record's gene is a
    // target.
    for (const ProbeRecord& record : shard.search.vProbes) ++vRecords[record.iGene - shard.targets.iFirst];
    for (std::size_t i = 0; i < vCounts.size(); ++i)
        if (vCounts[i].iGene != shard.targets.iFirst + static_cast<int>(i) ||
            vCounts[i][WindowStep::Kept] != vRecords[i])
            return false;
    return true;
}

}  // namespace

// k is 1-based. Shares are consecutive ranges of the targets from DesignTargets; an empty share
// comes back with iFirst equal to iEnd.
TargetRange ShareOfTargets(const std::vector<Gene>& vGenes, const DesignParameters& params, int k, int n) {
    const TargetRange all = DesignTargets(params, static_cast<int>(vGenes.size()));
    const int nTargets = all.iEnd - all.iFirst;
    std::vector<std::int64_t> vWork(nTargets);
    std::int64_t nTotal = 0;
    for (int i = 0; i < nTargets; ++i)
        nTotal += vWork[i] = CandidateWindowCount(static_cast<int>(vGenes[all.iFirst + i].vSeq.size()), params);
    // A gene goes to the share in which the middle of its work falls (by count when there is no work),
    // so the shares run in gene order and each holds about 1/n of the work.
    std::vector<int> vShareOf(nTargets);
    std::int64_t nBefore = 0;
    for (int i = 0; i < nTargets; ++i) {
        // Doubling keeps each gene's midpoint an integer. Example: work 10, 30, 20 (total 60) and
        // n = 2 give doubled midpoints 10, 50 and 100 out of 120, so shares 20/120 = 0, 100/120 =
        // 0 and 200/120 = 1.
        const std::int64_t nMiddle2 = nTotal > 0 ? 2 * nBefore + vWork[i] : 2 * i + 1;
        const std::int64_t nWhole2 = nTotal > 0 ? 2 * nTotal : 2 * std::int64_t{nTargets};
        // A last gene with no work has its midpoint exactly at the end and would get share n; the
        // min keeps it in the last share.
        vShareOf[i] = static_cast<int>(std::min<std::int64_t>(n - 1, n * nMiddle2 / nWhole2));
        nBefore += vWork[i];
    }
    // vShareOf never decreases, so the two lower bounds enclose exactly the genes of share k - 1
    // (0-based).
    const auto first = std::lower_bound(vShareOf.begin(), vShareOf.end(), k - 1);
    const auto end = std::lower_bound(vShareOf.begin(), vShareOf.end(), k);
    return {all.iFirst + static_cast<int>(first - vShareOf.begin()),
            all.iFirst + static_cast<int>(end - vShareOf.begin())};
}

// The version is joined in at compile time; ReadShardFile refuses any shard whose program text
// differs.
std::string ShardProgram() { return "kestrel-design " KESTREL_VERSION; }

std::string ShardFileText(const Shard& shard) {
    // The lines are written in the order ParseBody expects to read them.
    std::string str = std::string(kMagic) + "\t" + std::to_string(kShardFormatVersion) + "\n";
    str += "program\t" + shard.strProgram + "\n";
    str += "genes-sha256\t" + shard.strGenesSha256 + "\n";
    for (const ParameterField& field : ParameterFields())
        str += std::string("parameter\t") + field.pszName + "\t" + ParameterValue(shard.params, field) + "\n";
    str += "shard\t" + std::to_string(shard.iShard) + "\t" + std::to_string(shard.nShards) + "\n";
    str += "targets\t" + std::to_string(shard.targets.iFirst) + "\t" + std::to_string(shard.targets.iEnd) + "\n";
    str += "records\t" + std::to_string(shard.search.vProbes.size()) + "\n";
    for (const ProbeRecord& record : shard.search.vProbes) str += RecordLine(record);
    str += "counts\t" + std::to_string(shard.search.vCounts.size()) + "\n";
    for (const GeneWindowCounts& counts : shard.search.vCounts) str += CountsLine(counts);
    // The checksum covers every byte before the end line, format line included.
    return str + kEndTag + Sha256Hex(str) + "\n";
}

ShardRead ReadShardFile(const std::string& strPath) {
    const auto fail = [&](const std::string& strWhat) { return ShardRead{std::nullopt, strPath + ": " + strWhat}; };
    std::string strText;
    if (std::string strError = ReadWholeFile(strPath, strText); !strError.empty())
        return fail("cannot read the shard file (" + strError + ")");
    const std::string strMagic = std::string(kMagic) + "\t";
    if (!strText.starts_with(strMagic)) return fail("not a Kestrel shard file");
    // Without a newline, find returns npos and the whole text is taken as the format line.
    const std::string strFormat = strText.substr(0, strText.find('\n'));
    if (strFormat != strMagic + std::to_string(kShardFormatVersion))
        return fail("shard file format " + strFormat.substr(strMagic.size()) + ", but this program reads format " +
                    std::to_string(kShardFormatVersion));

    // The end line is the last line and holds the checksum of everything before it.
    const std::size_t iEndLine = strText.rfind(std::string("\n") + kEndTag);
    if (iEndLine == std::string::npos || strText.back() != '\n') return fail("truncated (no end line)");
    const std::string_view strBody = std::string_view(strText).substr(0, iEndLine + 1);
    // The length leaves out the newline before the tag, the four characters of kEndTag and the
    // final newline, six characters in all.
    const std::string_view strChecksum =
        std::string_view(strText).substr(iEndLine + 1 + std::strlen(kEndTag), strText.size() - iEndLine - 6);
    // A newline inside the checksum means the matched end line is not the last line.
    if (strChecksum.find('\n') != std::string_view::npos) return fail("truncated (no end line)");
    if (strChecksum != Sha256Hex(strBody)) return fail("corrupt (the checksum does not match the contents)");

    Shard shard;
    // The program check comes after parsing, because the program name is stored in the body.
    if (std::string strError = ParseBody(strBody, shard); !strError.empty()) return fail(strError);
    if (shard.strProgram != ShardProgram())
        return fail("written by " + shard.strProgram + ", but this is " + ShardProgram());
    return {std::move(shard), {}};
}

MergedShards MergeShards(const std::vector<std::string>& vPaths, const std::vector<Gene>& vGenes,
                         const std::string& strGenesSha256) {
    // A refusal carries no parameters and no search result.
    const auto refuse = [](std::string strError) { return MergedShards{std::nullopt, {}, std::move(strError)}; };
    std::vector<Shard> vShards;
    for (const std::string& strPath : vPaths) {
        ShardRead read = ReadShardFile(strPath);
        if (!read.shard) return refuse(read.strError);
        vShards.push_back(std::move(*read.shard));
    }
    // vPaths must not be empty, since front() is taken; every shard is compared against the first
    // one.
    const Shard& first = vShards.front();
    const std::string& strFirst = vPaths.front();
    std::map<int, std::size_t> byShard;  // k -> index of its file
    for (std::size_t i = 0; i < vShards.size(); ++i) {
        const Shard& shard = vShards[i];
        const std::string& strPath = vPaths[i];
        if (shard.strGenesSha256 != strGenesSha256)
            return refuse(strPath + ": made from another gene file (SHA-256 " + Short(shard.strGenesSha256) +
                          "..., the gene file given has " + Short(strGenesSha256) + "...)");
        if (const ParameterField* pField = FirstDifference(shard.params, first.params))
            return refuse(strPath + ": made with other design parameters than " + strFirst + " (" + pField->pszName +
                          " " + ParameterValue(shard.params, *pField) + ", there " +
                          ParameterValue(first.params, *pField) + ")");
        if (shard.nShards != first.nShards)
            return refuse(strPath + ": shard " + std::to_string(shard.iShard) + " of " + std::to_string(shard.nShards) +
                          ", but " + strFirst + " is one of " + std::to_string(first.nShards));
        // try_emplace keeps the first file given for a shard number, so a repeat is refused with
        // both paths named.
        if (const auto [it, bNew] = byShard.try_emplace(shard.iShard, i); !bNew)
            return refuse(strPath + ": shard " + std::to_string(shard.iShard) + "/" + std::to_string(shard.nShards) +
                          " is given twice (also as " + vPaths[it->second] + ")");
    }
    // Shard numbers were checked to lie in 1..N and repeats refused, so here each of the N numbers
    // must be present.
    for (int k = 1; k <= first.nShards; ++k)
        if (!byShard.contains(k))
            return refuse("shard " + std::to_string(k) + "/" + std::to_string(first.nShards) +
                          " is missing: no file given holds it");

    MergedShards merged{first.params, {}, {}};
    SearchResult& search = merged.search;
    // The map runs in increasing k, and the shares run in gene order, so records and counts are
    // appended in target order.
    for (const auto& [k, i] : byShard) {
        const Shard& shard = vShards[i];
        const TargetRange share = ShareOfTargets(vGenes, shard.params, k, shard.nShards);
        // The share is recomputed from the gene file and parameters, which must match what the
        // shard claims to cover.
        if (shard.targets != share)
            return refuse(vPaths[i] + ": corrupt (its targets are not share " + std::to_string(k) + " of the genes)");
        const std::vector<ProbeRecord>& vRecords = shard.search.vProbes;
        for (std::size_t r = 0; r < vRecords.size(); ++r) {
            const std::string strFault = RecordFault(vRecords[r], r > 0 ? &vRecords[r - 1] : nullptr, shard, vGenes);
            if (!strFault.empty())
                return refuse(vPaths[i] + ": corrupt (record " + std::to_string(r + 1) + ": " + strFault + ")");
        }
        // Called after every record has passed RecordFault, which CountsFit's indexing depends on.
        if (!CountsFit(shard))
            return refuse(vPaths[i] + ": corrupt (the window counts do not match its targets and records)");
        search.vProbes.insert(search.vProbes.end(), vRecords.begin(), vRecords.end());
        search.vCounts.insert(search.vCounts.end(), shard.search.vCounts.begin(), shard.search.vCounts.end());
    }
    return merged;
}

}  // namespace kestrel
