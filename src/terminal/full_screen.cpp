#include "terminal/full_screen.h"

#include <array>
#include <cstdlib>
#include <utility>

#ifdef CLIMB_HAVE_CURSES

#include <dlfcn.h>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "io/printable.h"
#include "terminal/text_locale.h"

namespace {

// Where `text` must be cut to keep `keep` characters.
std::size_t bytesOfColumns(std::string_view text, int keep) {
    int seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0U) != 0x80U && seen++ == keep) {
            return at;
        }
    }
    return text.size();
}

// The colour pair of each paint, 0 for the terminal's own; and what it
// becomes without colours.
struct PaintLook {
    short foreground;
    attr_t withColours;
    attr_t withoutColours;
};
constexpr std::array<PaintLook, paintCount> paintLooks{{
    {-1, 0, 0},                                     // Plain
    {-1, A_BOLD, A_BOLD},                           // Strong
    {-1, A_DIM, 0},                                 // Faint
    {COLOR_CYAN, A_BOLD, A_BOLD},                   // Heading
    {COLOR_YELLOW, A_BOLD, A_BOLD},                 // Two
    {COLOR_MAGENTA, A_BOLD, A_BOLD | A_UNDERLINE},  // Joker
    {COLOR_RED, A_BOLD, A_BOLD | A_UNDERLINE},      // HighJoker
    {COLOR_GREEN, A_BOLD | A_REVERSE, A_REVERSE},   // Marked
    {-1, A_REVERSE, A_REVERSE | A_UNDERLINE},       // Cursor
    {COLOR_RED, A_BOLD, A_BOLD},                    // Warning
}};

}  // namespace

// The functions of the library, found by name once it is loaded.
struct FullScreen::Library {
    void* handle = nullptr;
    SCREEN* screen = nullptr;
    // The library's own streams on copies of standard output and input.
    FILE* output = nullptr;
    FILE* input = nullptr;
    WINDOW** standard = nullptr;
    bool colours = false;
    bool closed = false;
    int held = -1;  // a key read past a character it cut short, to be the next
    std::string leaving;

    decltype(&::newterm) newTerminal = nullptr;
    decltype(&::endwin) end = nullptr;
    decltype(&::isendwin) ended = nullptr;
    decltype(&::delscreen) deleteScreen = nullptr;
    decltype(&::cbreak) keysAtOnce = nullptr;
    decltype(&::noecho) noEcho = nullptr;
    decltype(&::nonl) noNewlines = nullptr;
    decltype(&::keypad) keypad = nullptr;
    decltype(&::curs_set) cursor = nullptr;
    decltype(&::set_escdelay) escapeDelay = nullptr;
    decltype(&::has_colors) hasColours = nullptr;
    decltype(&::start_color) startColours = nullptr;
    decltype(&::use_default_colors) defaultColours = nullptr;
    decltype(&::init_pair) pair = nullptr;
    decltype(&::werase) erase = nullptr;
    decltype(&::wmove) move = nullptr;
    decltype(&::waddnstr) add = nullptr;
    decltype(&::wattrset) attributes = nullptr;
    decltype(&::wrefresh) refresh = nullptr;
    decltype(&::wgetch) getKey = nullptr;
    decltype(&::wtimeout) keyTimeout = nullptr;
    decltype(&::meta) eightBits = nullptr;
    decltype(&::tigetstr) capability = nullptr;
    decltype(&::define_key) defineKey = nullptr;
    // The terminal's description, as set_curterm and del_curterm take it;
    // their header would define a macro for every capability's name.
    struct Description;
    Description* (*setTerminal)(Description*) = nullptr;
    int (*deleteTerminal)(Description*) = nullptr;

    ~Library() {
        if (screen != nullptr) {
            if (!closed) {
                end();
            }
            deleteScreen(screen);
            // The terminal's description outlives the screen unless freed too.
            if (Description* description = setTerminal(nullptr)) {
                deleteTerminal(description);
            }
        }
        for (FILE* stream : {output, input}) {
            if (stream != nullptr) {
                std::fclose(stream);
            }
        }
        // The library stays loaded: it keeps buffers of its own for the rest
        // of the run, which unloading it would turn into lost memory.
    }
    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    Library(Library&&) = delete;
    Library& operator=(Library&&) = delete;

    template <typename Pointer>
    bool find(Pointer& pointer, const char* name) {
        pointer = reinterpret_cast<Pointer>(dlsym(handle, name));
        return pointer != nullptr;
    }

