// SPDX-License-Identifier: MIT
#include "FakeHelper.h"

#include "Platform/FileManager.h"

namespace dustwick::test {

void FakeHelper::refuse(const std::filesystem::path& path, std::string message) {
    m_answers[path.native()] = {false, std::move(message)};
}

void FakeHelper::moveAndReport(const std::filesystem::path& path, std::string message) {
    m_answers[path.native()] = {true, std::move(message)};
}

RemovalServices::TrashSystemItemsOperation FakeHelper::operation() {
    return
        [this](const std::vector<std::filesystem::path>& urls) { return trashSystemItems(urls); };
}

std::map<std::string, std::string>
FakeHelper::trashSystemItems(const std::vector<std::filesystem::path>& urls) {
    m_calls.push_back(urls);
    std::map<std::string, std::string> messages;
    for (const auto& url : urls) {
        const auto arranged = m_answers.find(url.native());
        if (arranged != m_answers.end() && !arranged->second.moves) {
            messages[url.native()] = arranged->second.message;
            continue;
        }
        // The daemon's message for a move that failed is the system's text.
        if (const auto moved = FileManager::trashItem(url, m_trash); !moved)
            messages[url.native()] = moved.error().description;
        else if (arranged != m_answers.end())
            messages[url.native()] = arranged->second.message;
    }
    return messages;
}

} // namespace dustwick::test
