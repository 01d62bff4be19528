// The baseline the server's start-up is measured against: a minimal C++
// program that reads one line and writes one line.
#include <iostream>
#include <string>

int main() {
    std::string line;
    std::getline(std::cin, line);
    std::cout << R"({"jsonrpc":"2.0","id":1,"result":{}})" << '\n' << std::flush;
    return 0;
}
