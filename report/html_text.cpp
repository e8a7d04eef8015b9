/*
 * Escapes input text for HTML and for JSON placed inside a script element. Both go through
 * Transcode, which walks the text one well-formed UTF-8 character at a time and writes U+FFFD for
 * each byte that starts no valid sequence. Each escape callback sees one whole character and
 * returns its replacement text, or null to copy it unchanged.
 */
#include "report/html_text.h"

#include <cstdint>

namespace kestrel {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at str[i] (1 to 4), or 0 when there is none.
std::size_t Utf8Length(std::string_view str, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(str[k]); };
    const std::uint8_t c = byte(i);
    if (c < 0x80) return 1;
    const std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // A sequence cut off by the end of the text counts as malformed.
    if (n == 0 || i + n > str.size()) return 0;
    // The mask keeps the lead byte's payload bits: 0x1F for n 2, 0x0F for 3, 0x07 for 4.
    std::uint32_t u = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        u = (u << 6) | (byte(i + k) & 0x3F);
    }
    // Two-byte overlongs are already excluded by the lead-byte range C2 to DF; this catches the
    // three- and four-byte ones.
    const bool bOverlong = (n == 3 && u < 0x800) || (n == 4 && u < 0x10000);
    const bool bSurrogate = u >= 0xD800 && u <= 0xDFFF;
    return bOverlong || bSurrogate || u > 0x10FFFF ? 0 : n;
}

// Walks str by characters; escape(character) gives its replacement text, or nothing to keep it.
template <class Escape>
std::string Transcode(std::string_view str, Escape escape) {
    std::string out;
    out.reserve(str.size() + 2);
    for (std::size_t i = 0; i < str.size();) {
        const std::size_t n = Utf8Length(str, i);
        if (n == 0) {
            out += kReplacement;
            // Only one byte is skipped, so the next byte is retried as a lead: "\xE2\x82A" gives
            // two U+FFFD and then "A".
            ++i;
            continue;
        }
        const std::string_view strChar = str.substr(i, n);
        if (const char* pszEscaped = escape(strChar))
            out += pszEscaped;
        else
            out += strChar;
        i += n;
    }
    return out;
}

}  // namespace

std::string HtmlEscaped(std::string_view str) {
    return Transcode(str, [](std::string_view strChar) -> const char* {
        // Only the first byte is tested; a multibyte lead is at least 0xC2, so such characters
        // reach the default case and are kept.
        switch (strChar[0]) {
            case '&': return "&amp;";
            case '<': return "&lt;";
            case '>': return "&gt;";
            case '"': return "&quot;";
            case '\'': return "&#39;";
            case '\t':
            case '\n':
            case '\r': return nullptr;
            default:
                return static_cast<unsigned char>(strChar[0]) < 0x20 || strChar[0] == 0x7F ? kReplacement : nullptr;
        }
    });
}

std::string JsonString(std::string_view str) {
    static const std::string_view kLineSeparator = "\xE2\x80\xA8", kParagraphSeparator = "\xE2\x80\xA9";
    // The returned pointer points into strControl; Transcode copies it before the next call reuses
    // the buffer.
    std::string strControl;
    const std::string strEscaped = Transcode(str, [&](std::string_view strChar) -> const char* {
        switch (strChar[0]) {
            case '"': return "\\\"";
            case '\\': return "\\\\";
            case '<': return "\\u003c";
            case '>': return "\\u003e";
            case '&': return "\\u0026";
            default: break;
        }
        if (strChar == kLineSeparator) return "\\u2028";
        if (strChar == kParagraphSeparator) return "\\u2029";
        if (static_cast<unsigned char>(strChar[0]) >= 0x20) return nullptr;
        static const char kHex[] = "0123456789abcdef";
        strControl = std::string("\\u00") + kHex[strChar[0] >> 4] + kHex[strChar[0] & 15];
        return strControl.c_str();
    });
    return "\"" + strEscaped + "\"";
}

}  // namespace kestrel
