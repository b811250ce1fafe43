// SPDX-License-Identifier: MIT
#pragma once

#include "Scan/AppFootprint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace dustwick {

// The latest footprint of each application, guarded by request tickets so
// that a scan overtaken by a newer one, or by a reset of the whole cache,
// can never overwrite a newer result. Not safe for concurrent use: the
// application changes it on its UI thread only.
class AppFootprintCache {
public:
    // The right to publish a footprint for one application, as long as no
    // newer ticket for it was issued and the cache was not reset since.
    struct Request {
        std::string bundleID;
        std::uint64_t revision = 0;

        friend bool operator==(const Request&, const Request&) = default;
    };

    // A new ticket for `bundleID`, replacing its older one. Revisions count
    // up by one per ticket, over all applications, for the cache's lifetime.
    [[nodiscard]] Request beginScan(const std::string& bundleID);

    // Whether `request` is the newest ticket of its application.
    [[nodiscard]] bool isCurrent(const Request& request) const;

    // Stores `footprint` for the request's application when the request is
    // current, replacing the footprint stored before, and answers whether it
    // did. The ticket stays current: it may publish again.
    bool publish(AppFootprint footprint, const Request& request);

    // The stored footprint of `bundleID`; null when there is none. The
    // footprint is shared, never copied, and immutable: it stays valid and
    // unchanged however the cache changes later (across a coroutine's
    // suspension, say), for as long as the answer is kept.
    [[nodiscard]] std::shared_ptr<const AppFootprint> operator[](const std::string& bundleID) const;

    // Forgets every ticket and footprint. Revisions go on counting, so no
    // ticket issued before can ever be current again.
    void reset();

private:
    std::uint64_t m_revision = 0;
    std::unordered_map<std::string, Request> m_requests;
    std::unordered_map<std::string, std::shared_ptr<const AppFootprint>> m_snapshots;
};

} // namespace dustwick
