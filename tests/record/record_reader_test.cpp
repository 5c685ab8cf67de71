#include "record/record_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// What follows the first line of a record: its deals.
std::string body(const std::string& record) { return record.substr(recordFirstLine.size() + 1); }

std::string bidding() { return readFile(CLIMB_RECORDS "/deal_100_bidding.rec"); }

// Three deals, 3267, 100 and 3267 again.
std::string threeDeals() { return aRecord() + body(bidding()) + body(aRecord()); }

TEST(ReadRecord, ADealThatCannotBeReadCostsNoOther) {
    const std::string three = threeDeals();
    const int second = static_cast<int>(linesOf(aRecord()).size()) + 1;  // deal 100's line
    const auto secondWith = [&](int offset, const std::string& line) { return withLine(second + offset, line, three); };
    const std::string longLine = "played 1 " + std::string(10 << 20, '3');
    struct Case {
        std::string text;
        std::string error;
        std::vector<std::uint32_t> deals;
    };
    const std::vector<Case> cases{
        {secondWith(16, "played 0 JOKER"), "deals.rec:78: Bob plays JOKER without holding them", {3267, 3267}},
        {withLine(second - 1, "end landlord\nplayed 1 3", three),
         "deals.rec:62: 'played' after the end of deal 3267",
         {3267, 100, 3267}},
        {withLine(second - 1, "", three), "deals.rec:61: deal 100 begins before deal 3267 has ended", {100, 3267}},
        {secondWith(16, longLine),
         "deals.rec:78: a line longer than 8192 bytes: '" + longLine.substr(0, 80) + "…'",
         {3267, 3267}},
        {three + "deal 9\nseat 0 A\n",
         "deals.rec:" + std::to_string(linesOf(three).size() + 2) + ": the record ends before deal 9 does",
         {3267, 100, 3267}},
    };
    for (const Case& c : cases) {
        const RecordRead read = readRecord(c.text, "deals.rec");
        std::vector<std::uint32_t> numbers;
        for (const DealRecord& deal : read.deals) {
            numbers.push_back(deal.deal);
        }
        EXPECT_EQ(numbers, c.deals) << c.error;
        ASSERT_EQ(read.errors.size(), 1U) << c.error;
        EXPECT_EQ(read.error, c.error);
        EXPECT_LE(read.error.size(), 160U);
    }
    // Read from a descriptor, deal by deal, and a read error ends it there.
    TextLineSource lines(three, three.size() - 10);
    RecordReader reader(lines, "deals.rec");
    std::vector<std::string> got;
    for (DealRead read; reader.next(read);) {
        got.push_back(read.error.empty() ? std::to_string(read.deal.deal) : read.error);
    }
    const std::vector<std::string> expected{
        "3267", "100", "deals.rec:" + std::to_string(linesOf(three).size()) + ": cannot read: Input/output error"};
    EXPECT_EQ(got, expected);
}

