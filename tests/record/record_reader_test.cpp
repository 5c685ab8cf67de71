#include "record/record_reader.h"

#include <gtest/gtest.h>

#include "io/printable.h"
#include "support/program_run.h"

namespace {

// A record of deal 3267 as the game wrote it: refusals, passes and a win.
std::string aRecord() { return readFile(CLIMB_RECORDS "/deal_3267.rec"); }

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The record with line `number` (from 1) replaced; an empty line removes it.
std::string withLine(int number, const std::string& line, const std::string& record = aRecord()) {
    std::vector<std::string> lines = linesOf(record);
    if (line.empty()) {
        lines.erase(lines.begin() + number - 1);
    } else {
        lines[static_cast<std::size_t>(number - 1)] = line;
    }
    return joined(lines);
}

TEST(ReadRecord, ReadsBackWhatTheGameWroteAndWritesItTheSame) {
    const RecordRead read = readRecord(aRecord(), "deals.rec");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.deals.size(), 1U);
    const DealRecord& deal = read.deals[0];
    EXPECT_EQ(deal.deal, 3267U);
    EXPECT_EQ(deal.names[2], "Ann Lee");
    EXPECT_EQ(deal.person, 2);
    EXPECT_EQ(deal.end, RecordEnd::Landlord);
    EXPECT_EQ(deal.line, 2);
    // Written again, the record is the same text, after the first line.
    EXPECT_EQ(std::string(recordFirstLine) + "\n" + recordText(deal), aRecord());

    // Two deals, comments anywhere and blank lines between them.
    const std::string body = aRecord().substr(recordFirstLine.size() + 1);
    const RecordRead two = readRecord(aRecord() + "\n# a comment\n\n" + body, "deals.rec");
    ASSERT_EQ(two.error, "");
    ASSERT_EQ(two.deals.size(), 2U);
    EXPECT_EQ(two.deals[1].comments.front(), "a comment");
}

TEST(ReadRecord, NamesTheFirstLineItCannotAccept) {
    // Lines of the record: 8-10 the hands, 11 the extra cards, 12 Alice's lead
    // (8 8 7 7 7 7 4 4), 13 Bob's pass, 14-17 Ann's refusals, 18 her pass.
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases{
        {withLine(13, "played 1 9 9"), "deals.rec:13: Bob plays 9 9 without holding them"},
        {withLine(13, "played 1 K"), "deals.rec:13: Bob's K does not beat Alice's four of 7 with two pairs"},
        {withLine(13, "played 2 pass"), "deals.rec:13: it is Bob's turn, not Ann Lee's"},
        {withLine(12, "played 0 pass"), "deals.rec:12: Alice passes, but leads and must play"},
        {withLine(14, R"(refused 2 a\q)"), R"(deals.rec:14: a backslash that starts no escape (\\ or \xHH))"},
        {withLine(14, "refused 2"), "deals.rec:14: Ann Lee's refused line '' is a play the rules accept"},
        {withLine(5, "seat 0 Bob"), "deals.rec:5: a second landlord (seat 0)"},
        {withLine(9, "hand 1 JOKER 2 A K 10 10 9 8 6 6 6 5 5 4 4 3 3"),
         "deals.rec:10: a second JOKER is dealt: the deck holds 1"},
        {withLine(8, "hand 0 2 2 A K Q J J J 9 8 8 7 7 7 5 4 4"), "deals.rec:10: a fifth 2 is dealt: the deck holds 4"},
        {withLine(8, "hand 0 2 A K"), "deals.rec:8: seat 0 is dealt 3 cards, not 17"},
        {withLine(11, ""), "deals.rec:11: deal 3267 has no extra line before its first play"},
        {withLine(12, "playd 0 8 8 7 7 7 7 4 4"), "deals.rec:12: unknown line 'playd 0 8 8 7 7 7 7 4 4'"},
        {withLine(1, "climb-record 2"), "deals.rec:1: a record of version '2'; this program reads version 1"},
        {withLine(1, "deal 3267"), "deals.rec:1: not a record: its first line must be 'climb-record 1'"},
        {joined([] {
             std::vector<std::string> lines = linesOf(aRecord());
             lines.pop_back();
             return lines;
         }()),
         "deals.rec:60: the record ends before deal 3267 does"},
        {withLine(static_cast<int>(linesOf(aRecord()).size()), "end farmers"),
         "deals.rec:61: 'end farmers' does not follow from the play: Alice has played every card"},
        {aRecord() + "played 1 3\n", "deals.rec:62: 'played' after the end of deal 3267"},
        {"", "deals.rec:1: an empty file is no record: its first line must be 'climb-record 1'"},
        {std::string(recordFirstLine) + "\nhand 0 3\n", "deals.rec:2: 'hand' before the first deal line"},
        {std::string(recordFirstLine) + "\ndeal 42x\n", "deals.rec:2: '42x' is no deal number (0 to 4294967295)"},
    };
    for (const Case& c : cases) {
        const RecordRead read = readRecord(c.text, "deals.rec");
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.deals.empty()) << c.error;
    }
}

