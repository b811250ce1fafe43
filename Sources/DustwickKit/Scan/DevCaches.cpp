// SPDX-License-Identifier: MIT
#include "Scan/DevCaches.h"

#include "Platform/FileManager.h"
#include "Platform/PathOrder.h"
#include "Scan/FileSize.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace dustwick::DevCaches {
namespace {

// The views point into string literals, so the static table below never holds a dangling view.
struct CatalogEntry {
    std::string_view id;
    std::string_view name;
    std::string_view detail;
    std::string_view relativePath;
};

} // namespace

std::vector<DevCacheLocation> catalog(const std::filesystem::path& home) {
    // The table is built once on first use; C++ makes that first initialisation safe when several
    // threads call at once.
    static const CatalogEntry entries[] = {
        {"xcode-deriveddata", "Xcode DerivedData",
         "Build products and indexes; rebuilt on the next build.",
         "Library/Developer/Xcode/DerivedData"},
        {"simulator-caches", "Simulator caches",
         "CoreSimulator caches; devices and their data are untouched.",
         "Library/Developer/CoreSimulator/Caches"},
        {"swiftpm", "Swift Package Manager cache",
         "Package checkouts and manifests; re-fetched on demand.",
         "Library/Caches/org.swift.swiftpm"},
        {"npm", "npm cache", "Downloaded packages; re-fetched on install.", ".npm/_cacache"},
        {"pnpm", "pnpm store", "Content-addressable package store; re-fetched on install.",
         "Library/pnpm/store"},
        {"yarn", "Yarn cache", "Downloaded packages; re-fetched on install.",
         "Library/Caches/Yarn"},
        {"pip", "pip cache", "Downloaded wheels; re-fetched on install.", "Library/Caches/pip"},
        {"uv", "uv cache", "Downloaded wheels and builds; re-fetched on install.",
         "Library/Caches/uv"},
        {"cargo", "Cargo registry cache", "Downloaded crates; re-fetched on build.",
         ".cargo/registry/cache"},
        {"go-build", "Go build cache", "Compiled objects; rebuilt on the next build.",
         "Library/Caches/go-build"},
        {"homebrew", "Homebrew downloads", "Downloaded bottles and casks; re-fetched when needed.",
         "Library/Caches/Homebrew"},
        {"cocoapods", "CocoaPods cache", "Downloaded pods; re-fetched on install.",
         "Library/Caches/CocoaPods"},
        {"playwright", "Playwright browsers",
         "Downloaded browser builds; re-fetched by npx playwright install.",
         "Library/Caches/ms-playwright"},
    };
    std::vector<DevCacheLocation> locations;
    locations.reserve(std::size(entries));
    for (const CatalogEntry& entry : entries) {
        // Each relative path is appended below `home`: for example "/Users/a" and
        // "Library/Caches/pip" give "/Users/a/Library/Caches/pip". Absent caches are listed too.
        locations.push_back({std::string(entry.id), std::string(entry.name),
                             std::string(entry.detail), home / entry.relativePath});
    }
    return locations;
}

tl::expected<Findings<DevCacheStatus>, Stopped>
present(const std::filesystem::path& home, bool computeSizes, const ScanOptions& options) {
    std::vector<DevCacheStatus> found;
    std::vector<std::filesystem::path> unreadable;
    // Errors from measuring are collected and never end the scan.
    const ErrorHandler collect = [&](const std::filesystem::path& url, const PlatformError&) {
        unreadable.push_back(url);
    };
    // The loop takes each location by reference so it can be moved into the result instead of
    // copied.
    for (DevCacheLocation& location : catalog(home)) {
        // The stop is checked and progress counted before the existence check, so every entry
        // checked counts once, whether it exists or not.
        if (options.stop.stop_requested())
            return tl::unexpected(Stopped{});
        if (options.progress)
            options.progress(1);
        // Three outcomes: no answer means existence could not be told, so the path is recorded as
        // unreadable and skipped. False means the path is absent and is skipped without a record.
        // True means the path goes on to be measured.
        const auto exists = FileManager::existence(location.url);
        if (!exists)
            unreadable.push_back(location.url);
        if (!exists || !*exists)
            continue;
        // Measured only when asked: walking a cache folder is the expensive
        // part, and only entries that exist are walked. A stopped
        // measurement leaves no size; the call then answers nothing but
        // `Stopped` anyway.
        std::optional<std::int64_t> size;
        if (computeSizes)
            size = FileSize::allocatedSize(location.url, collect, options).value_or(std::nullopt);
        found.push_back({std::move(location), size});
    }
    // The last measurement may have been the one stopped.
    if (options.stop.stop_requested())
        return tl::unexpected(Stopped{});
    // Unreadable paths are sorted and de-duplicated, while `found` keeps catalogue order.
    return Findings<DevCacheStatus>{std::move(found),
                                    PathOrder::sortedUnique(std::move(unreadable))};
}

} // namespace dustwick::DevCaches
