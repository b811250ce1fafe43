// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>

namespace dustwick {

class ListingCache;

// Hears that a long operation has visited `items` more items (entries listed,
// files and folders measured) since it last called; the counts add up to all
// the items the operation visited. Called on the thread that started the
// operation, never for 0.
using ProgressHandler = std::function<void(std::int64_t items)>;

// How a caller runs one of the scan layer's long operations (a measurement,
// a scan): how many threads it may keep busy, how it is asked to stop, and
// where it reports how far it has got, and where a leftover scan takes its
// folder listings from. The default runs on the caller's thread alone, is
// never stopped, reports nothing and lists every folder anew.
struct ScanOptions {
    // The most threads the operation keeps busy at once, the caller's
    // included (0 counts as 1). With more than one, measuring a large folder
    // may start helper threads of its own for the call, never more than the
    // cores nor four threads in all. The default suits a caller that runs
    // several operations side by side on its own pool; a program that runs
    // one at a time (the command line) gives the number of cores.
    unsigned threads = 1;
    // Checked before each entry and each measured item: once a stop is
    // requested, the operation answers `Stopped` instead of a result.
    std::stop_token stop{};
    ProgressHandler progress{};
    // When set, a leftover scan (and so a footprint) lists its folders
    // through this cache, which the caller owns and which must outlive the
    // call; other operations ignore it.
    ListingCache* listings = nullptr;
};

} // namespace dustwick
