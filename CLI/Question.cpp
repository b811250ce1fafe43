// SPDX-License-Identifier: MIT
#include "CLI/Question.h"

#include <algorithm>
#include <cctype>

namespace dustwick::cli::Question {

bool saysYes(const std::string& answer) {
    const auto first = answer.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return false;
    // Trims spaces, tabs and carriage returns from both ends, then lowercases: " Yes\r" becomes
    // "yes". The cast to unsigned char keeps tolower defined for bytes above 127.
    std::string word = answer.substr(first, answer.find_last_not_of(" \t\r") + 1 - first);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word == "y" || word == "yes";
}

bool ask(const std::string& question, std::istream* input, std::ostream& out, std::ostream& err) {
    // Flushing out first puts everything already written there ahead of the question on a shared
    // terminal.
    out.flush();
    err << question;
    err.flush();
    std::string answer;
    // A null input or a failed read counts as no.
    if (!input || !std::getline(*input, answer)) {
        // End of input (Ctrl-D) leaves the cursor after the question.
        err << '\n';
        return false;
    }
    return saysYes(answer);
}

} // namespace dustwick::cli::Question
