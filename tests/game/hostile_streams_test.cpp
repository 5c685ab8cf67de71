// The built program against streams that fail, limits that bite and inputs
// without end: every failure is reported as one, memory stays bounded, and
// nothing is played after a failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "io/console.h"
#include "support/program_run.h"

namespace {

const std::string transcripts = CLIMB_TRANSCRIPTS;
const std::string fullDealIn = readFile(transcripts + "/full_deal.in");
const std::string fullDealOut = readFile(transcripts + "/full_deal.out");
const std::string firstHand = "Ann Lee holds: JOKER 2 A A K K Q Q Q 10 9 9 8 6 5 3 3 \n";
const std::string prompt = "Please input the cards you want to play.\n";
const std::string notHeld = "NOT CONTAIN\nIllegal cards. Input again.\n";

ProgramRun climbOn(const std::string& inputPath, const std::function<void()>& inChild) {
    return runProgramOn(CLIMB_EXE, {}, inputPath, inChild);
}

// A soft limit, with the hard one a little above so that the soft one's signal comes first.
void limit(int resource, rlim_t most) {
    const rlimit bound{most, most + 2};
    setrlimit(resource, &bound);
}

// The full deal with one more refused line at the first turn.
[[maybe_unused]] std::string fullDealWithOneMoreRefusal() {
    const size_t firstTurn = fullDealOut.find(firstHand);
    return fullDealOut.substr(0, firstTurn) + firstHand + prompt + notHeld + fullDealOut.substr(firstTurn);
}

// Standard output into a pipe whose reading end is closed.
void outputToClosedPipe() {
    int ends[2];
    if (pipe(ends) == 0) {
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
    }
}

// Writes all of the text, or as much as the reader takes before it goes away.
void writeAll(int fd, const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const ssize_t put = write(fd, text.data() + at, text.size() - at);
        if (put <= 0) {
            return;
        }
        at += static_cast<size_t>(put);
    }
}

// climb with its standard input from a pipe that `feed` writes, on a thread
// of its own, while the program reads; nothing goes through the disk.
ProgramRun climbFed(const std::function<void(int)>& feed, const std::function<void()>& inChild = {}) {
    int ends[2];
    if (pipe(ends) != 0) {
        return {};
    }
    const auto previous = std::signal(SIGPIPE, SIG_IGN);  // the program may stop reading early
    std::thread writer([&feed, &ends] {
        feed(ends[1]);
        close(ends[1]);
    });
    ProgramRun run = climbOn("/dev/null", [&ends, &inChild] {
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        close(ends[1]);
        std::signal(SIGPIPE, SIG_DFL);
        if (inChild) {
            inChild();
        }
    });
    close(ends[0]);  // a writer still writing now gets EPIPE and stops
    writer.join();
    std::signal(SIGPIPE, previous);
    return run;
}

[[maybe_unused]] std::string afterName(const std::string& input) { return input.substr(input.find('\n') + 1); }

}  // namespace

TEST(HostileStreams, AFailedWriteStopsTheProgramWithItsReason) {
    const std::string input = scratchPath("full_deal.in");
    writeFile(input, fullDealIn);
    const std::string cannotWrite = "climb: cannot write standard output: ";
    {
        const ProgramRun run = climbOn(input, [] { dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO); });
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, cannotWrite + "No space left on device\n");
    }
    {
        const ProgramRun run = climbOn(input, [] { close(STDOUT_FILENO); });
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, cannotWrite + "Bad file descriptor\n");
    }
    {
        const ProgramRun run = climbOn(input, [] {
            outputToClosedPipe();
            std::signal(SIGPIPE, SIG_IGN);
        });
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, cannotWrite + "Broken pipe\n");
    }
    {
        // A closed pipe with SIGPIPE at its default ends the program by the signal.
        const ProgramRun run = climbOn(input, outputToClosedPipe);
        EXPECT_EQ(run.status, 128 + SIGPIPE);
    }
    {
        // The file size limit cuts the transcript; not a byte is written after the cut.
        const ProgramRun run = climbOn(input, [] {
            std::signal(SIGXFSZ, SIG_IGN);
            limit(RLIMIT_FSIZE, 1024);
        });
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, cannotWrite + "File too large\n");
        EXPECT_EQ(run.out, fullDealOut.substr(0, 1024));
    }
    {
        // Output gone and input without end: the program stops at the first write.
        const ProgramRun run = climbOn("/dev/zero", [] {
            dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
            limit(RLIMIT_CPU, 10);
        });
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, cannotWrite + "No space left on device\n");
    }
}

TEST(HostileStreams, AReadErrorIsNotTheEndOfInput) {
    const ProgramRun run = climbOn(transcripts, {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "climb: cannot read standard input: Is a directory\n");
    EXPECT_EQ(run.out, "Please input your name:\n");
}

TEST(HostileStreams, ANonBlockingInputWaitsForTheWriter) {
    const ProgramRun run = climbFed(
        [](int fd) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            writeAll(fd, fullDealIn);
        },
        [] { fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK); });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out == fullDealOut) << "transcript differs";
}

#ifndef CLIMB_SHADOW_MEMORY
// Asks for more memory than the address-space limit leaves.
void allocateTooMuch() {
    endOnOutOfMemory();
    limit(RLIMIT_AS, 64UL << 20U);
    std::vector<char> huge(256UL << 20U);
    std::printf("%d", static_cast<int>(huge[12345]));
}

TEST(HostileStreamsDeathTest, AFailedAllocationEndsTheProgramWithItsMessage) {
    EXPECT_EXIT(allocateTooMuch(), testing::ExitedWithCode(1), "^climb: out of memory\n$");
}

// The address-space limit is far below the size of the line: reading it must
// not hold it. (AddressSanitizer reserves more address space than any such
// limit allows, so these run in the plain builds only.)
TEST(HostileStreams, LinesFarLargerThanMemoryAreReadInBoundedMemory) {
    constexpr rlim_t addressSpace = 96UL << 20U;
    const auto limited = [] { limit(RLIMIT_AS, addressSpace); };
    std::string threes;
    for (int i = 0; i < (1 << 20); ++i) {
        threes += "3 ";
    }
    const ProgramRun cards = climbFed(
        [&threes](int fd) {
            writeAll(fd, "Ann Lee\n");
            for (int i = 0; i < 100; ++i) {  // 200 MB of "3 "
                writeAll(fd, threes);
            }
            writeAll(fd, "\n" + afterName(fullDealIn));
        },
        limited);
    EXPECT_EQ(cards.status, 0) << cards.err;
    EXPECT_TRUE(cards.out == fullDealWithOneMoreRefusal()) << "transcript differs";

    const std::string nameful(2 << 20, 'n');
    const ProgramRun name = climbFed(
        [&nameful](int fd) {
            for (int i = 0; i < 75; ++i) {  // a 150 MB name
                writeAll(fd, nameful);
            }
            writeAll(fd, "\n" + afterName(fullDealIn));
        },
        limited);
    EXPECT_EQ(name.status, 0) << name.err;
    EXPECT_TRUE(name.out == replaceAll(fullDealOut, "Ann Lee", std::string(1024, 'n'))) << "transcript differs";

    // A line that never ends: the program reads on in the same memory until
    // its processor time runs out.
    const ProgramRun zeros = climbOn("/dev/zero", [] {
        limit(RLIMIT_AS, addressSpace);
        limit(RLIMIT_CPU, 2);
    });
    EXPECT_EQ(zeros.status, 128 + SIGXCPU) << zeros.err;
    EXPECT_EQ(zeros.err, "");
    EXPECT_EQ(zeros.out, "Please input your name:\n");
}
#endif
