#include "io/bot_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The longest a wait runs before it looks whether the caller has given up.
constexpr std::chrono::milliseconds waitSlice{50};
// How long a program whose input has ended may take to leave by itself.
constexpr int exitChecks = 50;
constexpr std::chrono::microseconds exitCheckGap{10000};

void closeEnd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// A connected pair of stream sockets, ours first and the program's second;
// ours does not block, so that no write or read can hang the caller.
int socketPair(std::array<int, 2>& ends) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
        return errno;
    }
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    return 0;
}

// Where a simple command's first word is the shell's own (a reserved word, or
// a builtin no program stands for), exec could not run it.
constexpr std::string_view shellsOwnWords[] = {
    "!",     "{",       "}",     "case",    "do",       "done",    "elif",     "else",   "esac",   "fi",
    "for",   "if",      "in",    "then",    "until",    "while",   ".",        ":",      "alias",  "bg",
    "break", "cd",      "chdir", "command", "continue", "eval",    "exec",     "exit",   "export", "fc",
    "fg",    "getopts", "hash",  "jobs",    "local",    "read",    "readonly", "return", "set",    "shift",
    "times", "trap",    "type",  "ulimit",  "umask",    "unalias", "unset",    "wait"};

// Whether the shell reads `command` as one command, not a list, a pipeline,
// a group or a subshell: no unquoted operator but the & of a redirection
// such as 2>&1, and every quote closed.
bool isOneCommand(std::string_view command) {
    constexpr std::string_view operators = ";&|()`\n";
    char quote = 0;
    for (std::size_t at = 0; at < command.size(); ++at) {
        const char byte = command[at];
        if (quote != 0 && byte == quote) {
            quote = 0;
        } else if (byte == '\\' && quote != '\'') {
            ++at;  // the next byte as it is, but in single quotes
        } else if (quote != 0) {
            continue;  // quoted: no operator
        } else if (byte == '\'' || byte == '"') {
            quote = byte;
        } else if (operators.find(byte) != std::string_view::npos &&
                   !(byte == '&' && at > 0 && (command[at - 1] == '<' || command[at - 1] == '>'))) {
            return false;
        }
    }
    return quote == 0;
}

}  // namespace

std::string shellLine(std::string_view command) {
    constexpr std::string_view blanks = " \t";
    const std::size_t first = command.find_first_not_of(blanks);
    if (first == std::string_view::npos || !isOneCommand(command)) {
        return std::string(command);
    }
    const std::string_view word = command.substr(first, command.find_first_of(" \t<>", first) - first);
    const bool assignment = word.find('=') != std::string_view::npos;
    if (word.empty() || assignment ||
        std::find(std::begin(shellsOwnWords), std::end(shellsOwnWords), word) != std::end(shellsOwnWords)) {
        return std::string(command);
    }
    return "exec " + std::string(command);
}

ReplyLines::Next ReplyLines::take(std::string& line) {
    const std::size_t end = pending.find('\n');
    if (end == std::string::npos) {
        return pending.size() > longestReply ? Next::TooLong : Next::None;
    }
    if (end > longestReply) {
        return Next::TooLong;
    }
    line.assign(pending, 0, end);
    pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return Next::Line;
}

std::string_view ReplyLines::firstPart() const {
    const std::string_view held(pending);
    return held.substr(0, std::min(held.find('\n'), longestReply));
}

namespace {

// The process groups of the programs running now, for a signal's handler
// to end them all: a slot is 0 when free.
std::array<std::atomic<pid_t>, 512> runningGroups{};

void noteGroup(pid_t group) {
    for (std::atomic<pid_t>& slot : runningGroups) {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, group)) {
            return;
        }
    }
}

void forgetGroup(pid_t group) {
    for (std::atomic<pid_t>& slot : runningGroups) {
        pid_t held = group;
        if (slot.compare_exchange_strong(held, 0)) {
            return;
        }
    }
}

// Once every program has been ended at once, no other is given a moment to leave.
std::atomic<bool> hurried{false};

}  // namespace

void endEveryProgram() {
    hurried = true;
    for (const std::atomic<pid_t>& slot : runningGroups) {
        const pid_t group = slot.load();
        if (group > 0) {
            kill(-group, SIGKILL);
        }
    }
}

BotProcess::BotProcess(std::string command, std::function<bool()> cancelled)
    : text(std::move(command)), cancelled(std::move(cancelled)) {}

BotProcess::~BotProcess() { stop(); }

