#pragma once
#include <nettle/sha2.h>

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// SHA-256 of a byte stream fed in pieces of any size (nettle's).
class Sha256 {
public:
    Sha256() { sha256_init(&m_context); }
    void Update(std::string_view strBytes);
    // The digest as 64 lower-case hex digits; ends the stream.
    std::string HexDigest();

private:
    sha256_ctx m_context;
};

std::string Sha256Hex(std::string_view strBytes);

// The SHA-256 of a file's bytes; nothing when the file cannot be read to its end.
std::optional<std::string> Sha256OfFile(const std::string& strPath);

}  // namespace kestrel
