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
