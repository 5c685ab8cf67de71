/*
 * Checks, shows, stores and wraps UTF-8 text. characterLength is the one judge of well-formed
 * bytes: printable and escapeText step through text by its answer, and readCharacter puts the
 * bytes it has gathered to the same test. Where it answers 0, the two text functions consume a
 * single byte, so they always move forward and pick up again at the next valid character.
 * columnsOf counts characters without that check, and wrapText measures its lines with it.
 */
#include "io/printable.h"

#include <cstddef>

std::size_t characterLength(std::string_view text) {
    // Past the end this gives 0, which is no continuation byte, so a character cut short by the
    // end of the text fails the tests below. Empty text counts as length 1, so callers ask only
    // while bytes are left.
    const auto byte = [&text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0U; };
    const auto continues = [&byte](std::size_t i, unsigned lowest = 0x80U, unsigned highest = 0xBFU) {
        return byte(i) >= lowest && byte(i) <= highest;
    };
    const unsigned first = byte(0);
    if (first < 0x80U) {
        return 1;
    }
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (first >= 0xC2U && first <= 0xDFU) {
        return continues(1) ? 2 : 0;
    }
    if (first >= 0xE0U && first <= 0xEFU) {
        // No overlong forms (E0 80 to 9F) and no surrogates (ED A0 to BF).
        const unsigned lowest = first == 0xE0U ? 0xA0U : 0x80U;
        const unsigned highest = first == 0xEDU ? 0x9FU : 0xBFU;
        return continues(1, lowest, highest) && continues(2) ? 3 : 0;
    }
    if (first >= 0xF0U && first <= 0xF4U) {
        // F0 needs at least 90 next, or the form is overlong; F4 allows at most 8F, which ends the
        // range at U+10FFFF.
        const unsigned lowest = first == 0xF0U ? 0x90U : 0x80U;
        const unsigned highest = first == 0xF4U ? 0x8FU : 0xBFU;
        return continues(1, lowest, highest) && continues(2) && continues(3) ? 4 : 0;
    }
    return 0;
}

namespace {

// Whether a character, given by its bytes, is a C0 or C1 control or DEL.
bool isControl(std::string_view character) {
    const auto first = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) {
        return first < 0x20U || first == 0x7FU;
    }
    // The C1 controls U+0080 to U+009F are the bytes C2 80 to C2 9F.
    return first == 0xC2U && static_cast<unsigned char>(character[1]) < 0xA0U;
}

constexpr std::string_view hexDigits = "0123456789ABCDEF";

// A hexadecimal digit of either case.
int hexValue(char c) {
    const std::size_t at = hexDigits.find(c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string printable(std::string_view text, bool cut, int longest) {
    std::string shown;
    int characters = 0;
    std::size_t at = 0;
    while (at < text.size() && characters < longest) {
        const std::size_t length = characterLength(text.substr(at));
        const std::string_view character = text.substr(at, length == 0 ? 1 : length);
        shown += length == 0 || isControl(character) ? std::string_view("?") : character;
        at += character.size();
        ++characters;
    }
    // Bytes left over mean the loop stopped at `longest`: 40 letters with a limit of 32 give 32
    // and the ellipsis.
    return at < text.size() || cut ? shown + "\u2026" : shown;
}

std::string escapeText(std::string_view text) {
    std::string escaped;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\\') {
            escaped += "\\\\";
            ++at;
        } else if (byte >= 0x20U && byte < 0x7FU) {
            escaped += static_cast<char>(byte);
            ++at;
        } else if (const std::size_t length = byte >= 0x80U ? characterLength(text.substr(at)) : 0;
                   length > 0 && !isControl(text.substr(at, length))) {
            escaped.append(text.substr(at, length));
            at += length;
        } else {
            // Escapes one byte at a time. The control C2 85 becomes \xC2, then 85, which begins no
            // character by itself, becomes \x85.
            escaped += "\\x";
            escaped += hexDigits[byte >> 4U];
            escaped += hexDigits[byte & 0xFU];
            ++at;
        }
    }
    return escaped;
}

std::string unescapeText(std::string_view text, bool& ok) {
    ok = true;
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\') {
            plain += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '\\') {
            plain += '\\';
            ++at;
        } else if (at + 3 < text.size() && text[at + 1] == 'x' && hexValue(text[at + 2]) >= 0 &&
                   hexValue(text[at + 3]) >= 0) {
            plain += static_cast<char>(hexValue(text[at + 2]) * 16 + hexValue(text[at + 3]));
            // With the loop's own step this passes the four characters of the escape; \x41 gives 4
            // * 16 + 1 = 65, the letter A.
            at += 3;
        } else {
            ok = false;
            return {};
        }
    }
    return plain;
}

char32_t readCharacter(unsigned char first, const std::function<int()>& more, int& held) {
    held = -1;
    if (first < 0x80U) {
        return first;
    }
    // Length 0 marks a byte that can begin no character; the loop below is then skipped and
    // nothing is asked of `more`.
    const std::size_t length = first >= 0xC2U && first <= 0xDFU   ? 2
                               : first >= 0xE0U && first <= 0xEFU ? 3
                               : first >= 0xF0U && first <= 0xF4U ? 4
                                                                  : 0;
    std::string bytes(1, static_cast<char>(first));
    while (bytes.size() < length) {
        const int next = more();
        if (next < 0) {
            return replacementCharacter;
        }
        // A value above 0xFF is no byte at all, so it too is handed back in `held` instead of
        // being narrowed into the character.
        if (next > 0xFF || (static_cast<unsigned>(next) & 0xC0U) != 0x80U) {
            held = next;
            return replacementCharacter;
        }
        bytes += static_cast<char>(next);
    }
    // The loop checks only that bytes continue; E0 80 80 gets this far and is refused here as
    // overlong.
    if (length == 0 || characterLength(bytes) != length) {
        return replacementCharacter;
    }
    // The bits of the first byte below its length marker, then six of each other byte.
    char32_t code = first & (0x7FU >> length);
    for (std::size_t k = 1; k < length; ++k) {
        // For E2 82 AC the code goes from 2 to 0x82 to 0x20AC.
        code = (code << 6U) | (static_cast<unsigned char>(bytes[k]) & 0x3FU);
    }
    return code;
}

// The size of the code point picks the byte count: U+00E9 is below 0x800 and becomes C3 A9. Values
// are not checked, so the caller must pass a valid code point.
void appendCharacter(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int columnsOf(std::string_view text) {
    int count = 0;
    for (const char byte : text) {
        // Every byte but the continuation bytes of UTF-8 starts a character.
        count += (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U ? 1 : 0;
    }
    return count;
}

std::vector<std::string> wrapText(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    // The equal case lets empty text give one empty line and keeps a blank at the very end as an
    // empty last word.
    while (at <= text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(at, end - at);
        // At width 10, "hello big world" breaks before "world", as 9 + 1 + 5 is 15. The test for
        // an empty line keeps a long first word from pushing out an empty line before it.
        if (!line.empty() && columnsOf(line) + 1 + columnsOf(word) > width) {
            lines.push_back(line);
            line = "  " + word;  // what carries on is set in
        } else {
            line += (line.empty() ? "" : " ") + word;
        }
        at = end + 1;
    }
    lines.push_back(line);
    return lines;
}
