/*
 * Merges the shard files of one design in two passes. Pass one reads each file, checks it against
 * the genes, adds its records to TmMarks, and keeps only its header and window counts. It then
 * checks that all shards share the genome, annotation and gene digests, the grouping given, the
 * parameters and n, and that each k from 1 to n appears exactly once. Pass two is deferred:
 * MergedShards carries readNextTarget, a callback over a ShardRereader that reads the files again
 * in k order and hands out records target by target. The rereader refuses a file whose checksum
 * differs from the one pass one saw.
 */
#include "shards/shard_merge.h"

#include <cassert>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>

#include "engine/probe_selection.h"
#include "model/window_steps.h"
#include "settings/parameter_options.h"
#include "shards/shard_format.h"
#include "shards/shard_share.h"

namespace kestrel {
namespace {

// The first 16 hex characters, for messages.
std::string Short(const std::string& strSha256) { return strSha256.substr(0, 16); }

std::string Outside(const char* pszName, int iValue, int iMin, int iMax) {
    return std::string(pszName) + " " + std::to_string(iValue) + " is outside " + std::to_string(iMin) + ".." +
           std::to_string(iMax);
}

// Why the record does not fit the genes, or nothing; the reader checked the rest.
std::string RecordFault(const ProbeRecord& record, std::span<const Gene> vGenes, int L) {
    // The last start at which a whole probe still fits: a gene of 100 bases with L 25 allows
    // starts up to 75.
    const int iLastStart = static_cast<int>(vGenes[record.iGene].vSeq.size()) - L;
    if (record.iStart > iLastStart) return Outside("iStart", record.iStart, 0, iLastStart);
    const int nGenes = static_cast<int>(vGenes.size());
    // The reader already refused anything below -1, so only the upper bound, which needs the
    // genes, is checked here.
    if (record.iHitGene >= nGenes) return Outside("iHitGene", record.iHitGene, -1, nGenes - 1);
    return {};
}

// Why the shard does not fit the genes, or nothing.
std::string ShardFault(const Shard& shard, const MergeGenes& genes, int k) {
    const auto at = [](int iLine, const std::string& strWhat) {
        return "corrupt (line " + std::to_string(iLine) + ": " + strWhat + ")";
    };
    // The share is recomputed from the gene targets and the shard's own parameters and n, then
    // compared with what the shard records.
    const TargetRange share = ShareOfTargets(genes.Targets(), shard.params, k, shard.nShards);
    if (shard.targets != share) return "corrupt (its targets are not share " + std::to_string(k) + " of the genes)";
    const int L = shard.params.iProbeLength;
    const std::vector<ProbeRecord>& vRecords = shard.search.vProbes;
    for (std::size_t r = 0; r < vRecords.size(); ++r)
        if (std::string strFault = RecordFault(vRecords[r], genes.vGenes, L); !strFault.empty())
            return at(ShardRecordLine(shard, r), strFault);
    const std::vector<GeneWindowCounts>& vCounts = shard.search.vCounts;
    for (std::size_t i = 0; i < vCounts.size(); ++i) {
        // The number of windows the gene really has, from its length and L.
        const int nWindows = WindowCount(static_cast<int>(genes.vGenes[vCounts[i].iGene].vSeq.size()), L);
        if (vCounts[i].Windows() != nWindows)
            return at(ShardCountsLine(shard, i), "the window counts of gene " + std::to_string(vCounts[i].iGene) +
                                                     " add up to " + std::to_string(vCounts[i].Windows()) +
                                                     ", but it has " + std::to_string(nWindows) + " windows");
    }
    return {};
}

// What pass one keeps of a shard: its header and window counts, its checksum, and why it does not
// fit the genes (empty when it does), to be told in the order of the shards.
struct CheckedShard {
    // The records are swapped out, so only the header and counts stay.
    Shard header;  // without records
    std::string strChecksum;
    // Kept rather than refused at once, so that disagreements between shards are reported first
    // and faults come in k order.
    std::string strFault;
};

// The shard's marks go to marks; its records are dropped.
CheckedShard Checked(Shard shard, std::string strChecksum, const MergeGenes& genes, TmMarks& marks) {
    // Computed while the records are still present.
    std::string strFault = ShardFault(shard, genes, shard.iShard);
    // The marks need the records, so they are added before the records are dropped.
    marks.Add(shard.search.vProbes);
    // Swapping with an empty vector releases the storage, which clear would keep, so pass one
    // holds only headers and counts of all shards at once.
    std::vector<ProbeRecord>().swap(shard.search.vProbes);
    return {std::move(shard), std::move(strChecksum), std::move(strFault)};
}

struct ShardAgain {
    std::string strPath;
    // Compared with the checksum of the second read.
    std::string strChecksum;  // as pass one read it
};

// Pass two: the shards read again one at a time, in the order of their targets, and handed over
// target by target; a shard that is no longer the file pass one checked is refused.
class ShardRereader {
public:
    explicit ShardRereader(std::vector<ShardAgain> vShards) : m_vShards(std::move(vShards)) {}

