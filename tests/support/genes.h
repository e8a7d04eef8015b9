#pragma once
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/gene.h"
#include "model/nucleotide.h"

namespace kestrel::testing {

inline Gene MakeGene(std::string_view letters, std::string strName = "g") {
    Gene gene;
    gene.strName = std::move(strName);
    for (char c : letters) gene.vSeq.push_back(EncodeBase(c));
    return gene;
}

inline std::vector<Gene> MakeGenes(const std::vector<std::string>& vLetters) {
    std::vector<Gene> vGenes;
    for (const std::string& str : vLetters)
        vGenes.push_back(MakeGene(str, std::string("g").append(std::to_string(vGenes.size()))));
    return vGenes;
}

inline std::string RandomBases(std::mt19937& rng, std::size_t n, std::string_view alphabet = "ACGT") {
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string str(n, 'A');
    for (char& c : str) c = alphabet[pick(rng)];
    return str;
}

}  // namespace kestrel::testing
