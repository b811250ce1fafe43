// SPDX-License-Identifier: MIT
#include "CLI/Diagnostics.h"

#include "CLI/ExitStatus.h"

#include <array>

namespace dustwick::cli::Diagnostics {

// Writes "programName: command: message", leaving out the command part when `command` is empty.
void report(std::ostream& err, std::string_view command, std::string_view message) {
    err << programName << ": ";
    if (!command.empty())
        err << command << ": ";
    err << message << '\n';
}

// Adds a hint line naming the command's help when there is a command, or the program's otherwise,
// then flushes so the message appears before the program exits.
int usageError(std::ostream& err, std::string_view command, std::string_view message) {
    report(err, command, message);
    err << "Run '" << programName << ' ';
    if (!command.empty())
        err << command << ' ';
    err << "--help' for usage.\n";
    err.flush();
    return ExitStatus::refused;
}

// The same message without the help hint, and the same status as a usage error.
int refusal(std::ostream& err, std::string_view command, std::string_view message) {
    report(err, command, message);
    err.flush();
    return ExitStatus::refused;
}

// Wraps the text in single quotes and escapes what would break the line or be invisible: a newline
// becomes \n, a tab \t, a backslash \\, and byte 0x1b becomes \x1b.
std::string quoted(std::string_view text) {
    static constexpr std::array<char, 16> hexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                                    '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string result = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            result += "\\n";
        } else if (c == '\t') {
            result += "\\t";
        } else if (c == '\\') {
            result += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            result += "\\x";
            result += hexDigits[byte >> 4];
            result += hexDigits[byte & 0xf];
        } else {
            // Bytes of 0x80 and above pass unchanged, so UTF-8 names are printed as they are.
            result += c;
        }
    }
    result += '\'';
    return result;
}

} // namespace dustwick::cli::Diagnostics
