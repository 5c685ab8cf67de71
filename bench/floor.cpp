// The least a console program can do for one scripted deal: read every typed
// line with std::getline and write the deal's transcript line by line with
// std::endl. Its instruction count is the floor that the game is measured
// against.
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: climb_floor TRANSCRIPT < INPUT" << std::endl;
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    std::ifstream transcript(argv[1]);
    while (std::getline(transcript, line)) {
        std::cout << line << std::endl;
    }
    return 0;
}
