#include <cstdlib>
#include <iostream>
#include <string>

#include "game/game.h"
#include "players/kav_human_player.h"
#include "players/kav_player.h"

int main() {
    std::cout << "Please input your name:" << std::endl;
    std::string name;
    std::getline(std::cin, name);
    // A line typed with a CR LF ending keeps its CR; left in the name it would
    // send the cursor back to the start of every hand line.
    if (!name.empty() && name.back() == '\r') {
        name.pop_back();
    }
    std::srand(3267);
    KavPlayer p1("Alice");
    KavPlayer p2("Bob");
    KavHumanPlayer p3(name);
    Game g(&p1, &p2, &p3);
    g.run();
    if (p3.hasLeft()) {
        std::cerr << "climb: standard input ended before the deal was over" << std::endl;
        return 1;
    }
    return 0;
}
