#pragma once

#include <memory>

// Waits for a key at the terminal, one key at a time, without echo: for a
// replay shown a play at a time. Only when standard input and output are
// both terminals; the terminal's settings are put back when it goes.
class KeyWait {
public:
    static std::unique_ptr<KeyWait> open();
    ~KeyWait();
    KeyWait(const KeyWait&) = delete;
    KeyWait& operator=(const KeyWait&) = delete;
    KeyWait(KeyWait&&) = delete;
    KeyWait& operator=(KeyWait&&) = delete;

    // Waits for the next key: false once q, Control-D or the end of input
    // asks for the rest at once (and from then on without waiting).
    bool next();

private:
    struct Saved;
    explicit KeyWait(std::unique_ptr<Saved> saved);
    std::unique_ptr<Saved> saved;
    bool rest = false;
};
