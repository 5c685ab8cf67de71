#include "game/line_editor.h"

#include <unistd.h>

#ifdef CLIMB_HAVE_LIBEDIT

#include <dlfcn.h>
#include <editline/readline.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "cards/card.h"

namespace {

// Offers each face that begins with the typed text, as the editor's
// completion asks for them: state 0 starts over. "jo" gives "joker"; "J"
// gives "J" and "JOKER".
char* completeFace(const char* text, int state) {
    static std::size_t next = 0;
    if (state == 0) {
        next = 0;
    }
    const std::string_view typed(text);
    while (next < cardFaces.size()) {
        const std::string_view face = cardFaces[next++];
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
            return ReadResult::End;  // Ctrl-D on an empty line, or the terminal is gone
        }
        sink.take(line);
        if (remember && *line != '\0') {
            addHistory(line);
        }
        std::free(line);
        return ReadResult::Line;
    }

    void keepHistory(bool keep) override { remember = keep; }

private:
    template <typename Pointer>
    bool find(Pointer& pointer, const char* name) {
        pointer = reinterpret_cast<Pointer>(dlsym(handle, name));
        return pointer != nullptr;
    }

    bool bind() {
        rl_compentry_func_t** completion = nullptr;
        decltype(&::using_history) usingHistory = nullptr;
        if (!find(readOne, "readline") || !find(addHistory, "add_history") || !find(usingHistory, "using_history") ||
            !find(completion, "rl_completion_entry_function")) {
            return false;
        }
        usingHistory();
        *completion = completeFace;
        return true;
    }

    void* handle;
    decltype(&::readline) readOne = nullptr;
    decltype(&::add_history) addHistory = nullptr;
    bool remember = true;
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
