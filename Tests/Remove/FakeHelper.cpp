// SPDX-License-Identifier: MIT
#include "FakeHelper.h"

#include "Platform/FilePath.h"
#include "Platform/ItemInFolder.h"
#include "Platform/TrashFolder.h"

#include <system_error>

namespace dustwick::test {

void FakeHelper::refuse(const std::filesystem::path& path, std::string message) {
    // Answers are keyed by the native path string, so a later refuse or moveAndReport for the same
    // path replaces the earlier one.
    m_answers[path.native()] = {false, std::move(message)};
}

void FakeHelper::moveAndReport(const std::filesystem::path& path, std::string message) {
    m_answers[path.native()] = {true, std::move(message)};
}

RemovalServices::TrashSystemItemsOperation FakeHelper::operation() {
    return
        [this](const std::vector<std::filesystem::path>& urls) { return trashSystemItems(urls); };
}

std::string FakeHelper::move(const std::filesystem::path& url) const {
    // The Trash under m_home is created when missing; if it cannot be opened, its reason is
    // returned and nothing is moved.
    const auto trash = TrashFolder::open(m_home, TrashFolder::Creation::whenMissing);
    if (!trash)
        return trash.error().reason();
    // The item is opened through its parent folder and last component; an open error becomes the
    // system's text for its errno.
    auto item = ItemInFolder::open(FilePath::deletingLastPathComponent(url),
                                   FilePath::lastPathComponent(url));
    if (!item)
        return std::generic_category().message(item.error().errnum);
    if (const auto moved = trash->moveIn(*item); !moved)
        return std::generic_category().message(moved.error());
    // An empty string tells the caller the move succeeded.
    return {};
}

std::map<std::string, std::string>
FakeHelper::trashSystemItems(const std::vector<std::filesystem::path>& urls) {
    // Every call is recorded, an empty list included, before any answer is looked up.
    m_calls.push_back(urls);
    std::map<std::string, std::string> messages;
    for (const auto& url : urls) {
        const auto arranged = m_answers.find(url.native());
        // A refused path is reported with its message and never moved.
        if (arranged != m_answers.end() && !arranged->second.moves) {
            messages[url.native()] = arranged->second.message;
            continue;
        }
        // The daemon's message for a move that failed is the Trash's fault
        // or the system's text.
        if (const auto moved = move(url); !moved.empty())
            messages[url.native()] = moved;
        else if (arranged != m_answers.end())
            messages[url.native()] = arranged->second.message;
    }
    return messages;
}

} // namespace dustwick::test
