// Words from the user, escaped for messages.
#include "printable.h"

#include <cstdio>

namespace {
std::string printable(std::string_view text, std::size_t most) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::string out;
    std::size_t i = 0;
    for (std::size_t shown = 0; i < text.size() && shown < most; ++shown) {
        if (text.substr(i, kByteOrderMark.size()) == kByteOrderMark) {
            out += "<a byte-order mark>";
            i += kByteOrderMark.size();
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[i++]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (i < text.size()) out += "...";
    return out;
}
}  // namespace

std::string printable_token(std::string_view token) { return printable(token, 40); }

std::string printable_path(std::string_view path) { return printable(path, 1024); }
