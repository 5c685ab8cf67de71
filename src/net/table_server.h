#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cards/card.h"
#include "net/net_thread.h"
#include "net/secure_link.h"
#include "net/table_protocol.h"

// The network side of a hosted table. On a thread of its own it accepts
// guests, completes their handshakes within the limits, seats those who
// join (or takes them back into their seat when they come again with the
// same name), lets watchers watch, and carries lines between the seats and
// the game, which runs on another thread and talks to it through the
// functions below. Every guest receives only its seat's lines and the
// public ones; a guest that breaks a limit is sent away, and the table goes on.
class TableServer {
public:
    struct Settings {
        TableAddress address;
        TableKey key{};
        TableLimits limits;
        const TlsLibrary* tls = nullptr;
    };

    // The table listening on its address, or nothing with the reason.
    static std::unique_ptr<TableServer> open(const Settings& settings, std::string& why);
    ~TableServer();
    TableServer(const TableServer&) = delete;
    TableServer& operator=(const TableServer&) = delete;
    TableServer(TableServer&&) = delete;
    TableServer& operator=(TableServer&&) = delete;

    // The port it listens on (the one the system chose for port 0).
    int port() const { return boundPort; }

    // The host's own person: the end of a socket inside the process, seated
    // at position 0 with `name`, already past the handshake. The host's end
    // going away stops the table.
    int seatHost(const std::string& name);

    // Starts the network thread.
    void start();

    // Ends the table: every guest is told "over" with the reason, given a
    // moment to take it, and the thread ends. Safe from any thread, once or more.
    void stop(const std::string& reason);
    bool stopping() const;
    // Waits for the network thread to end; from any thread, once or more.
    void finish();

    // --- the game's side
    // Waits in the lobby until the host starts the match, three people sit,
    // or the table stops; then the names by position, empty for the
    // computer's seats. New names are refused from then on.
    std::array<std::string, seatCount> waitToStart();
    // The names of the computer's seats, told to everyone.
    void seatComputer(int position, const std::string& name);

    enum class Answer { Line, TimedOut, Gone, Stopped };
    // The next line from the seat's person, once asked; the wait ends at
    // the deadline, or as soon as the person is gone or the table stops.
    Answer await(int position, std::chrono::steady_clock::time_point deadline, std::string& line);
    // Whether the seat's person is there and has not been left behind.
    bool present(int position) const;
    // The seat's person did not answer in time: the computer plays it until
    // they say anything.
    void setAway(int position, std::chrono::seconds patience);

    // A line for the seat's person alone; the last "hand" line is kept and
    // given again to a person who comes back.
    void toSeat(int position, const std::string& line);
    // A line for everyone, kept in the deal's log that a newcomer is given.
    void publish(const std::string& line);
    // A line for everyone that stands for the whole match ("table", "score").
    void setStanding(std::size_t slot, const std::string& line);
    // A new deal: its log starts empty, and no hand is kept.
    void newDeal();

    // How many guests are connected now, of every kind (for the tests' look).
    int guestCount() const;

    struct Guest;

private:
    explicit TableServer(Settings settings);
    void loop();
    void acceptGuests(std::chrono::steady_clock::time_point now);
    void service(Guest& guest, short events, std::chrono::steady_clock::time_point now);
    void heard(Guest& guest, const std::string& line, std::chrono::steady_clock::time_point now);
    void hello(Guest& guest, const std::string& line);
    void seat(Guest& guest, int position, const std::string& name);
    void sendTo(Guest& guest, const std::string& line);
    void sendAway(Guest& guest, const std::string& reason);
    void drop(Guest& guest, const std::string& why);
    void flush(Guest& guest);
    void playerLine(int position);
    void tellEveryone(const std::string& line);
    void greet(Guest& guest);
    void wakeUp() const;

    struct Seat {
        std::string name;
        bool person = false;
        bool away = false;
        bool asked = false;  // a question went to the person and is not answered yet
        Guest* guest = nullptr;
        std::deque<std::string> answers;
        std::string hand;
    };

    Settings settings;
    int listener = -1;
    int boundPort = 0;
    std::array<int, 2> wake{-1, -1};
    mutable std::mutex lock;
    NetCondition changed;
    std::vector<std::unique_ptr<Guest>> guests;
    std::array<Seat, seatCount> seats;
    std::vector<std::string> standing;
    std::array<std::string, seatCount> playerLines;
    std::vector<std::string> dealLog;
    bool started = false;
    bool ending = false;
    std::chrono::steady_clock::time_point endBy{};
    std::mutex joining;  // one finish() joins the network thread, the others wait for it
    NetThread network;
};
