// Runs the built program on input that no person would type on purpose.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"

namespace {

ProgramRun runClimb(const std::string& input) { return runProgram(CLIMB_EXE, {}, input); }

// These constants are initialised from top to bottom, so this path has to stay above the two
// transcripts read through it, and prompt above the text built on it.
const std::string transcripts = CLIMB_TRANSCRIPTS;
const std::string fullDealIn = readFile(transcripts + "/full_deal.in");
const std::string fullDealOut = readFile(transcripts + "/full_deal.out");
const std::string inputEnded = "climb: standard input ended before the deal was over\n";
const std::string prompt = "Please input the cards you want to play.\n";
const std::string refusedNotHeld = prompt + "NOT CONTAIN\nIllegal cards. Input again.\n";

// The size test must come first: with a shorter text the unsigned subtraction would wrap round,
// and compare would throw for a start beyond the end.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Input that ends too early is reported on the error stream with status 1, and the output has to
// stop right at an unanswered prompt.
void expectInputEnded(const ProgramRun& run) {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, inputEnded);
    EXPECT_TRUE(endsWith(run.out, prompt)) << "nothing after the last prompt";
}

}  // namespace

TEST(ConsoleExtremes, LinesOfMegabytesAreRefused) {
    std::string manyCards;
    for (int i = 0; i < 1500000; ++i) {
        manyCards += "3 ";
    }
    // The first two lines are 3,000,000 bytes each, 1,500,000 times two characters and one
    // unbroken word. The third hides a short text behind two million blanks; it is refused too, as
    // the hand has only one JOKER.
    for (const std::string& line : {manyCards, std::string(3000000, 'Q'), std::string(2000000, ' ') + "JOKER JOKER"}) {
        const ProgramRun run = runClimb("Ann\n" + line + "\n");
        expectInputEnded(run);
        EXPECT_NE(run.out.find(refusedNotHeld), std::string::npos);
    }
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

TEST(ConsoleExtremes, ALongNameIsCutToItsFirstKilobyteAtACharacterBoundary) {
    // The limit counts bytes, not characters. With the leading n, 511 two-byte characters make 1 +
    // 1022 = 1023 bytes and the next would need bytes 1024 and 1025, so it is dropped whole.
    // Without it, 512 of them fill the 1024 exactly.
    const struct {
        std::string typed;
        std::string kept;
    } names[] = {
        {std::string(100000, 'n'), std::string(1024, 'n')},
        {std::string(1024, 'n') + "\r", std::string(1024, 'n')},
        // Two-byte characters after one byte: byte 1024 is the middle of one.
        {"n" + repeated("\xc3\xa9", 600), "n" + repeated("\xc3\xa9", 511)},
        {repeated("\xc3\xa9", 600), repeated("\xc3\xa9", 512)},
    };
    for (const auto& name : names) {
        const ProgramRun run = runClimb(replaceAll(fullDealIn, "Ann Lee\n", name.typed + "\n"));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out == replaceAll(fullDealOut, "Ann Lee", name.kept)) << "transcript differs";
    }
}

TEST(ConsoleExtremes, CrLfLineEndsPlayTheSameDeal) {
    const ProgramRun run = runClimb(replaceAll(fullDealIn, "\n", "\r\n"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, fullDealOut);
}

TEST(ConsoleExtremes, NulBytesAndInvalidUtf8AreNoCards) {
    // The lengths are given because a string built from a plain literal stops at its first NUL
    // byte: "Q Q\0Q" would shrink to "Q Q", an ordinary pair, without the 5.
    const std::string lines[] = {
        std::string("3\0 4", 4), std::string("\xff\xfe", 2), std::string("K\xc3", 2), std::string("\0", 1), "\x1b[2J",
        std::string("Q Q\0Q", 5)};
    std::string input = "Ann Lee\n";
    for (const std::string& line : lines) {
        input += line + "\n";
    }
    // The name line of the stored input is cut off, as the input already begins with the same
    // name.
    const ProgramRun run = runClimb(input + fullDealIn.substr(fullDealIn.find('\n') + 1));
    EXPECT_EQ(run.status, 0);
    // Each odd line is one more refusal at the first turn; the deal then goes on as before.
    std::string refusals;
    const std::string hand = "Ann Lee holds: JOKER 2 A A K K Q Q Q 10 9 9 8 6 5 3 3 \n";
    for (size_t i = 0; i < std::size(lines); ++i) {
        // A refusal prints the hand again before the next prompt, so one odd line adds exactly
        // this block in front of the first turn.
        refusals += hand + refusedNotHeld;
    }
    const size_t firstTurn = fullDealOut.find(hand);
    ASSERT_NE(firstTurn, std::string::npos);
    EXPECT_TRUE(run.out == fullDealOut.substr(0, firstTurn) + refusals + fullDealOut.substr(firstTurn))
        << "transcript differs";
}

TEST(ConsoleExtremes, InputEndingAnywhereEndsTheProgramAtOnce) {
    for (const std::string input : {"", "Ann", "Ann\n", "Ann\n5", "Ann\n\n\n5 5 5", "Ann\n\x04\n"}) {
        const ProgramRun run = runClimb(input);
        expectInputEnded(run);
    }
    // Ann does hold two nines, so this line passes the check of the hand and is refused by the
    // next one, against the play on the table.
    const ProgramRun partial = runClimb("Ann\n9 9");
    EXPECT_TRUE(endsWith(partial.out, prompt +
                                          "Not Same TYPE OR Not BIG Enough\nIllegal cards. Input again.\n"
                                          "Ann holds: JOKER 2 A A K K Q Q Q 10 9 9 8 6 5 3 3 \n" +
                                          prompt))
        << "the last, unended line is judged like any other";
}
