// Prints each argument after the program name on a line of its own, or into the file named by the first
// argument when it starts with "--out=".
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    int first = 1;
    std::ofstream file;
    std::ostream* out = &std::cout;
    if (argc > 1 && std::string(argv[1]).rfind("--out=", 0) == 0) {
        file.open(std::string(argv[1]).substr(6));
        out = &file;
        first = 2;
    }
    for (int i = first; i < argc; ++i) *out << argv[i] << '\n';
    return 0;
}