TEST(ReadRecord, NoiseIsRefusedAtItsFirstLineWhateverItHolds) {
    std::string noise(1 << 20, '\0');
    unsigned state = 12345;
    for (char& byte : noise) {
        state = state * 1103515245U + 12345U;
        byte = static_cast<char>(state >> 16);
    }
    EXPECT_EQ(readRecord(noise, "noise").error.substr(0, 8), "noise:1:");
    // After a good first line, the first line of noise is the one named.
    const RecordRead read = readRecord(std::string(recordFirstLine) + "\n" + noise, "noise");
    EXPECT_EQ(read.error.substr(0, 8), "noise:2:") << read.error;
    EXPECT_LT(read.error.size(), 200U);
}

TEST(EscapeText, KeepsUtf8AndMakesEveryOtherByteOfControlPrintable) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Ann Lee", "Ann Lee"},           {"Zoë 名前", "Zoë 名前"}, {"a\\b", "a\\\\b"},
        {"tab\there", "tab\\x09here"},    {"\x1b[2J", "\\x1B[2J"},  {"bad \xC3 byte", "bad \\xC3 byte"},
        {"c1 \xC2\x9B", "c1 \\xC2\\x9B"}, {"del\x7F", "del\\x7F"},
    };
    for (const auto& [plain, escaped] : cases) {
        EXPECT_EQ(escapeText(plain), escaped) << escaped;
        bool ok = false;
        EXPECT_EQ(unescapeText(escaped, ok), plain) << escaped;
        EXPECT_TRUE(ok) << escaped;
    }
    bool ok = true;
    unescapeText("a \\q", ok);
    EXPECT_FALSE(ok);
    unescapeText("cut \\x4", ok);
    EXPECT_FALSE(ok);
}

}  // namespace

// A deal of the arena with bidding: everyone passed, the cards were dealt
// again, and Bob (seat 0) bid highest. Lines 11-13 the passes, 14 the
// redeal, 15 Alice's 1, 16 Bob's 2, 17 Cy's pass, 18 the first play.
TEST(ReadRecord, BidsAreCheckedAsTheyAreRead) {
    const std::string record = readFile(CLIMB_RECORDS "/deal_100_bidding.rec");
    const RecordRead whole = readRecord(record, "bids.rec");
    ASSERT_EQ(whole.error, "");
    ASSERT_EQ(whole.deals.size(), 1U);
    EXPECT_EQ(whole.deals[0].bids.size(), 7U);
    EXPECT_EQ(std::string(recordFirstLine) + "\n" + recordText(whole.deals[0]), record);

    const auto with = [&record](int number, const std::string& line) { return withLine(number, line, record); };
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {with(16, "bid 1 2"), "bids.rec:16: it is Bob's bid, not Cy's"},
        {with(16, "bid 0 1"), "bids.rec:16: Bob's bid 1 is not above 1"},
        {with(16, "bid 0 4"), "bids.rec:16: '4' is no bid (1, 2, 3 or pass)"},
        {with(17, "bid 1 3"), "bids.rec:18: Cy bid highest, but seat 0 is the landlord"},
        {with(17, ""), "bids.rec:17: deal 100's bidding is not over before its first play"},
        {with(14, ""), "bids.rec:14: a bid after the bidding is over"},
        {with(13, "bid 2 1"), "bids.rec:14: a redeal before all three seats have passed"},
        {with(18, "bid 2 pass"), "bids.rec:18: a bid after the bidding is over"},
        {with(19, "bid 2 pass"), "bids.rec:19: 'bid' after the first play"},
        {with(15, "refused-bid 2 x"), "bids.rec:15: a refused bid for Alice, who is not the person at the keyboard"},
        {with(6, "seat 2 Alice\nyou 2"), ""},  // the person's seat alone changes nothing
    };
    for (const auto& c : cases) {
        const RecordRead bad = readRecord(c.text, "bids.rec");
        EXPECT_EQ(bad.error, c.error);
        EXPECT_EQ(bad.deals.empty(), !c.error.empty()) << c.error;
    }
    // The person's refused bids must be lines the rules refuse.
    const std::string person = with(6, "seat 2 Alice\nyou 2");
    const auto refusedBid = [&person](const std::string& text) {
        std::vector<std::string> lines = linesOf(person);
        lines.insert(lines.begin() + 15, "refused-bid 2 " + text);  // before Alice's 1 (line 16 now)
        return readRecord(joined(lines), "bids.rec").error;
    };
    EXPECT_EQ(refusedBid("x"), "");
    EXPECT_EQ(refusedBid("1 2"), "");
    EXPECT_EQ(refusedBid("2"), "bids.rec:16: Alice's refused bid '2' is a bid the rules allow");
}
