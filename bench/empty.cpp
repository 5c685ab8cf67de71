// An empty C++ program with the standard streams linked in: the cost of
// starting any such program, as a yardstick for a whole deal.
#include <iostream>

int main() { return 0; }
