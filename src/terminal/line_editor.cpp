#include "terminal/line_editor.h"

#include <unistd.h>

#ifdef CLIMB_HAVE_LIBEDIT

#include <dlfcn.h>
#include <editline/readline.h>
#include <poll.h>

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
#include "io/printable.h"
#include "terminal/face_completion.h"
#include "terminal/text_locale.h"

namespace {

// The faces Tab may complete, asked for at each Tab; the editor calls its
// completion without any argument of ours.
std::function<std::vector<std::string_view>()> offeredFaces;

// What the completion needs of the editor, found when it is loaded.
struct CompletionBindings {
    int* over = nullptr;  // set: no completion of file names
    decltype(&::rl_forced_update_display) redraw = nullptr;
};
CompletionBindings completionBindings;

// A copy the editor may free with free().
char* copyForEditor(std::string_view text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
    }
    return copy;
}

// Lists the faces on the lines below the one being typed, in the order given
// (the editor would sort them by their bytes), then draws the line again.
void listFaces(const std::vector<std::string_view>& faces) {
    std::string list = "\r\n";
    for (const std::string_view face : faces) {
        list += face;
        list += "  ";
    }
    list += "\r\n";
    for (std::size_t at = 0; at < list.size();) {
        const ssize_t put = write(STDOUT_FILENO, list.data() + at, list.size() - at);
        if (put <= 0) {
            return;
        }
        at += static_cast<std::size_t>(put);
    }
    completionBindings.redraw();
}

// Tab: the faces of the hand that begin with the word before the cursor.
// One is put in whole; several have their common beginning put in, or, once
// it is typed, are listed strongest first; none gives nothing.
char** completeHeldFace(const char* text, int /*start*/, int /*end*/) {
    *completionBindings.over = 1;
    const FaceCompletion completion =
        completeFace(text, offeredFaces ? offeredFaces() : std::vector<std::string_view>{});
    if (completion.matches.empty()) {
        return nullptr;
    }
    if (completion.list) {
        listFaces(completion.matches);
        return nullptr;
    }
    // The editor's form: what to put in, then the matches, then the end.
    const std::size_t count = completion.matches.size();
    auto* found = static_cast<char**>(std::calloc(count + 2, sizeof(char*)));
    if (found == nullptr) {
        return nullptr;
    }
    found[0] = copyForEditor(completion.word);
    for (std::size_t i = 0; i < count && count > 1; ++i) {
        found[i + 1] = copyForEditor(completion.matches[i]);
    }
    return found;
}

// Never offered a face by itself: the completion above decides.
char* completeNothing(const char* /*text*/, int /*state*/) { return nullptr; }

// The characters the editor reads from the terminal. The editor's own
// reader gives up on a descriptor left non-blocking and cannot tell a
// hang-up from Ctrl-D; this one waits for input, keeps the errno value of a
// failed read, and feeds the editor no more than longestTerminalLine bytes
// of one line, so that a huge paste costs neither memory nor minutes of
// redrawing. The editor takes each as a wide character: the bytes of UTF-8
// are put together here, so that every key reaches the game as typed.
class TerminalBytes {
public:
    int next() {
        while (true) {
            const int byte = held >= 0 ? std::exchange(held, -1) : nextByte(true);
            if (byte < 0) {
                return EOF;
            }
            if (byte == '\r' || byte == '\n') {
                inLine = 0;
                return byte;
            }
            std::size_t length = 1;
            int character = byte;
            if (byte >= 0x80) {
                const char32_t read = readCharacter(
                    static_cast<unsigned char>(byte), [this] { return nextByte(false); }, held);
                // An editor that cannot hold UTF-8 gets '?', which the game
                // refuses as it reads, instead of a key it would drop.
                character = wide ? static_cast<int>(read) : '?';
                std::string bytes;
                appendCharacter(bytes, read);
                length = bytes.size();
            }
            // Past the bound only the keys that end or edit the line go through.
            if (inLine + length > longestTerminalLine && character >= 0x20) {
                cut = true;
                continue;
            }
            inLine += length;
            return character;
        }
    }

    // Whether the editor holds the characters past ASCII as UTF-8.
    void holdsUtf8(bool holds) { wide = holds; }

    // The errno value of the read that failed, or 0.
    int error() const { return failure; }

    // Whether the line just read was cut, once per line.
    bool takeCut() {
        const bool was = cut;
        cut = false;
        return was;
    }

private:
    // The next byte, waiting for it, or (not `waiting`) only as long as the
    // bytes of one key take to come; -1 when none came or the input is over.
    int nextByte(bool waiting) {
        static constexpr int continuationWait = 100;  // milliseconds
        if (start == filled) {
            pollfd ready{STDIN_FILENO, POLLIN, 0};
            if (!waiting && ::poll(&ready, 1, continuationWait) <= 0) {
                return -1;
            }
            if (!refill()) {
                return -1;
            }
        }
        return static_cast<unsigned char>(buffer[start++]);
    }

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
    int held = -1;  // a byte read past a character it cut short
    bool wide = false;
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
        // Before the editor starts up: it reads the locale once.
        terminalBytes.holdsUtf8(useUtf8Characters());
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
        *completion = completeNothing;
        rl_completion_func_t** attempted = nullptr;
        if (find(attempted, "rl_attempted_completion_function") &&
            find(completionBindings.over, "rl_attempted_completion_over") &&
            find(completionBindings.redraw, "rl_forced_update_display")) {
            *attempted = completeHeldFace;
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