    std::optional<std::string> Next(std::vector<ProbeRecord>& vRecords) {
        // A while loop, so a shard with no targets, and hence no counts lines, is passed over.
        while (!m_shard || m_iTarget == m_shard->search.vCounts.size()) {
            if (std::optional<std::string> error = ReadNextShard()) return error;
        }
        // The gene of the target comes from the counts. The records of that gene follow at
        // m_iRecord, because records come in gene order.
        const int iGene = m_shard->search.vCounts[m_iTarget++].iGene;
        const std::vector<ProbeRecord>& vAll = m_shard->search.vProbes;
        vRecords.clear();
        for (; m_iRecord < vAll.size() && vAll[m_iRecord].iGene == iGene; ++m_iRecord)
            vRecords.push_back(vAll[m_iRecord]);
        return std::nullopt;
    }

private:
    std::optional<std::string> ReadNextShard() {
        // Callers must not ask for more targets than the shards' counts hold.
        assert(m_iShard < m_vShards.size());
        const ShardAgain& again = m_vShards[m_iShard++];
        // The previous shard is released before the next is read, so at most one shard's records
        // are held.
        m_shard.reset();
        ShardRead read = ReadShardFile(again.strPath);
        if (!read.shard || read.strChecksum != again.strChecksum)
            return again.strPath + ": changed while the shards were merged (" +
                   (read.shard ? "its checksum is another" : read.strError.substr(again.strPath.size() + 2)) + ")";
        m_shard = std::move(read.shard);
        m_iTarget = 0;
        m_iRecord = 0;
        return std::nullopt;
    }

