#include "terminal/line_editor.h"

#include <unistd.h>

#ifdef CLIMB_HAVE_LIBEDIT

#include <dlfcn.h>
#include <editline/readline.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/card.h"

namespace {

// The faces Tab may complete, asked for when completion starts; the editor
// calls its completion without any argument of ours.
std::function<std::vector<std::string_view>()> offeredFaces;

// Offers each offered face that begins with the typed text, as the editor's
// completion asks for them: state 0 starts over. With a hand of J and JOKER,
// "J" gives "JOKER" and "J"; with no face of the hand beginning so, nothing.
char* completeFace(const char* text, int state) {
    static std::vector<std::string_view> faces;
    static std::size_t next = 0;
    if (state == 0) {
        faces = offeredFaces ? offeredFaces() : std::vector<std::string_view>{};
        next = 0;
    }
    const std::string_view typed(text);
    while (next < faces.size()) {
        const std::string_view face = faces[next++];
        if (face.substr(0, typed.size()) == typed) {
            // The editor frees what it is given with free().
            char* copy = static_cast<char*>(std::malloc(face.size() + 1));
            if (copy != nullptr) {
                std::memcpy(copy, face.data(), face.size());
                copy[face.size()] = '\0';
            }
            return copy;
        }
    }
    return nullptr;
}

// The bytes the editor reads from the terminal. The editor's own reader
// gives up on a descriptor left non-blocking and cannot tell a hang-up from
// Ctrl-D; this one waits for input, keeps the errno value of a failed read,
// and feeds the editor no more than longestTerminalLine bytes of one line,
// so that a huge paste costs neither memory nor minutes of redrawing.
class TerminalBytes {
public:
    int next() {
        while (true) {
            if (start == filled && !refill()) {
                return EOF;
            }
            const auto byte = static_cast<unsigned char>(buffer[start++]);
            if (byte == '\r' || byte == '\n') {
                inLine = 0;
                return byte;
            }
            // The C locale's editor takes no bytes past ASCII; it drops them.
            if (byte >= 0x80U) {
                continue;
            }
            // Past the bound only the keys that end or edit the line go through.
            if (inLine >= longestTerminalLine && byte >= 0x20U) {
                cut = true;
                continue;
            }
            ++inLine;
            return byte;
        }
    }

    // The errno value of the read that failed, or 0.
    int error() const { return failure; }

    // Whether the line just read was cut, once per line.
    bool takeCut() {
        const bool was = cut;
        cut = false;
        return was;
    }

private:
    bool refill() {
        const long got = readWaiting(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0) {
            failure = errno;
        }
        start = 0;
        filled = got > 0 ? static_cast<std::size_t>(got) : 0;
        return got > 0;
    }

    std::array<char, 4096> buffer{};
    std::size_t start = 0;
    std::size_t filled = 0;
    std::size_t inLine = 0;
    bool cut = false;
    int failure = 0;
};

// The editor calls its reader without any argument of ours: the one terminal
// is read through this one reader.
TerminalBytes terminalBytes;

int readTerminalByte(FILE* /*unused*/) { return terminalBytes.next(); }

// The editor library, loaded at run time so that runs without a terminal
// neither load it nor pay for binding its symbols.
class EditLine : public LineEditor {
public:
    static std::unique_ptr<LineEditor> load() {
        void* handle = dlopen(CLIMB_LIBEDIT_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return nullptr;
        }
        auto editor = std::make_unique<EditLine>(handle);
        if (!editor->bind()) {
            return nullptr;
        }
        return editor;
    }

    explicit EditLine(void* handle) : handle(handle) {}
    ~EditLine() override { dlclose(handle); }
    EditLine(const EditLine&) = delete;
    EditLine& operator=(const EditLine&) = delete;
    EditLine(EditLine&&) = delete;
    EditLine& operator=(EditLine&&) = delete;

    ReadResult readLine(LineSink& sink) override {
        char* line = readOne("");
        if (line == nullptr) {
            // Ctrl-D on an empty line, or a terminal that can no longer be read.
            return terminalBytes.error() != 0 ? fail(terminalBytes.error()) : ReadResult::End;
        }
        if (terminalBytes.takeCut() && !toldOfCut) {
            toldOfCut = true;
            std::cerr << "climb: a line typed at the terminal keeps its first " << longestTerminalLine << " bytes"
                      << std::endl;
        }
        sink.take(line);
        if (remember && *line != '\0') {
            addHistory(line);
        }
        std::free(line);
        return ReadResult::Line;
    }

    void keepHistory(bool keep) override { remember = keep; }

    void offerFaces(std::function<std::vector<std::string_view>()> faces) override { offeredFaces = std::move(faces); }

private:
    template <typename Pointer>
    bool find(Pointer& pointer, const char* name) {
        pointer = reinterpret_cast<Pointer>(dlsym(handle, name));
        return pointer != nullptr;
    }

    bool bind() {
        rl_compentry_func_t** completion = nullptr;
        decltype(&::using_history) usingHistory = nullptr;
        decltype(rl_getc_function)* reader = nullptr;
        if (!find(readOne, "readline") || !find(addHistory, "add_history") || !find(usingHistory, "using_history") ||
            !find(completion, "rl_completion_entry_function") || !find(reader, "rl_getc_function")) {
            return false;
        }
        // The reader must be in place before the editor starts up.
        *reader = readTerminalByte;
        usingHistory();
        *completion = completeFace;
        // The matches are listed as offered, strongest first, where the
        // library lets that be asked.
        int* sortMatches = nullptr;
        if (find(sortMatches, "rl_sort_completion_matches")) {
            *sortMatches = 0;
        }
        return true;
    }

    void* handle;
    decltype(&::readline) readOne = nullptr;
    decltype(&::add_history) addHistory = nullptr;
    bool remember = true;
    bool toldOfCut = false;
};

}  // namespace

std::unique_ptr<LineEditor> openLineEditor() {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        return nullptr;
    }
    return EditLine::load();
}

#else

std::unique_ptr<LineEditor> openLineEditor() { return nullptr; }

#endif
