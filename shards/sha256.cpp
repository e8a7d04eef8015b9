/*
 * Hashes bytes with nettle's SHA-256 and renders the digest as lower-case hex; Sha256OfFile
 * streams a file through one context in 64 KiB chunks.
 */
#include "shards/sha256.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace kestrel {

void Sha256::Update(std::string_view strBytes) {
    sha256_update(&m_context, strBytes.size(), reinterpret_cast<const std::uint8_t*>(strBytes.data()));
}

std::string Sha256::HexDigest() {
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> aDigest{};
    sha256_digest(&m_context, aDigest.size(), aDigest.data());
    std::string strHex;
    for (const std::uint8_t by : aDigest) {
        // High nibble first, so byte 0x3c gives "3c".
        strHex += "0123456789abcdef"[by >> 4];
        strHex += "0123456789abcdef"[by & 15];
    }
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
    // A short last read fails but still counts its bytes, so the tail is hashed; the loop ends at
    // a read of zero bytes.
    while (in.read(vBuffer.data(), static_cast<std::streamsize>(vBuffer.size())) || in.gcount() > 0)
        sha.Update(std::string_view(vBuffer.data(), static_cast<std::size_t>(in.gcount())));
    // Reaching the end of the file sets only eof and fail; bad marks a real read error.
    if (in.bad()) return std::nullopt;
    return sha.HexDigest();
}

}  // namespace kestrel
