/*
 * Prints the option summary to a stream the caller chooses and recognises a request for it;
 * neither function exits the program, which is left to the caller.
 */
#include "framework/app/commandline.h"

#include <algorithm>

void printUsage(std::ostream& out, const std::string& program)
{
    out << "Usage: " << program
        << " [options]\n"
           "\n"
           "General options:\n"
           "  --help, -h, /?              Show this help message and exit\n"
           "  --encrypt <password>        Encrypt assets (requires ENABLE_ENCRYPTION == 1 && "
           "ENABLE_ENCRYPTION_BUILDER == 1 build)\n"
           "\n"
           "DAT debugging:\n"
           "  --dump-dat-to-json=<path|ver> Dump the specified Velmo DAT file or version as JSON (requires "
           "FRAMEWORK_EDITOR build)\n"
           "    --dump-dat-output=<path>    Write JSON to file instead of stdout\n"
           "    --dump-dat-compact          Emit compact (single-line) JSON\n";
    // Flushed at once so that the text is out even if the process ends abruptly afterwards.
    out.flush();
}

bool hasHelpOption(const std::vector<std::string>& args)
{
    // Whole arguments are compared, so "--help=x" does not count, and an empty list gives false.
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "/?"; });
}
