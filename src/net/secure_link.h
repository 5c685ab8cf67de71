#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The key both ends of a table share, worked out from its join code.
using TableKey = std::array<std::uint8_t, 32>;

// The TLS library, loaded at run time only when a table is hosted, joined or
// watched: a run that plays alone never loads it. One per process.
class TlsLibrary {
public:
    // The library, or nothing with the reason in `why`.
    static std::unique_ptr<TlsLibrary> load(std::string& why);

    // The table's key from its code (already in its plain form): a slow
    // derivation, so that guessing codes costs each guess real work.
    bool deriveKey(std::string_view code, TableKey& key) const;

    // Random bytes from the library's generator of keys.
    bool randomBytes(void* into, std::size_t size) const;

    struct Functions;
    const Functions& functions() const { return *table; }

    ~TlsLibrary();
    TlsLibrary(const TlsLibrary&) = delete;
    TlsLibrary& operator=(const TlsLibrary&) = delete;
    TlsLibrary(TlsLibrary&&) = delete;
    TlsLibrary& operator=(TlsLibrary&&) = delete;

private:
    TlsLibrary(void* handle, std::unique_ptr<Functions> table);
    void* handle;
    std::unique_ptr<Functions> table;
};

// One encrypted, authenticated connection over a non-blocking socket, keyed
// by the table's key alone (no certificates): both ends prove they hold the
// key in the handshake, and a wrong key fails it.
class SecureLink {
public:
    enum class Side { Host, Guest };
    enum class Step {
        Done,     // the handshake is over, the bytes went, or bytes came
        Again,    // the socket must become readable or writable first
        Closed,   // the other end closed the connection
        Refused,  // the other end refused with an alert: at a handshake, it holds another key or is no table
        Failed,   // any other error
    };

    // Nothing, with the reason in `why`, when the library cannot set it up.
    static std::unique_ptr<SecureLink> open(const TlsLibrary& library, Side side, int fd, const TableKey& key,
                                            std::string& why);
    ~SecureLink();
    SecureLink(const SecureLink&) = delete;
    SecureLink& operator=(const SecureLink&) = delete;
    SecureLink(SecureLink&&) = delete;
    SecureLink& operator=(SecureLink&&) = delete;

    Step handshake();
    // Reads what has come into `into` (appended); Again when nothing has.
    Step receive(std::string& into);
    // Sends from the front of `bytes`, erasing what went; Again when the
    // socket takes no more now.
    Step send(std::string& bytes);
    // Whether the library holds bytes already read from the socket.
    bool pending() const;
    // Whether the last Again waits for the socket to become writable.
    bool wantsWrite() const;
    // Tells the other end the connection ends, without waiting.
    void close();
    // The library's words for the last error.
    const std::string& error() const { return lastError; }
    int descriptor() const { return fd; }

    struct Session;

private:
    SecureLink(const TlsLibrary& library, int fd);
    Step judge(long code);

    const TlsLibrary* library;
    int fd;
    std::unique_ptr<Session> session;
    std::string lastError;
};