    std::vector<ShardAgain> m_vShards;
    // The next file to read.
    std::size_t m_iShard = 0;
    std::optional<Shard> m_shard;
    // The next target in the current shard's counts.
    std::size_t m_iTarget = 0;
    // The first record of the current shard not yet handed out.
    std::size_t m_iRecord = 0;
};

// The first option, as kestrel-design types it, whose value differs between the two parameter sets
// ("--probe-length 40, there 50"); the field's own name where no option tells them apart.
std::string DifferenceText(const DesignParameters& a, const DesignParameters& b) {
    // Goes through the options of both sets, so an option that only one set lists is still
    // compared.
    for (const DesignParameters* p : {&a, &b})
        for (const auto& option : ParameterOptions(*p)) {
            // Drops the leading "--" to get the name OptionValue looks up.
            const std::string_view strName = std::string_view(option.first).substr(2);
            const std::string strA = OptionValue(strName, a), strB = OptionValue(strName, b);
            if (strA != strB) return option.first + " " + strA + ", there " + strB;
        }
    // MergeShards calls this only after FirstDifference found a difference, so the pointer is not
    // null here.
    const ParameterField& field = *FirstDifference(a, b);
    return std::string(field.pszName) + " " + ParameterValue(a, field) + ", there " + ParameterValue(b, field);
}

}  // namespace

// Compares values as ParameterValue writes them, so doubles count as equal when their shortest
// texts match.
const ParameterField* FirstDifference(const DesignParameters& a, const DesignParameters& b) {
    for (const ParameterField& field : ParameterFields())
        if (ParameterValue(a, field) != ParameterValue(b, field)) return &field;
    return nullptr;
}

MergedShards MergeShards(const std::vector<std::string>& vPaths, const MergeGenes& genes,
                         const std::string& strGenesSha256, const ShardGrouping& grouping,
                         const std::string& strGenomeSha256, const std::string& strAnnotationSha256) {
    const auto refuse = [](std::string strError) { return MergedShards{std::nullopt, {}, std::move(strError)}; };
    std::vector<CheckedShard> vShards;
    TmMarks marks;
    // Pass one: the first file that does not read stops the merge with that file's error.
    for (const std::string& strPath : vPaths) {
        ShardRead read = ReadShardFile(strPath);
        if (!read.shard) return refuse(read.strError);
        vShards.push_back(Checked(std::move(*read.shard), std::move(read.strChecksum), genes, marks));
    }
    const Shard& first = vShards.front().header;
    const std::string& strFirst = vPaths.front();
    std::map<int, std::size_t> byShard;  // k -> index of its file
    for (std::size_t i = 0; i < vShards.size(); ++i) {
        const Shard& shard = vShards[i].header;
        const std::string& strPath = vPaths[i];
        // Both digests must equal the ones given; an empty digest matches only an empty one.
        for (const auto& [pszFile, strRecorded, strGiven] :
             {std::tuple{"genome", shard.strGenomeSha256, strGenomeSha256},
              std::tuple{"annotation", shard.strAnnotationSha256, strAnnotationSha256}})
            if (strRecorded != strGiven)
                return refuse(strPath + ": made from another " + pszFile + " (SHA-256 " +
                              (strRecorded.empty() ? std::string("none") : Short(strRecorded) + "...") + ", the " +
                              pszFile + " given has " +
                              (strGiven.empty() ? std::string("none") : Short(strGiven) + "...") + ")");
        if (shard.strGenesSha256 != strGenesSha256)
            return refuse(strPath + ": made from another gene file (SHA-256 " + Short(shard.strGenesSha256) +
                          "..., the gene file given has " + Short(strGenesSha256) + "...)");
        if (const std::string strDifference = GroupingDifference(shard.grouping, grouping); !strDifference.empty())
            return refuse(strPath + ": made with another grouping than the options give (" + strDifference + ")");
        // Each shard is compared with the first file, so the message names the first file and the
        // first option that differs.
        if (FirstDifference(shard.params, first.params))
            return refuse(strPath + ": made with other design parameters than " + strFirst + " (" +
                          DifferenceText(shard.params, first.params) + ")");
        if (shard.nShards != first.nShards)
            return refuse(strPath + ": shard " + std::to_string(shard.iShard) + " of " + std::to_string(shard.nShards) +
                          ", but " + strFirst + " is one of " + std::to_string(first.nShards));
        // try_emplace finds a k given twice and names the earlier file holding it.
        if (const auto [it, bNew] = byShard.try_emplace(shard.iShard, i); !bNew)
            return refuse(strPath + ": shard " + std::to_string(shard.iShard) + "/" + std::to_string(shard.nShards) +
                          " is given twice (also as " + vPaths[it->second] + ")");
    }
    // Every k is at most n by the reader's check, so with each k unique, this ensures 1..n are all
    // present.
    for (int k = 1; k <= first.nShards; ++k)
        if (!byShard.contains(k))
            return refuse("shard " + std::to_string(k) + "/" + std::to_string(first.nShards) +
                          " is missing: no file given holds it");

    MergedShards merged{first.params, {}, {}};
    std::vector<ShardAgain> vAgain;
    // The map runs in ascending k, so the counts, the fault reports and the reread order all
    // follow the order of the shares.
    for (const auto& [k, i] : byShard) {
        CheckedShard& shard = vShards[i];
        if (!shard.strFault.empty()) return refuse(vPaths[i] + ": " + shard.strFault);
        std::vector<GeneWindowCounts>& vCounts = merged.search.summary.vCounts;
        vCounts.insert(vCounts.end(), shard.header.search.vCounts.begin(), shard.header.search.vCounts.end());
        vAgain.push_back({vPaths[i], std::move(shard.strChecksum)});
    }
    merged.search.tmMarks = std::move(marks);
    // The reader is held in a shared_ptr, so every copy of the callback shares one reader and its
    // position.
    merged.search.readNextTarget = [reader = std::make_shared<ShardRereader>(std::move(vAgain))](
                                       std::vector<ProbeRecord>& vRecords) { return reader->Next(vRecords); };
    return merged;
}

}  // namespace kestrel
