#pragma once
#include <zlib.h>

#include <istream>
#include <streambuf>
#include <string>
#include <vector>

namespace kestrel {

// Reads the gzip data of another stream as plain bytes; members that follow each other are
// read as one text. Damaged or cut-off data ends the text early and sets Error().
class GunzipBuffer : public std::streambuf {
public:
    explicit GunzipBuffer(std::istream& in);
    ~GunzipBuffer() override;
    GunzipBuffer(const GunzipBuffer&) = delete;
    GunzipBuffer& operator=(const GunzipBuffer&) = delete;

    // Empty while the data is sound; else what is wrong with it.
    const std::string& Error() const { return m_strError; }

protected:
    int_type underflow() override;

private:
    bool FillInput();
    int_type Fail(const std::string& strError);

    std::istream& m_in;
    z_stream m_zs{};
    std::vector<char> m_vIn;
    std::vector<char> m_vOut;
    bool m_bInMember = false;  // a member has begun and not ended yet
    std::string m_strError;
};

}  // namespace kestrel
