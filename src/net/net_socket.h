#pragma once

#include <chrono>
#include <string>

#include "net/table_protocol.h"

// A listening TCP socket on the address (every address of the machine,
// IPv6 and IPv4, when it names none), non-blocking; -1 with the reason.
int listenOn(const TableAddress& address, std::string& why);

// The local port a socket is bound to.
int localPort(int fd);

// Non-blocking, and closed in any program this one starts.
void setNonBlocking(int fd);

// A dead peer is noticed within about half a minute, even when nothing is sent.
void keepAlive(int fd);

// A connection to the address, made within `within`, non-blocking once
// made; -1 with the reason.
int connectTo(const TableAddress& address, std::chrono::milliseconds within, std::string& why);
