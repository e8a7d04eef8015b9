/*
 * Presents another stream's gzip data as plain bytes. underflow refills a 64 KiB input buffer when
 * zlib has used it up, inflates into a 64 KiB output buffer and makes that output the get area.
 * The end of a member resets zlib so that the next member continues the text. The first fault is
 * kept, and every later read returns end of file.
 */
#include "input/gunzip_buffer.h"

namespace kestrel {
namespace {

constexpr std::size_t kChunkBytes = std::size_t{1} << 16;
constexpr int kGzipWindowBits = 16 + MAX_WBITS;  // a gzip header and trailer, no raw or zlib data

}  // namespace

GunzipBuffer::GunzipBuffer(std::istream& in) : m_in(in), m_vIn(kChunkBytes), m_vOut(kChunkBytes) {
    if (inflateInit2(&m_zs, kGzipWindowBits) != Z_OK) m_strError = "cannot start gzip decompression";
}

GunzipBuffer::~GunzipBuffer() { inflateEnd(&m_zs); }

bool GunzipBuffer::FillInput() {
    m_in.read(m_vIn.data(), static_cast<std::streamsize>(m_vIn.size()));
    m_zs.next_in = reinterpret_cast<Bytef*>(m_vIn.data());
    m_zs.avail_in = static_cast<uInt>(m_in.gcount());
    return m_zs.avail_in > 0;
}

GunzipBuffer::int_type GunzipBuffer::Fail(const std::string& strError) {
    m_strError = strError;
    return traits_type::eof();
}

GunzipBuffer::int_type GunzipBuffer::underflow() {
    if (!m_strError.empty()) return traits_type::eof();
    for (;;) {
        if (m_zs.avail_in == 0 && !FillInput())
            return m_bInMember ? Fail("the gzip data ends early") : traits_type::eof();
        m_zs.next_out = reinterpret_cast<Bytef*>(m_vOut.data());
        m_zs.avail_out = static_cast<uInt>(m_vOut.size());
        m_bInMember = true;
        const int iResult = inflate(&m_zs, Z_NO_FLUSH);
        if (iResult == Z_STREAM_END) {
            m_bInMember = false;
            // Z_BUF_ERROR only means no progress without more input, so the loop refills. A round
            // that yields no bytes also loops.
            inflateReset(&m_zs);
        } else if (iResult != Z_OK && iResult != Z_BUF_ERROR) {
            return Fail(std::string("damaged gzip data: ") + (m_zs.msg ? m_zs.msg : "cannot decompress"));
        }
        const std::size_t nOut = m_vOut.size() - m_zs.avail_out;
        if (nOut > 0) {
            setg(m_vOut.data(), m_vOut.data(), m_vOut.data() + nOut);
            return traits_type::to_int_type(m_vOut[0]);
        }
    }
}

}  // namespace kestrel
