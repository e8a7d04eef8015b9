#pragma once
#include <zlib.h>

#include <string>

namespace kestrel::testing {

// The text as one gzip member, as `gzip` writes it; empty if zlib fails.
inline std::string Gzip(const std::string& strText) {
    z_stream zs{};
    if (deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string strOut(deflateBound(&zs, static_cast<uLong>(strText.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(strText.data()));
    zs.avail_in = static_cast<uInt>(strText.size());
    zs.next_out = reinterpret_cast<Bytef*>(strOut.data());
    zs.avail_out = static_cast<uInt>(strOut.size());
    const bool bDone = deflate(&zs, Z_FINISH) == Z_STREAM_END;
    strOut.resize(bDone ? zs.total_out : 0);
    deflateEnd(&zs);
    return strOut;
}

}  // namespace kestrel::testing
