#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// The address and thread sanitizers reserve more address space than any
// address-space limit of a test allows; such tests run in the plain builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CLIMB_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CLIMB_SHADOW_MEMORY 1
#endif
#endif

// How a run of a program ended and what it wrote.
struct ProgramRun {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of a text, without their line breaks.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A path in the temporary folder that no other test process uses, so that
// tests can run side by side.
inline std::string scratchPath(const std::string& name) {
    return testing::TempDir() + "climb_" + std::to_string(getpid()) + "_" + name;
}

inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Runs the program with the given arguments (no shell), standard input read
// from `inputPath`, standard output and error captured. `inChild` runs in the
// child just before exec, to set limits or rearrange descriptors;
// `whileRunning` runs in the caller with the child's pid before it is waited for.
inline ProgramRun runProgramOn(const std::string& program, const std::vector<std::string>& args,
                               const std::string& inputPath, const std::function<void()>& inChild = {},
                               const std::function<void(pid_t)>& whileRunning = {}) {
    const std::string outPath = scratchPath("run.out");
    const std::string errPath = scratchPath("run.err");
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int in = open(inputPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) {
            _exit(127);
        }
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(in);
        close(out);
        close(err);
        if (inChild) {
            inChild();
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ProgramRun run;
    int raw = 0;
    if (child > 0 && whileRunning) {
        whileRunning(child);
    }
    if (child > 0 && waitpid(child, &raw, 0) == child) {
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

// The same, with standard input holding the given text.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                             const std::function<void()>& inChild = {}) {
    const std::string inputPath = scratchPath("run.in");
    writeFile(inputPath, input);
    return runProgramOn(program, args, inputPath, inChild);
}
