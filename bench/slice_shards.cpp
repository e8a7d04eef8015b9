// Writes the N shard files of a gene set too large to search here, so that the merge of such a
// set can be measured: each share's targets are searched for real, but against a slice of the
// genes (the share and the genes after it, SLICE genes in all) instead of every gene. The records
// are those of that search, their genes and closest genes renumbered into the whole set; the
// shards carry the set's SHA-256, parameters and shares, so the merge checks and takes them as
// it would the shards of the whole search (which rejects more windows: it finds closer genes).
//
// Usage: slice_shards GENES OUTDIR N [SLICE (default 400)] [THREADS (default 2)]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "design/design_run.h"
#include "design/kestrel_doc.h"
#include "shards/sha256.h"
#include "shards/shard_file.h"

namespace {

using namespace kestrel;

class PrintedMessages : public IMessageSink {
public:
    void ShowMessage(const std::string& strText) override { std::fprintf(stderr, "%s\n", strText.c_str()); }
};

// The search of the share's targets against the slice [share.iFirst, share.iFirst + nSlice).
SearchResult SearchShareInSlice(const CKestrelDoc& doc, TargetRange share, int nSlice, int iThreads) {
    PrintedMessages messages;
    SilentObserver observer;
    CKestrelDoc slice(messages);
    slice.params = doc.params;
    const int iEnd = std::min(doc.GeneCount(), std::max(share.iEnd, share.iFirst + nSlice));
    slice.vGenes.assign(doc.vGenes.begin() + share.iFirst, doc.vGenes.begin() + iEnd);
    SearchResult search = *SearchTargets(slice, {0, share.iEnd - share.iFirst}, observer, iThreads);
    for (ProbeRecord& r : search.vProbes) {
        r.iGene += share.iFirst;
        if (r.iHitGene >= 0) r.iHitGene += share.iFirst;
    }
    for (GeneWindowCounts& counts : search.vCounts) counts.iGene += share.iFirst;
    return search;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s GENES OUTDIR N [SLICE] [THREADS]\n", argv[0]);
        return 2;
    }
    const std::string strGenes = argv[1], strOut = argv[2];
    const int n = std::atoi(argv[3]);
    const int nSlice = argc > 4 ? std::atoi(argv[4]) : 400;
    const int iThreads = argc > 5 ? std::atoi(argv[5]) : 2;
    PrintedMessages messages;
    CKestrelDoc doc(messages);
    const std::optional<std::string> strSha256 = Sha256OfFile(strGenes);
    if (!doc.OnOpenDocument(strGenes) || doc.GeneCount() == 0 || !strSha256) return 1;
    for (int k = 1; k <= n; ++k) {
        Shard shard;
        shard.strProgram = ShardProgram();
        shard.strGenesSha256 = *strSha256;
        shard.params = doc.params;
        shard.iShard = k;
        shard.nShards = n;
        shard.targets = ShareOfTargets(doc.vGenes, doc.params, k, n);
        shard.search = SearchShareInSlice(doc, shard.targets, nSlice, iThreads);
        const std::string strPath = strOut + "/part." + std::to_string(k) + ".shard";
        std::ofstream(strPath, std::ios::binary) << ShardFileText(shard);
        std::printf("%s: %zu records of %d targets\n", strPath.c_str(), shard.search.vProbes.size(),
                    shard.targets.iEnd - shard.targets.iFirst);
        std::fflush(stdout);
    }
    return 0;
}