// What the person typed is read as the game reads a typed line, so that a
// replay types what the record says.
TEST(ReadRecord, TypedLinesAreSplitAsTheGameSplitsThem) {
    // Alice is the person in the bidding deal; Ann leads at line 31 of the other.
    const std::string person = withLine(6, "seat 2 Alice\nyou 2", bidding());
    const auto refusedBid = [&person](const std::string& text) {
        std::vector<std::string> lines = linesOf(person);
        lines.insert(lines.begin() + 15, "refused-bid 2 " + text);
        return readRecord(joined(lines), "bids.rec");
    };
    struct Case {
        RecordRead read;
        std::string error;
    };
    const std::vector<Case> cases{
        {refusedBid(R"(\x0B1)"), "bids.rec:16: Alice's refused bid '1' is a bid the rules allow"},
        {refusedBid(R"(\x0c)"), "bids.rec:16: Alice's refused bid '' is a bid the rules allow"},
        {refusedBid(R"(\xZZ)"), R"(bids.rec:16: a backslash that starts no escape (\\ or \xHH))"},
        {refusedBid(R"(1\x0A2)"), "bids.rec:16: a typed line that holds a line break"},
        {refusedBid(R"(x\x09y)"), ""},
        {readRecord(withLine(31, R"(refused 2 Q\x0bQ)"), "deals.rec"),
         "deals.rec:31: Ann Lee's refused line 'Q Q' is a play the rules accept"},
        {readRecord(withLine(31, R"(refused 2 q\x0bq)"), "deals.rec"), ""},
        {readRecord(withLine(13, "forfeit 2 gone"), "deals.rec"),
         "deals.rec:13: a forfeit for Ann Lee, the person at the keyboard: only a program forfeits"},
        {readRecord(withLine(6, "seat 2 " + std::string(1025, 'n')), "deals.rec"),
         "deals.rec:6: a name longer than 1024 bytes, which the game keeps"},
        {readRecord(replaceAll(aRecord(), "\n", "\r"), "deals.rec"),
         "deals.rec:1: its lines end with a carriage return alone: a record's lines end with a line feed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.read.error, c.error);
    }
    // Kept as the game writes them: the words, a blank between each.
    const RecordRead tab = readRecord(withLine(14, R"(refused 2 q\x0b  q\x09)"), "deals.rec");
    ASSERT_EQ(tab.deals.size(), 1U) << tab.error;
    EXPECT_EQ(tab.deals[0].steps[2].text, "q q");
}

// Wherever a record is cut, by a kill or a full disk, what the mend keeps
// reads whole: every deal before the cut, and the last as far as it went.
TEST(MendRecordEnd, EveryCutOfARecordMendsIntoOneThatReads) {
    const std::string three = threeDeals();
    // Where each deal's end line ends, without its line break.
    std::vector<std::size_t> ends;
    for (std::size_t at = three.find("\nend "); at != std::string::npos; at = three.find("\nend ", at + 1)) {
        ends.push_back(three.find('\n', at + 1));
    }
    int closedUnfinished = 0;
    for (std::size_t cut = recordFirstLine.size() + 1; cut <= three.size(); ++cut) {
        const std::string_view left(three.data(), cut);
        const RecordMend mend = mendRecordEnd(left);
        ASSERT_LE(mend.keep, cut);
        const std::string mended = std::string(left.substr(0, mend.keep)) + mend.add;
        const RecordRead read = readRecord(mended, "cut.rec");
        ASSERT_EQ(read.error, "") << "cut at " << cut << ":\n" << mended;
        const auto whole = static_cast<std::size_t>(
            std::count_if(ends.begin(), ends.end(), [cut](std::size_t end) { return end <= cut; }));
        ASSERT_GE(read.deals.size(), whole) << cut;
        ASSERT_LE(read.deals.size(), whole + 1) << cut;
        closedUnfinished += !read.deals.empty() && read.deals.back().end == RecordEnd::Unfinished ? 1 : 0;
        // The mend of a mended record changes nothing.
        const RecordMend again = mendRecordEnd(mended);
        EXPECT_EQ(again.keep, mended.size()) << cut;
        EXPECT_EQ(again.add, "") << cut;
    }
    EXPECT_GT(closedUnfinished, 0);
    // The last play went out, the end is missing: it is the winner's.
    const std::string won = aRecord().substr(0, aRecord().rfind("end landlord"));
    EXPECT_EQ(mendRecordEnd(won).add, "end landlord\n");
    // An end whose line break is missing is kept whole.
    const RecordMend ended = mendRecordEnd(aRecord().substr(0, aRecord().size() - 1));
    EXPECT_EQ(ended.keep, aRecord().size() - 1);
    EXPECT_EQ(ended.add, "\n");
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
    // Either case of hexadecimal digit is read.
    EXPECT_EQ(unescapeText("\\x1b\\x1B\\xc3\\xa9", ok), "\x1b\x1b\xc3\xa9");
    EXPECT_TRUE(ok);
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

// A deal stopped while the seats were bid for ends where seat 0's bid was
// due: seat 0 is the seat that stopped it. Before any bid a bidding line
// says that the seats were bid for.
TEST(ReadRecord, ABiddingStoppedEndsWhereSeat0sBidWasDue) {
    const std::vector<std::string> lines = linesOf(readFile(CLIMB_RECORDS "/deal_100_bidding.rec"));
    const auto stoppedAfter = [&lines](int number, const std::string& rest) {
        return joined(std::vector<std::string>(lines.begin(), lines.begin() + number)) + rest;
    };
    const struct {
        std::string text;
        std::string error;
        std::size_t bids;
    } cases[] = {
        {stoppedAfter(15, "end unfinished\n"), "", 5},  // after Alice's 1 on the second dealing: Bob's bid
        {stoppedAfter(14, "end unfinished\n"), "", 4},  // after the redeal
        {stoppedAfter(10, "bidding\nend unfinished\n"), "", 0},
        // Cy's bid was due.
        {stoppedAfter(16, "end unfinished\n"), "bids.rec:17: deal 100's bidding is not over before its first play", 0},
        {stoppedAfter(13, "end unfinished\n"), "bids.rec:14: everyone passed, but the cards were not dealt again", 0},
        {stoppedAfter(15, "end landlord\n"),
         "bids.rec:16: 'end landlord' does not follow from the play: no one has played every card", 0},
        {stoppedAfter(10, "bidding\nplayed 0 3\n"), "bids.rec:12: deal 100's bidding is not over before its first play",
         0},
        {stoppedAfter(11, "bidding\nend unfinished\n"), "bids.rec:12: a bidding line after the bidding began", 0},
        {stoppedAfter(10, "bidding\nbidding\nend unfinished\n"), "bids.rec:12: a bidding line after the bidding began",
         0},
    };
    for (const auto& c : cases) {
        const RecordRead read = readRecord(c.text, "bids.rec");
        EXPECT_EQ(read.error, c.error) << c.text;
        if (c.error.empty()) {
            ASSERT_EQ(read.deals.size(), 1U);
            EXPECT_EQ(read.deals[0].end, RecordEnd::Unfinished);
            EXPECT_TRUE(read.deals[0].bidFor);
            EXPECT_EQ(read.deals[0].bids.size(), c.bids);
            EXPECT_EQ(std::string(recordFirstLine) + "\n" + recordText(read.deals[0]), c.text);
        }
    }
}

TEST(ReadRecord, CallsAreCheckedAsTheyAreRead) {
    // Deal 100 with its bids, then (lines 18 to 20) Cy's double, Alice's pass
    // and Bob's redouble; the first play at line 21.
    std::vector<std::string> lines = linesOf(readFile(CLIMB_RECORDS "/deal_100_bidding.rec"));
    lines.insert(lines.begin() + 17, {"call 1 double", "call 2 pass", "call 0 redouble"});
    const std::string record = joined(lines);
    const RecordRead whole = readRecord(record, "calls.rec");
    ASSERT_EQ(whole.error, "");
    ASSERT_EQ(whole.deals.size(), 1U);
    ASSERT_EQ(whole.deals[0].calls.size(), 3U);
    EXPECT_EQ(whole.deals[0].calls[2].call, Call::Redouble);
    EXPECT_EQ(std::string(recordFirstLine) + "\n" + recordText(whole.deals[0]), record);

    const auto with = [&record](int number, const std::string& line) { return withLine(number, line, record); };
    // Alice (seat 2) at the keyboard: a refused call of hers before her pass, at line 19.
    const auto refusedCall = [&lines](const std::string& text) {
        std::vector<std::string> theirs = lines;
        theirs.insert(theirs.begin() + 18, "refused-call 2 " + text);
        theirs.insert(theirs.begin() + 6, "you 2");
        return joined(theirs);
    };
    const std::vector<std::string> stopped(lines.begin(), lines.begin() + 18);
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {with(18, "call 2 double"), "calls.rec:18: it is Cy's call, not Alice's"},
        {with(18, "call 1 redouble"), "calls.rec:18: Cy may double, not redouble"},
        {with(18, "call 1 maybe"), "calls.rec:18: 'maybe' is no call (pass, double or redouble)"},
        {with(18, "call 1 pass"), "calls.rec:20: a call after the doubling is over"},  // no double to answer
        {with(20, ""), "calls.rec:20: deal 100's doubling is not over before its first play"},
        {with(20, "call 0 redouble\nbid 0 3"), "calls.rec:21: 'bid' after the first call"},
        {with(22, "call 1 double"), "calls.rec:22: 'call' after the first play"},
        {with(18, "refused-call 1 x"), "calls.rec:18: a refused call for Cy, who is not the person at the keyboard"},
        {joined(stopped) + "end unfinished\n", ""},  // a deal stopped while the calls are made
        // Stopped before the first call: a doubling line says the calls were due.
        {joined(std::vector<std::string>(lines.begin(), lines.begin() + 17)) + "doubling\nend unfinished\n", ""},
        {joined(std::vector<std::string>(lines.begin(), lines.begin() + 17)) + "doubling\nplayed 0 3\n",
         "calls.rec:19: deal 100's doubling is not over before its first play"},
        {joined(stopped) + "doubling\nend unfinished\n", "calls.rec:19: a doubling line after the doubling began"},
        {refusedCall("x"), ""},
        {refusedCall("double double"), ""},
        {refusedCall("d"), "calls.rec:20: Alice's refused call 'd' is a call the rules allow"},
        {refusedCall(""), "calls.rec:20: Alice's refused call '' is a call the rules allow"},
        {refusedCall(R"(\q)"), R"(calls.rec:20: a backslash that starts no escape (\\ or \xHH))"},
    };
    for (const auto& c : cases) {
        const RecordRead bad = readRecord(c.text, "calls.rec");
        EXPECT_EQ(bad.error, c.error);
        ASSERT_EQ(bad.deals.empty(), !c.error.empty()) << c.error;
        if (c.error.empty()) {
            EXPECT_EQ(std::string(recordFirstLine) + "\n" + recordText(bad.deals[0]), c.text);
        }
    }
    EXPECT_EQ(readRecord(withLine(11, "call 1 pass"), "test.rec").error,
              "test.rec:11: a call in deal 3267, which was not bid for");
}
