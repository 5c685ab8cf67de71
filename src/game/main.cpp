#include <cstdlib>
#include <iostream>
#include <string>

#include "game/game.h"
#include "game/options.h"
#include "players/kav_human_player.h"
#include "players/kav_player.h"

int main(int argc, char** argv) {
    const ParsedCommandLine command = parseCommandLine(argc, argv, std::cout, std::cerr);
    if (command.exitStatus) {
        return *command.exitStatus;
    }
    const Options& options = command.options;
    if (options.randomDeal) {
        std::cerr << "climb: deal " << options.seed << std::endl;
    }
    std::cout << "Please input your name:" << std::endl;
    std::string name;
    std::getline(std::cin, name);
    // A line typed with a CR LF ending keeps its CR; left in the name it would
    // send the cursor back to the start of every hand line.
    if (!name.empty() && name.back() == '\r') {
        name.pop_back();
    }
    std::srand(options.seed);
    KavPlayer p1("Alice");
    KavPlayer p2("Bob");
    KavHumanPlayer p3(name);
    Game g(&p1, &p2, &p3);
    g.run();
    if (p3.hasLeft()) {
        std::cerr << "climb: standard input ended before the deal was over" << std::endl;
        return exitUnfinished;
    }
    return exitPlayed;
}
