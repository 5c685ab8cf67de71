#pragma once

#include <string>

#include "net/table_guest.h"
#include "net/table_sitting.h"
#include "screen/table_view.h"
#include "terminal/full_screen.h"

// What the table on the screen shows of a guest's table: the question
// pending (a play or a bid), what the person has typed so far.
TableView guestView(const GuestTable& table, HostAsks pending, const std::string& typed);

// The table at a person's terminal on the whole screen, until the match
// ends or the table goes: the status to exit with, and the last words for
// standard error in `words`.
int sitAtTableOnScreen(TableLink& link, FullScreen& screen, std::string& words);
