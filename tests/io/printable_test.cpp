// Text from outside shown on a terminal: controls and malformed UTF-8 made
// harmless, long text cut by characters.
#include "io/printable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

TEST(Printable, ShowsTextWithoutAnythingThatDrivesATerminal) {
    const std::pair<std::string, std::string> cases[] = {
        {"jokr", "jokr"},
        {"\x1b[31m", "?[31m"},  // C0: escape
        {"a\x7f", "a?"},        // DEL
        {"\xc2\x9b"
         "31m",
         "?31m"},                    // C1: the one-character escape
        {"\xc2\x85", "?"},           // C1: next line
        {"\xc2\xa0x", "\xc2\xa0x"},  // the first character past C1 stays
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        {"\xe2\x82\xac", "\xe2\x82\xac"},  // three bytes
        {"\xf0\x9f\x82\xa1", "\xf0\x9f\x82\xa1"},
        {"\xc3", "?"},                 // cut short
        {"\xc0\xaf", "??"},            // overlong
        {"\xed\xa0\x80", "???"},       // a surrogate
        {"\xf4\x90\x80\x80", "????"},  // past U+10FFFF
        {"\xff\xfe", "??"},
        {"9,9,9,3", "9,9,9,3"},
        {std::string(32, 'x'), std::string(32, 'x')},
        {std::string(33, 'x'), std::string(32, 'x') + "\u2026"},
        {std::string(40, '\x1b'), std::string(32, '?') + "\u2026"},
        {[] {
             std::string many;
             for (int i = 0; i < 33; ++i) {
                 many += "\xc3\xa9";
             }
             return many;
         }(),
         [] {
             std::string shown;
             for (int i = 0; i < 32; ++i) {
                 shown += "\xc3\xa9";
             }
             return shown + "\u2026";
         }()},  // cut by characters, not bytes
    };
    for (const auto& [typed, shown] : cases) {
        EXPECT_EQ(printable(typed), shown) << typed;
    }
}

TEST(Printable, CutsAtTheLengthAsked) {
    EXPECT_EQ(printable(std::string(80, '7'), false, 80), std::string(80, '7'));
    EXPECT_EQ(printable(std::string(81, '7'), false, 80), std::string(80, '7') + "\u2026");
    EXPECT_EQ(printable(std::string("3\0"
                                    "3",
                                    3)),
              "3?3");
}

TEST(ReadCharacter, PutsACharacterTogetherFromItsBytesAndNeverWaitsForOneThatIsNotComing) {
    struct Case {
        std::string bytes;  // the first, then what `more` gives, then nothing
        char32_t character;
        int held;
        std::size_t taken;  // bytes read, the first among them
    };
    const Case cases[] = {
        {"A", U'A', -1, 1},
        {"\xc3\xa9", U'\u00e9', -1, 2},
        {"\xc3\x85Q", U'\u00c5', -1, 2},
        {"\xe2\x80\xa6", U'\u2026', -1, 3},
        {"\xf0\x9f\x82\xa1", U'\U0001F0A1', -1, 4},
        // A byte of another encoding (Latin-1 e acute), then Enter: Enter is kept.
        {"\xe9\r", replacementCharacter, '\r', 2},
        {"\xc3", replacementCharacter, -1, 1},  // cut short: no byte comes
        {"\x80", replacementCharacter, -1, 1},  // a continuation alone
        {"\xc0\x80", replacementCharacter, -1, 1},
        {"\xff", replacementCharacter, -1, 1},
        {"\xe0\x80\x80", replacementCharacter, -1, 3},  // overlong
        {"\xed\xa0\x80", replacementCharacter, -1, 3},  // a surrogate
    };
    for (const Case& c : cases) {
        std::size_t at = 1;
        const auto more = [&c, &at] { return at < c.bytes.size() ? static_cast<unsigned char>(c.bytes[at++]) : -1; };
        int held = 0;
        EXPECT_EQ(readCharacter(static_cast<unsigned char>(c.bytes[0]), more, held), c.character) << c.bytes;
        EXPECT_EQ(held, c.held) << c.bytes;
        EXPECT_EQ(at, c.taken) << c.bytes;
        if (c.character != replacementCharacter) {
            std::string again;
            appendCharacter(again, c.character);
            EXPECT_EQ(again, c.bytes.substr(0, c.taken));
        }
    }
}
