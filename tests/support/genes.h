#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/gene.h"
#include "model/nucleotide.h"

namespace kestrel::testing {

inline std::vector<std::uint8_t> Encode(std::string_view letters) {
    std::vector<std::uint8_t> vCodes;
    for (char c : letters) vCodes.push_back(EncodeBase(c));
    return vCodes;
}

inline Gene MakeGene(std::string_view letters, std::string strName = "g") {
    Gene gene;
    gene.strName = std::move(strName);
    gene.vSeq = Encode(letters);
    return gene;
}

inline std::vector<Gene> MakeGenes(const std::vector<std::string>& vLetters) {
    std::vector<Gene> vGenes;
    for (const std::string& str : vLetters)
        vGenes.push_back(MakeGene(str, std::string("g").append(std::to_string(vGenes.size()))));
    return vGenes;
}

// The reverse complement of a gene, spelled out letter by letter; N stays N.
inline Gene ReverseComplement(const Gene& gene) {
    std::string str;
    for (auto it = gene.vSeq.rbegin(); it != gene.vSeq.rend(); ++it) {
        const char c = kCodeLetters[*it];
        str += c == 'A' ? 'T' : c == 'T' ? 'A' : c == 'G' ? 'C' : c == 'C' ? 'G' : 'N';
    }
    return MakeGene(str, gene.strName);
}

// n letters drawn from the alphabet. mt19937's numbers, unlike the standard distributions, are the
// same with every standard library, so a seed gives the same genes on every machine.
inline std::string RandomBases(std::mt19937& rng, std::size_t n, std::string_view alphabet = "ACGT") {
    std::string str(n, 'A');
    for (char& c : str) c = alphabet[rng() % alphabet.size()];
    return str;
}

// nGenes letters cut from one random pool of nPool bases, gene g from base 40 g on with
// iLength + 10 g bases, with scattered substitutions: some windows are close to other genes, some
// share long stretches, most are free.
inline std::vector<std::string> PooledGenes(std::mt19937& rng, std::size_t nPool, int nGenes, int iLength) {
    const std::string strPool = RandomBases(rng, nPool);
    std::vector<std::string> vLetters;
    for (int g = 0; g < nGenes; ++g) {
        std::string str = strPool.substr(40 * g, iLength + 10 * g);
        for (std::size_t i = g; i < str.size(); i += 9 + g) str[i] = str[i] == 'T' ? 'G' : 'T';
        vLetters.push_back(str);
    }
    return vLetters;
}

}  // namespace kestrel::testing
