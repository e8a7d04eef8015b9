#include "engine/internal/melting_temperature.h"

#include <cassert>
#include <cmath>

#include "model/nucleotide.h"

namespace kestrel {

namespace {

// Nearest-neighbour stacks, unified 1 M NaCl set; row = 5' base, column = 3' base, order ATGC.
constexpr double kStackDH[4][4] = {
    // kcal/mol
    {-7.9, -7.2, -7.8, -8.4},
    {-7.2, -7.9, -8.5, -8.2},
    {-8.2, -8.4, -8.0, -9.8},
    {-8.5, -7.8, -10.6, -8.0},
};
constexpr double kStackDS[4][4] = {
    // cal/(K mol)
    {-22.2, -20.4, -21.0, -22.4},
    {-21.3, -22.2, -22.7, -22.2},
    {-22.2, -22.4, -19.9, -24.4},
    {-22.7, -21.0, -27.2, -19.9},
};
// Terminal base terms, order ATGC, added once for each end.
constexpr double kEndDH[4] = {2.3, 2.3, 0.1, 0.1};
constexpr double kEndDS[4] = {4.1, 4.1, -2.8, -2.8};

constexpr double kGasConstant = 1.9872;          // cal/(K mol)
constexpr double kStrandConcentration = 2.5e-7;  // molar, a quarter of the total strand
constexpr double kKelvinZero = 273.15;

}  // namespace

double OligoTm(std::string_view letters) {
    assert(!letters.empty());
    double dH = 0.0;
    double dS = 0.0;
    for (std::size_t i = 0; i + 1 < letters.size(); ++i) {
        const std::uint8_t a = EncodeBase(letters[i]);
        const std::uint8_t b = EncodeBase(letters[i + 1]);
        if (a == kBaseN || b == kBaseN) continue;
        dH += kStackDH[a][b];
        dS += kStackDS[a][b];
    }
    for (const char c : {letters.front(), letters.back()}) {
        const std::uint8_t a = EncodeBase(c);
        if (a == kBaseN) continue;
        dH += kEndDH[a];
        dS += kEndDS[a];
    }
    return 1000.0 * dH / (dS + kGasConstant * std::log(kStrandConcentration)) - kKelvinZero;
}

double ProbeTm(const Gene& gene, int iStart, int iProbeLength) {
    assert(iStart >= 0 && iProbeLength >= 1 && static_cast<std::size_t>(iStart) + iProbeLength <= gene.vSeq.size());
    return OligoTm(DecodeBases(gene.vSeq.data() + iStart, static_cast<std::size_t>(iProbeLength)));
}

}  // namespace kestrel
