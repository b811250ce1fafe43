// SPDX-License-Identifier: MIT
#include "Scan/AppFootprintCache.h"

#include <utility>

namespace dustwick {

AppFootprintCache::Request AppFootprintCache::beginScan(const std::string& bundleID) {
    Request request{bundleID, ++m_revision};
    m_requests.insert_or_assign(bundleID, request);
    return request;
}

bool AppFootprintCache::isCurrent(const Request& request) const {
    const auto found = m_requests.find(request.bundleID);
    return found != m_requests.end() && found->second == request;
}

bool AppFootprintCache::publish(AppFootprint footprint, const Request& request) {
    if (!isCurrent(request))
        return false;
    m_snapshots.insert_or_assign(request.bundleID,
                                 std::make_shared<const AppFootprint>(std::move(footprint)));
    return true;
}

std::shared_ptr<const AppFootprint>
AppFootprintCache::operator[](const std::string& bundleID) const {
    const auto found = m_snapshots.find(bundleID);
    return found == m_snapshots.end() ? nullptr : found->second;
}

void AppFootprintCache::reset() {
    m_requests.clear();
    m_snapshots.clear();
}

} // namespace dustwick