int BotProcess::start() {
    if (running()) {
        return 0;
    }
    std::array<int, 2> in{-1, -1};
    std::array<int, 2> out{-1, -1};
    if (const int refused = socketPair(in)) {
        return refused;
    }
    if (const int refused = socketPair(out)) {
        close(in[0]);
        close(in[1]);
        return refused;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The program takes SIGPIPE and SIGCHLD as programs usually do, whatever ours are.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // A group of its own, so that stopping it stops whatever the shell started.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    const char* shell = "/bin/sh";
    std::string line = shellLine(text);
    char* const argv[] = {const_cast<char*>(shell), const_cast<char*>("-c"), line.data(), nullptr};
    pid_t started = -1;
    const int refused = posix_spawn(&started, shell, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(in[1]);
    close(out[1]);
    if (refused != 0) {
        close(in[0]);
        close(out[0]);
        return refused;
    }
    child = started;
    noteGroup(child);
    exited = false;
    input = in[0];
    output = out[0];
    answered = false;
    lines.clear();
    return 0;
}

BotProcess::Exchange BotProcess::await(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        if (cancelled && cancelled()) {
            return Exchange::Cancelled;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return Exchange::TimedOut;
        }
        pollfd ready{fd, events, 0};
        const int woke = poll(&ready, 1, static_cast<int>(std::min(left, waitSlice).count()));
        if (woke > 0) {
            return Exchange::Done;  // ready, or an error or hang-up the next call reports
        }
        if (woke < 0 && errno != EINTR) {
            return Exchange::Ended;
        }
    }
}

BotProcess::Exchange BotProcess::send(std::string_view line, std::chrono::milliseconds patience) {
    if (!running() || input < 0) {
        return Exchange::Ended;
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::string whole(line);
    whole += '\n';
    for (std::size_t at = 0; at < whole.size();) {
        const ssize_t put = ::send(input, whole.data() + at, whole.size() - at, MSG_NOSIGNAL);
        if (put > 0) {
            at += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The program is not reading: wait for room, as long as it may take to answer.
            const Exchange waited = await(input, POLLOUT, deadline);
            if (waited != Exchange::Done) {
                return waited;
            }
            continue;
        }
        return Exchange::Ended;
    }
    return Exchange::Done;
}

bool BotProcess::readSome() {
    std::array<char, 4096> buffer;
    while (true) {
        const ssize_t got = read(output, buffer.data(), buffer.size());
        if (got > 0) {
            lines.append(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

BotProcess::Exchange BotProcess::receive(std::string& line, std::chrono::milliseconds patience) {
    if (!running() || output < 0) {
        return Exchange::Ended;
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (true) {
        switch (lines.take(line)) {
            case ReplyLines::Next::Line:
                answered = true;
                return Exchange::Done;
            case ReplyLines::Next::TooLong:
                return Exchange::TooLong;
            case ReplyLines::Next::None:
                break;
        }
        const Exchange waited = await(output, POLLIN, deadline);
        if (waited != Exchange::Done) {
            return waited;
        }
        if (!readSome()) {
            return Exchange::Ended;
        }
    }
}

bool BotProcess::wroteUnasked() {
    if (!lines.empty()) {
        return true;
    }
    if (!running() || output < 0) {
        return false;
    }
    pollfd ready{output, POLLIN, 0};
    if (poll(&ready, 1, 0) > 0) {
        readSome();
    }
    return !lines.empty();
}

void BotProcess::reap(int options) {
    if (child <= 0 || exited) {
        return;
    }
    pid_t got = -1;
    do {
        got = waitpid(child, nullptr, options);
    } while (got < 0 && errno == EINTR);
    // A child that is gone (reaped elsewhere) counts as ended too.
    exited = got == child || (got < 0 && errno == ECHILD);
}

bool BotProcess::hasEnded() {
    reap(WNOHANG);
    return exited;
}

void BotProcess::stop() {
    closeEnd(input);
    closeEnd(output);
    if (child <= 0) {
        return;
    }
    // A program that reads its end of input has a moment to leave by itself.
    for (int i = 0; i < exitChecks && !hurried && !hasEnded(); ++i) {
        usleep(static_cast<useconds_t>(exitCheckGap.count()));
    }
    kill(-child, SIGKILL);  // the program if it stayed, and whatever it left behind
    reap(0);
    forgetGroup(child);
    child = -1;
    exited = false;
}

void adoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0); }

bool readOpenFile(int fd, std::string& text) {
    text.clear();
    std::array<char, 512> buffer;
    while (true) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got == 0) {
            return true;
        }
        if (got > 0) {
            text.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            return false;
        }
    }
}

bool readSystemFile(const std::string& path, std::string& text) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool whole = readOpenFile(fd, text);
    close(fd);
    return whole;
}

std::vector<pid_t> childrenOf(pid_t parent, const SystemFileReader& readFile) {
    std::vector<pid_t> children;
    DIR* processes = opendir("/proc");
    if (processes == nullptr) {
        return children;
    }
    std::string line;
    while (const dirent* entry = readdir(processes)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || !readFile("/proc/" + std::string(entry->d_name) + "/stat", line)) {
            continue;
        }
        // /proc/PID/stat: "PID (NAME) STATE PPID ...", NAME may hold anything but the last ')'.
        const std::size_t named = line.rfind(')');
        if (named == std::string::npos || named + 4 >= line.size()) {
            continue;
        }
        if (std::strtol(line.c_str() + named + 4, nullptr, 10) == parent) {
            children.push_back(static_cast<pid_t>(pid));
        }
    }
    closedir(processes);
    return children;
}

void endEveryChild(const SystemFileReader& readFile) {
    const pid_t self = getpid();
    while (true) {
        const std::vector<pid_t> children = childrenOf(self, readFile);
        for (const pid_t child : children) {
            kill(child, SIGKILL);
        }
        // With none seen (no /proc), reap only what has ended: never wait for ever.
        const pid_t reaped = waitpid(-1, nullptr, children.empty() ? WNOHANG : 0);
        if (reaped == 0 || (reaped < 0 && errno != EINTR)) {
            return;
        }
    }
}
