/*
 * Switches the terminal to single unechoed keys, reads them until one asks for the rest, and
 * restores the saved settings on destruction.
 */
#include "terminal/key_wait.h"

#include <termios.h>
#include <unistd.h>

#include <utility>

#include "io/line_source.h"

struct KeyWait::Saved {
    termios settings{};
};

std::unique_ptr<KeyWait> KeyWait::open() {
    auto saved = std::make_unique<Saved>();
    // The settings must be read before anything changes, since the destructor puts them back.
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0 || tcgetattr(STDIN_FILENO, &saved->settings) != 0) {
        return nullptr;
    }
    termios keys = saved->settings;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &keys) != 0) {
        return nullptr;
    }
    return std::unique_ptr<KeyWait>(new KeyWait(std::move(saved)));
}

KeyWait::KeyWait(std::unique_ptr<Saved> saved) : saved(std::move(saved)) {}

KeyWait::~KeyWait() { tcsetattr(STDIN_FILENO, TCSANOW, &saved->settings); }

bool KeyWait::next() {
    if (rest) {
        return false;
    }
    char key = 0;
    const long got = readWaiting(STDIN_FILENO, &key, 1);
    // Without ICANON, Control-D arrives as byte 4; a failed read ends the waiting too.
    rest = got <= 0 || key == 'q' || key == 4;
    return !rest;
}
