#include "model/design_parameters.h"

#include <algorithm>

namespace kestrel {

DerivedValues DeriveValues(const DesignParameters& params, int nGenes) {
    const int L = params.iProbeLength;
    DerivedValues derived;
    if (params.bAllSequences) {
        derived.iFirstGene = 0;
        derived.iEndGene = nGenes;
    } else {
        derived.iFirstGene = std::max(params.iSeqFrom - 1, 0);
        derived.iEndGene = std::min(params.iSeqTo, nGenes);
    }
    derived.dMinMismatches = (100.0 - params.dMaxSimilarity) * L * 0.01;
    derived.dMinProbeDistance = static_cast<double>(L - (L * params.iMaxProbeSimilarity) / 100);
    derived.iMaxSingleBaseCount = static_cast<int>(L * params.dMaxSingleBase);
    derived.iGcMaxCount = static_cast<int>(L * params.dGcMax);
    derived.iGcMinCount = static_cast<int>(L * params.dGcMin);
    return derived;
}

}  // namespace kestrel
