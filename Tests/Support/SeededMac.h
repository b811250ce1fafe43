// SPDX-License-Identifier: MIT
#pragma once

#include "Support/EntryOwners.h"
#include "Support/MacTree.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// A machine full of applications and their leftovers, drawn from a seeded
// random generator: the same seed and shape always write the same tree. For
// the tests and benchmarks that need many applications at once (the size
// sweep), where a hand-written fixture would be too small to show anything.
//
// Each application is a bundle in "/Applications" (some in a vendor's
// subfolder, some in "~/Applications") with an executable, resources and a
// framework inside. Most of them leave something in the Library folders,
// spread over the twenty roots the leftover scanner searches (no launch
// agents: each one found would start a launchctl process): folders keyed by
// the bundle identifier or named after the application, a vendor's folder
// with the product inside, preference files, group containers. Unrelated
// entries of the system and of nobody lie among them. Every name is
// invented.
//
// On request some applications also ship components of their own (a login
// item, an XPC service inside their framework, a launch agent running a
// program of the bundle) and leave entries keyed by those, behind their
// vendor's team identifier, and named after their helper; the vendor's
// applications share a group container. The launch agents found by a scan
// then start launchctl: point the scanner at a stand-in.
namespace dustwick::test::SeededMac {

struct Shape {
    int applications = 300;
    // The share of applications that leave something in the Library.
    double withLeftovers = 0.85;
    // Multiplies the number of files in each bundle and leftover folder;
    // 1.0 writes on the order of 330 files per application.
    double fileScale = 1.0;
    unsigned seed = 20240901;
    // The share of applications with components of their own. At 0 nothing
    // is drawn for them, so that a seed writes the same tree as without.
    double withComponents = 0.0;
};

struct Written {
    // The files, folders and links written.
    std::int64_t items = 0;
    // The folders that hold everything written: the Applications folders
    // and the two Library folders.
    std::vector<std::filesystem::path> topFolders;
};

// Writes a machine of `shape` into `mac`. With `owners`, records the owner of
// each bundle and Library entry written: the application's identifier, the
// entry's own name for software that is not installed, `EntryOwners::shared`
// for a vendor's folder and the system's entries.
Written write(MacTree& mac, const Shape& shape = {}, EntryOwners* owners = nullptr);

} // namespace dustwick::test::SeededMac