    bool bind() {
        return find(newTerminal, "newterm") && find(end, "endwin") && find(ended, "isendwin") &&
               find(deleteScreen, "delscreen") && find(keysAtOnce, "cbreak") && find(noEcho, "noecho") &&
               find(noNewlines, "nonl") && find(keypad, "keypad") && find(cursor, "curs_set") &&
               find(escapeDelay, "set_escdelay") && find(hasColours, "has_colors") &&
               find(startColours, "start_color") && find(defaultColours, "use_default_colors") &&
               find(pair, "init_pair") && find(erase, "werase") && find(move, "wmove") && find(add, "waddnstr") &&
               find(attributes, "wattrset") && find(refresh, "wrefresh") && find(getKey, "wgetch") &&
               find(keyTimeout, "wtimeout") && find(eightBits, "meta") && find(capability, "tigetstr") &&
               find(defineKey, "define_key") && find(setTerminal, "set_curterm") &&
               find(deleteTerminal, "del_curterm") && find(standard, "stdscr");
    }

    // A terminal sends the arrow keys one way in the keypad mode the screen
    // asks for and another outside it, as just after the program is resumed;
    // both are read as the same keys.
    void knowBothArrowForms() const {
        struct Form {
            const char* bytes;
            int key;
        };
        static constexpr std::array<Form, 12> forms{{
            {"\033[A", KEY_UP},
            {"\033[B", KEY_DOWN},
            {"\033[C", KEY_RIGHT},
            {"\033[D", KEY_LEFT},
            {"\033[H", KEY_HOME},
            {"\033[F", KEY_END},
            {"\033OA", KEY_UP},
            {"\033OB", KEY_DOWN},
            {"\033OC", KEY_RIGHT},
            {"\033OD", KEY_LEFT},
            {"\033OH", KEY_HOME},
            {"\033OF", KEY_END},
        }};
        for (const Form& form : forms) {
            defineKey(form.bytes, form.key);
        }
    }

    // The terminal's own string for a capability, or nothing; the library
    // answers (char*)-1 for a name that is no string capability.
    std::string capabilityText(const char* name) const {
        const char* text = capability(name);
        const bool none = text == nullptr || reinterpret_cast<std::uintptr_t>(text) == ~std::uintptr_t{0};
        return none ? std::string() : std::string(text);
    }

    void setUpColours() {
        const char* noColour = std::getenv("NO_COLOR");
        if ((noColour != nullptr && *noColour != '\0') || !hasColours()) {
            return;
        }
        startColours();
        defaultColours();
        for (std::size_t k = 0; k < paintLooks.size(); ++k) {
            pair(static_cast<short>(k + 1), paintLooks[k].foreground, -1);
        }
        colours = true;
    }

    // The next key from the library: a byte, a key's code, or ERR.
    int nextCode() { return held >= 0 ? std::exchange(held, -1) : getKey(*standard); }

    // The character a byte past ASCII begins, put together here from the
    // bytes as UTF-8: the library's own reader of characters would wait for
    // bytes that never come after one its locale cannot read, and give up on
    // the next key.
    char32_t characterFrom(int first) {
        static constexpr int continuationWait = 100;  // milliseconds; the bytes of one key come together
        keyTimeout(*standard, continuationWait);
        const auto more = [this] {
            const int code = getKey(*standard);
            return code == ERR ? -1 : code;
        };
        const char32_t character = readCharacter(static_cast<unsigned char>(first), more, held);
        keyTimeout(*standard, -1);
        return character;
    }

    attr_t look(Paint paint) const {
        const auto k = static_cast<std::size_t>(paint);
        if (!colours) {
            return paintLooks[k].withoutColours;
        }
        const attr_t colour = paintLooks[k].foreground < 0 ? 0 : COLOR_PAIR(static_cast<int>(k + 1));
        return paintLooks[k].withColours | colour;
    }
};

std::unique_ptr<FullScreen> FullScreen::open(std::string& why) {
    auto library = std::make_unique<Library>();
    library->handle = dlopen(CLIMB_NCURSES_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library->handle == nullptr) {
        const char* error = dlerror();
        why = std::string("cannot load the terminal library: ") + (error != nullptr ? error : CLIMB_NCURSES_SONAME);
        return nullptr;
    }
    if (!library->bind()) {
        why = "the terminal library " CLIMB_NCURSES_SONAME " lacks a function the screen needs";
        return nullptr;
    }
    // Names and faces are UTF-8, which the library then shows as characters.
    useUtf8Characters();
    // Streams of its own, so that the program's standard ones are never
    // touched (nor bound by the loader in every run).
    library->output = fdopen(dup(STDOUT_FILENO), "w");
    library->input = fdopen(dup(STDIN_FILENO), "r");
    if (library->output == nullptr || library->input == nullptr) {
        why = std::string("cannot open the terminal: ") + std::strerror(errno);
        return nullptr;
    }
    library->screen = library->newTerminal(nullptr, library->output, library->input);
    if (library->screen == nullptr) {
        const char* terminal = std::getenv("TERM");
        why = std::string("cannot drive the terminal '") + (terminal != nullptr ? terminal : "") + "'";
        return nullptr;
    }
    // A terminal that cannot put the cursor where it is told (TERM=dumb, a
    // printing terminal) would get the whole table on one line: refused.
    if (library->capabilityText("cup").empty()) {
        const char* terminal = std::getenv("TERM");
        why = std::string("the terminal '") + (terminal != nullptr ? terminal : "") +
              "' cannot move its cursor; play without --screen, or set TERM to the terminal's own name";
        return nullptr;
    }
    WINDOW* window = *library->standard;
    library->keysAtOnce();
    library->noEcho();
    library->noNewlines();
    library->keypad(window, true);
    library->eightBits(window, true);
    library->knowBothArrowForms();
    library->escapeDelay(25);
    library->cursor(0);
    library->setUpColours();
    library->leaving =
        library->capabilityText("rmcup") + library->capabilityText("cnorm") + library->capabilityText("sgr0");
    return std::unique_ptr<FullScreen>(new FullScreen(std::move(library)));
}

