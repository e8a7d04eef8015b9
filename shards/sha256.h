#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// SHA-256 of a byte stream fed in pieces of any size.
class Sha256 {
public:
    void Update(std::string_view strBytes);
    // The digest as 64 lower-case hex digits; ends the stream.
    std::string HexDigest();

private:
    void Compress(const std::uint8_t* pBlock);

    std::array<std::uint32_t, 8> m_aState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<std::uint8_t, 64> m_aBlock{};
    std::size_t m_nBlock = 0;  // bytes waiting in m_aBlock
    std::uint64_t m_nTotal = 0;
};

std::string Sha256Hex(std::string_view strBytes);

// The SHA-256 of a file's bytes; nothing when the file cannot be read to its end.
std::optional<std::string> Sha256OfFile(const std::string& strPath);

}  // namespace kestrel
