#include "shards/sha256.h"

#include <bit>
#include <fstream>
#include <vector>

namespace kestrel {
namespace {

constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

}  // namespace

void Sha256::Compress(const std::uint8_t* pBlock) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t{pBlock[4 * i]} << 24 | std::uint32_t{pBlock[4 * i + 1]} << 16 |
               std::uint32_t{pBlock[4 * i + 2]} << 8 | pBlock[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    auto [a, b, c, d, e, f, g, h] = m_aState;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                                 kRoundConstants[i] + w[i];
        const std::uint32_t t2 =
            (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::uint32_t aAdd[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i) m_aState[i] += aAdd[i];
}

void Sha256::Update(std::string_view strBytes) {
    m_nTotal += strBytes.size();
    for (const char c : strBytes) {
        m_aBlock[m_nBlock++] = static_cast<std::uint8_t>(c);
        if (m_nBlock == m_aBlock.size()) {
            Compress(m_aBlock.data());
            m_nBlock = 0;
        }
    }
}

std::string Sha256::HexDigest() {
    const std::uint64_t nBits = m_nTotal * 8;
    Update(std::string_view("\x80", 1));
    while (m_nBlock != 56) Update(std::string_view("\0", 1));
    for (int i = 7; i >= 0; --i) {
        const char c = static_cast<char>(nBits >> (8 * i));
        Update(std::string_view(&c, 1));
    }
    std::string strHex;
    for (const std::uint32_t u : m_aState)
        for (int i = 28; i >= 0; i -= 4) strHex += "0123456789abcdef"[(u >> i) & 15];
    return strHex;
}

std::string Sha256Hex(std::string_view strBytes) {
    Sha256 sha;
    sha.Update(strBytes);
    return sha.HexDigest();
}

std::optional<std::string> Sha256OfFile(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    if (!in) return std::nullopt;
    Sha256 sha;
    std::vector<char> vBuffer(1 << 16);
    while (in.read(vBuffer.data(), static_cast<std::streamsize>(vBuffer.size())) || in.gcount() > 0)
        sha.Update(std::string_view(vBuffer.data(), static_cast<std::size_t>(in.gcount())));
    if (in.bad()) return std::nullopt;
    return sha.HexDigest();
}

}  // namespace kestrel
