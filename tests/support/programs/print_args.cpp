// Prints each argument after the program name on a line of its own. With "--out=<file>" first, the lines
// go to that file, which appears only once it is complete (written beside it, then renamed).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    if (argc > 1 && std::string(argv[1]).rfind("--out=", 0) == 0) {
        const std::string target = std::string(argv[1]).substr(6);
        const std::string partial = target + ".partial";
        {
            std::ofstream file(partial, std::ios::binary);
            for (int i = 2; i < argc; ++i) file << argv[i] << '\n';
        }
        return std::rename(partial.c_str(), target.c_str()) == 0 ? 0 : 1;
    }
    for (int i = 1; i < argc; ++i) std::cout << argv[i] << '\n';
    return 0;
}
