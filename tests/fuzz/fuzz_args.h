#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Fuzz bytes as command-line arguments: NUL bytes separate them.
inline std::vector<std::string> SplitArguments(const std::uint8_t* pData, std::size_t nSize) {
    std::vector<std::string> vArgs(1);
    for (std::size_t i = 0; i < nSize; ++i) {
        if (pData[i] == 0)
            vArgs.emplace_back();
        else
            vArgs.back() += static_cast<char>(pData[i]);
    }
    return vArgs;
}
