#pragma once

// Sets the C library's characters (LC_CTYPE) to UTF-8, which every text of
// the game is: the environment's locale when it is UTF-8, otherwise C.UTF-8,
// so that the terminal's libraries read and show the characters typed
// whatever LANG says. False when no UTF-8 locale can be set.
bool useUtf8Characters();
