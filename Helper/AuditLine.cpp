// SPDX-License-Identifier: MIT
#include "Helper/AuditLine.h"

#include <array>
#include <cerrno>
#include <unistd.h>

namespace dustwick::AuditLine {

std::string quoted(std::string_view text) {
    static constexpr std::array<char, 16> hexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                                    '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string result = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Newline and tab get their short escapes before the general control-character branch,
        // which would otherwise catch them too: a tab becomes "\t", not "\x09".
        if (c == '\n') {
            result += "\\n";
        } else if (c == '\t') {
            result += "\\t";
        } else if (c == '\\' || c == '\'') {
            result += '\\';
            result += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            result += "\\x";
            result += hexDigits[byte >> 4];
            result += hexDigits[byte & 0xf];
        } else {
            result += c;
        }
    }
    result += '\'';
    return result;
}

std::string client(uid_t uid, pid_t pid, std::string_view program) {
    return "uid " + std::to_string(uid) + " pid " + std::to_string(pid) + " " + quoted(program);
}

std::string version(std::string_view version) {
    return "version: " + std::string(version);
}

std::string trash(const std::vector<std::string>& paths, const HelperReply::Dictionary& messages) {
    std::string line = "trash " + std::to_string(paths.size()) + " items";
    // The first path follows ": " and each later one follows "; ", so no separator trails.
    const char* separator = ": ";
    for (const std::string& path : paths) {
        line += separator;
        separator = "; ";
        line += quoted(path);
        const auto found = messages.find(path);
        line += ' ';
        // Only the path is quoted; the message from `messages` is appended as it stands.
        line += found == messages.end() ? "moved" : found->second;
    }
    return line;
}

std::string backgroundItems(const tl::expected<std::size_t, std::string>& dumpSize) {
    // The error text is appended unquoted inside the parentheses.
    if (!dumpSize)
        return "read startup items: none (" + dumpSize.error() + ")";
    return "read startup items: " + std::to_string(*dumpSize) + " bytes";
}

void write(std::string_view line) {
    std::string text(line);
    text += '\n';
    // One write per line; a short write (a full pipe) finishes the line
    // rather than dropping its end.
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t count = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        // Any other error, or a write of zero bytes, abandons the line and may leave it partly
        // written.
        if (count <= 0)
            return;
        written += static_cast<std::size_t>(count);
    }
}

} // namespace dustwick::AuditLine
