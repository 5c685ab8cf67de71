#pragma once

#include <iostream>
#include <sstream>
#include <string>

// Points standard output (and, when given, standard input) at strings for
// the lifetime of the object.
class ConsoleCapture {
public:
    explicit ConsoleCapture(const std::string& input = "")
        : typed(input), oldOut(std::cout.rdbuf(written.rdbuf())), oldIn(std::cin.rdbuf(typed.rdbuf())) {
        std::cin.clear();
    }
    ~ConsoleCapture() {
        std::cout.rdbuf(oldOut);
        std::cin.rdbuf(oldIn);
        std::cin.clear();
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string output() const { return written.str(); }

private:
    std::ostringstream written;
    std::istringstream typed;
    std::streambuf* oldOut;
    std::streambuf* oldIn;
};
