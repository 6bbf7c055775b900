#include <iostream>
#include <string>
#include <vector>

#include "framework/app/commandline.h"

int main(int argc, char* argv[])
{
    std::vector<std::string> args(argv, argv + argc);

    if (hasHelpOption(args)) {
        printUsage(std::cout, args[0]);
        return 0;
    }
    return 0;
}
