#pragma once

#include <memory>
#include <string>

#include "terminal/canvas.h"

// A key pressed at the full screen, or what came instead of one.
enum class KeyKind {
    Character,  // a printable character, in `character`
    Enter,
    Backspace,
    Delete,
    Tab,
    Escape,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Help,    // F1
    Resize,  // the terminal changed its size
    Closed,  // the terminal can no longer be read
    count
};

struct Key {
    KeyKind kind = KeyKind::Closed;
    char32_t character = 0;
};

// The whole terminal, drawn through the system's terminal library, which is
// loaded only when a full screen is opened: a run that never opens one never
// loads it. One at a time; closed when destroyed.
class FullScreen final : public Canvas {
public:
    // The screen, set up for a game: keys read one at a time and not echoed
    // (Control-C and Control-Z still signal; the library itself gives the
    // terminal back while the program is stopped), the cursor hidden, colours unless NO_COLOR is set or the terminal
    // has none. Nothing, with the reason in `why`, when the library cannot be loaded or the terminal cannot be driven.
    static std::unique_ptr<FullScreen> open(std::string& why);

    ~FullScreen();
    FullScreen(const FullScreen&) = delete;
    FullScreen& operator=(const FullScreen&) = delete;
    FullScreen(FullScreen&&) = delete;
    FullScreen& operator=(FullScreen&&) = delete;

    int rows() const override;
    int columns() const override;
    void put(int row, int column, std::string_view text, Paint paint) override;

    // Blanks the screen; it shows once show() is called.
    void clear();
    // Shows what has been drawn since the last show().
    void show();
    // The next key, waiting for it.
    Key nextKey();
    // Gives the terminal back as it was before the screen opened; safe to
    // call more than once.
    void close();

    bool hasColours() const;

    // The bytes that take the terminal out of the screen's mode (the normal
    // screen back, the cursor shown, plain text), for a signal handler,
    // which cannot call the library; the terminal's settings are put back
    // with tcsetattr beside them.
    const std::string& leavingBytes() const;

    struct Library;

private:
    explicit FullScreen(std::unique_ptr<Library> library);
    std::unique_ptr<Library> library;
};
