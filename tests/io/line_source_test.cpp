/*
 * Checks how lines are read from a descriptor or from a text in memory, and how typed pieces are
 * split into words. A source passes a line to a sink in pieces and answers Line, End or Failed.
 * WholeLines joins the pieces again, and readAll repeats this until the answer is not Line,
 * leaving that answer for the test to tell an end from a failure.
 */
#include "io/line_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Every line of a source, read until it ends or fails.
struct WholeLines : LineSink {
    std::string line;
    void take(std::string_view piece) override { line += piece; }
};

std::vector<std::string> readAll(LineSource& source, ReadResult& last) {
    std::vector<std::string> lines;
    while (true) {
        // A fresh sink for each line keeps lines from running together. What it took before an End
        // or a Failed is dropped with it.
        WholeLines sink;
        last = source.readLine(sink);
        if (last != ReadResult::Line) {
            return lines;
        }
        lines.push_back(sink.line);
    }
}

std::vector<std::string> wordsOf(const TypedWords& words) {
    std::vector<std::string> all;
    all.reserve(static_cast<size_t>(words.size()));
    for (int i = 0; i < words.size(); ++i) {
        all.emplace_back(words.word(i));
    }
    return all;
}

}  // namespace

TEST(TypedWords, SplitsOnBlanksAcrossPiecesAndKeepsWhatAVerdictNeeds) {
    TypedWords words;
    // Only blanks end a word, not the end of a piece: "1" and "0" make 10, and the four pieces of
    // digits make one word of 40 bytes.
    for (const char* piece :
         {" \t3 1", "0", " J\r", "\v\fjoker", "JOKER  ", "0123456789", "0123456789", "0123456789", "0123456789"}) {
        words.take(piece);
    }
    // A word longer than any face is kept whole up to 32 bytes, then cut: still no face.
    EXPECT_EQ(wordsOf(words),
              (std::vector<std::string>{"3", "10", "J", "jokerJOKER", "01234567890123456789012345678901"}));
    EXPECT_FALSE(words.wasCut(3));
    EXPECT_TRUE(words.wasCut(4));
    words.clear();
    EXPECT_EQ(words.size(), 0);
    // The length is given because the string would otherwise stop at the NUL and hold "Q" alone.
    words.take(std::string("Q\0Q", 3));
    EXPECT_EQ(wordsOf(words), std::vector<std::string>{std::string("Q\0Q", 3)}) << "NUL is no blank";

    words.clear();
    for (int i = 0; i < 1000; ++i) {
        words.take(i % 2 == 0 ? "K " : "JOKER\t");
    }
    EXPECT_EQ(words.size(), TypedWords::mostWords);
    // The first words are kept and the later ones dropped. K stands at the even places, so this
    // check needs mostWords to be odd.
    EXPECT_EQ(words.word(TypedWords::mostWords - 1), "K");
    EXPECT_EQ(words.typedCount(), 1000) << "the dropped words are counted";
}

TEST(LineSource, ReadsLinesOfAnyLengthThroughAPipe) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string longLine(300000, 'x');
    // The writer needs its own thread: the text is larger than a pipe's usual buffer, so writing
    // it all before reading would block for good.
    std::thread writer([&] {
        const std::string text = "Ann\n\n" + longLine + "\nlast";
        for (size_t at = 0; at < text.size();) {
            const ssize_t put = write(ends[1], text.data() + at, std::min<size_t>(7000, text.size() - at));
            ASSERT_GT(put, 0);
            at += static_cast<size_t>(put);
        }
        // Closing the write end is what lets the source see an end. The unfinished "last" still
        // counts as a line before it.
        close(ends[1]);
    });
    FdLineSource source(ends[0]);
    ReadResult last = ReadResult::Line;
    const std::vector<std::string> lines = readAll(source, last);
    writer.join();
    close(ends[0]);
    EXPECT_EQ(lines, (std::vector<std::string>{"Ann", "", longLine, "last"}));
    EXPECT_EQ(last, ReadResult::End);
    EXPECT_EQ(source.error(), 0);
}

TEST(LineSource, AFailureIsNotAnEnd) {
    FdLineSource closed(-1);
    ReadResult last = ReadResult::Line;
    EXPECT_TRUE(readAll(closed, last).empty());
    EXPECT_EQ(last, ReadResult::Failed);
    EXPECT_EQ(closed.error(), EBADF);

    // A text source that fails in its second line gives the first line only.
    TextLineSource text("one\ntwo\nthree\n", 6, EIO);
    // Six bytes are "one\n" and "tw": the piece of the second line is not passed off as a line.
    EXPECT_EQ(readAll(text, last), std::vector<std::string>{"one"});
    EXPECT_EQ(last, ReadResult::Failed);
    EXPECT_EQ(text.error(), EIO);

    TextLineSource dry("one\ntwo");
    EXPECT_EQ(readAll(dry, last), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(last, ReadResult::End);
}
