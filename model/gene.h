#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel {

// One input sequence, as read from the gene file.
struct Gene {
    std::string strName;
    std::vector<std::uint8_t> vSeq;  // nucleotide codes, file order

    bool operator==(const Gene&) const = default;
};

}  // namespace kestrel
