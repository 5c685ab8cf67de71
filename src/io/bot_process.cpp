#include "io/bot_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

namespace {

// The longest line a program may answer with; a longer one is cut there.
constexpr std::size_t longestReply = 4096;

}  // namespace

BotProcess::BotProcess(std::string command) : text(std::move(command)) {}

BotProcess::~BotProcess() { stop(); }

bool BotProcess::start() {
    if (running()) {
        return true;
    }
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // The program takes SIGPIPE as programs usually do, whatever ours is.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A group of its own, so that stopping it stops whatever the shell started.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    const char* shell = "/bin/sh";
    char* const argv[] = {const_cast<char*>(shell), const_cast<char*>("-c"), text.data(), nullptr};
    pid_t started = -1;
    const int failed = posix_spawn(&started, shell, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(ends[1]);
    if (failed != 0) {
        close(ends[0]);
        return false;
    }
    child = started;
    socket = ends[0];
    pending.clear();
    return true;
}

bool BotProcess::send(std::string_view line) {
    if (!running()) {
        return false;
    }
    std::string whole(line);
    whole += '\n';
    for (std::size_t at = 0; at < whole.size();) {
        const ssize_t put = ::send(socket, whole.data() + at, whole.size() - at, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        at += static_cast<std::size_t>(put);
    }
    return true;
}

BotProcess::Reply BotProcess::receive(std::string& line, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (true) {
        const std::size_t end = pending.find('\n');
        if (end != std::string::npos || pending.size() >= longestReply) {
            const std::size_t length = end == std::string::npos ? longestReply : end;
            line = pending.substr(0, length);
            pending.erase(0, end == std::string::npos ? length : length + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return Reply::Line;
        }
        if (!running()) {
            return Reply::Ended;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return Reply::TimedOut;
        }
        pollfd ready{socket, POLLIN, 0};
        const int woke = poll(&ready, 1, static_cast<int>(left.count()));
        if (woke < 0 && errno == EINTR) {
            continue;
        }
        if (woke <= 0) {
            return woke == 0 ? Reply::TimedOut : Reply::Ended;
        }
        char buffer[1024];
        const ssize_t got = read(socket, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return Reply::Ended;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

void BotProcess::stop() {
    if (socket >= 0) {
        close(socket);
        socket = -1;
    }
    if (child <= 0) {
        return;
    }
    // A program that reads its end of input has a moment to leave by itself.
    constexpr int waits = 50;
    for (int i = 0; i < waits; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            kill(-child, SIGKILL);  // whatever it left behind
            child = -1;
            return;
        }
        usleep(10000);
    }
    kill(-child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    child = -1;
}
