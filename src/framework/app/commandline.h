#pragma once

#include <ostream>
#include <string>
#include <vector>

// "Usage: " + program + the list of options.
void printUsage(std::ostream& out, const std::string& program);

// True when any argument, the program path included, is exactly "--help", "-h" or "/?".
bool hasHelpOption(const std::vector<std::string>& args);