FullScreen::FullScreen(std::unique_ptr<Library> library) : library(std::move(library)) {}

FullScreen::~FullScreen() = default;

int FullScreen::rows() const { return getmaxy(*library->standard); }

int FullScreen::columns() const { return getmaxx(*library->standard); }

void FullScreen::put(int row, int column, std::string_view text, Paint paint) {
    if (row < 0 || row >= rows() || column >= columns() || text.empty()) {
        return;
    }
    if (column < 0) {
        text.remove_prefix(bytesOfColumns(text, -column));
        column = 0;
    }
    // The library would carry on at the next row: what does not fit is cut.
    text = text.substr(0, bytesOfColumns(text, columns() - column));
    WINDOW* window = *library->standard;
    library->attributes(window, static_cast<int>(library->look(paint)));
    library->move(window, row, column);
    library->add(window, text.data(), static_cast<int>(text.size()));
    library->attributes(window, 0);
}

void FullScreen::clear() { library->erase(*library->standard); }

void FullScreen::show() { library->refresh(*library->standard); }

Key FullScreen::nextKey() {
    while (true) {
        const int code = library->nextCode();
        if (code == ERR) {
            return {KeyKind::Closed, 0};
        }
        if (code >= 0x80 && code <= 0xFF) {
            return {KeyKind::Character, library->characterFrom(code)};
        }
        if (code < KEY_MIN) {
            switch (code) {
                case '\r':
                case '\n':
                    return {KeyKind::Enter, 0};
                case '\t':
                    return {KeyKind::Tab, 0};
                case 0x1B:
                    return {KeyKind::Escape, 0};
                case 0x7F:
                case 0x08:
                    return {KeyKind::Backspace, 0};
                default:
                    if (code >= 0x20) {
                        return {KeyKind::Character, static_cast<char32_t>(code)};
                    }
                    continue;  // other control keys mean nothing here
            }
        }
        switch (code) {
            case KEY_ENTER:
                return {KeyKind::Enter, 0};
            case KEY_BACKSPACE:
                return {KeyKind::Backspace, 0};
            case KEY_DC:
                return {KeyKind::Delete, 0};
            case KEY_LEFT:
                return {KeyKind::Left, 0};
            case KEY_RIGHT:
                return {KeyKind::Right, 0};
            case KEY_UP:
                return {KeyKind::Up, 0};
            case KEY_DOWN:
                return {KeyKind::Down, 0};
            case KEY_HOME:
                return {KeyKind::Home, 0};
            case KEY_END:
                return {KeyKind::End, 0};
            case KEY_PPAGE:
                return {KeyKind::PageUp, 0};
            case KEY_NPAGE:
                return {KeyKind::PageDown, 0};
            case KEY_F(1):
                return {KeyKind::Help, 0};
            case KEY_RESIZE:
                return {KeyKind::Resize, 0};
            default:
                continue;
        }
    }
}

void FullScreen::close() {
    if (!library->closed) {
        library->end();
        library->closed = true;
    }
}

bool FullScreen::hasColours() const { return library->colours; }

const std::string& FullScreen::leavingBytes() const { return library->leaving; }

#else

struct FullScreen::Library {};

std::unique_ptr<FullScreen> FullScreen::open(std::string& why) {
    why = "this build has no terminal library";
    return nullptr;
}

FullScreen::FullScreen(std::unique_ptr<Library> library) : library(std::move(library)) {}
FullScreen::~FullScreen() = default;
int FullScreen::rows() const { return 0; }
int FullScreen::columns() const { return 0; }
void FullScreen::put(int /*row*/, int /*column*/, std::string_view /*text*/, Paint /*paint*/) {}
void FullScreen::clear() {}
void FullScreen::show() {}
Key FullScreen::nextKey() { return {}; }
void FullScreen::close() {}
bool FullScreen::hasColours() const { return false; }
const std::string& FullScreen::leavingBytes() const {
    static const std::string none;
    return none;
}

#endif
