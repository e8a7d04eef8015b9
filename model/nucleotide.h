#pragma once
#include <cstdint>
#include <string>

namespace kestrel {

// One byte per base: A=0, T=1, G=2, C=3, anything else 4 (N).
enum : std::uint8_t { kBaseA = 0, kBaseT = 1, kBaseG = 2, kBaseC = 3, kBaseN = 4 };

inline constexpr char kCodeLetters[] = "ATGCN";

constexpr std::uint8_t EncodeBase(char c) {
    switch (c) {
        case 'A':
        case 'a': return kBaseA;
        case 'T':
        case 't': return kBaseT;
        case 'G':
        case 'g': return kBaseG;
        case 'C':
        case 'c': return kBaseC;
        default: return kBaseN;
    }
}

// Letters of a coded stretch through "ATGCN".
inline std::string DecodeBases(const std::uint8_t* pCodes, std::size_t n) {
    std::string str(n, 'N');
    for (std::size_t i = 0; i < n; ++i) str[i] = kCodeLetters[pCodes[i] < kBaseN ? pCodes[i] : int{kBaseN}];
    return str;
}

// Letters of the reverse complement of a coded stretch; N stays N.
inline std::string DecodeReverseComplement(const std::uint8_t* pCodes, std::size_t n) {
    std::string str(n, 'N');
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t by = pCodes[n - 1 - i];
        if (by < kBaseN) str[i] = kCodeLetters[by ^ 1];  // A<->T, G<->C
    }
    return str;
}

inline int GcCount(const std::uint8_t* pCodes, int n) {
    int nGc = 0;
    for (int i = 0; i < n; ++i) nGc += pCodes[i] == kBaseG || pCodes[i] == kBaseC;
    return nGc;
}

// G+C share of a window in whole percent, truncated: the report's GC% column.
inline int GcPercent(const std::uint8_t* pCodes, int n) { return GcCount(pCodes, n) * 100 / n; }

}  // namespace kestrel
