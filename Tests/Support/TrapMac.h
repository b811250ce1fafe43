// SPDX-License-Identifier: MIT
#pragma once

#include "Support/EntryOwners.h"
#include "Support/MacTree.h"

// A small Mac on which the extended matching is easy to get wrong: beside
// each leftover an extended rule should add for an application lies a near
// miss that belongs to another installed application, to several, or to
// none that a rule could prove. Every entry is recorded with its owner.
//
// Installed in "/Applications": Acme Editor (com.acme.editor; a login item,
// an extension behind its team identifier, XPC services, one of them deep in
// a framework and one shared with Acme Studio, a privileged helper tool, a
// launch agent of its own and the programs of three launch jobs), Acme Studio
// (com.acme.studio), Acme Editor Helper (com.acme.editorhelper), Acme Cloud
// (com.acme.editorsync.cloud), Quill (com.initech.quill), Quill Sync
// (com.hooli.quillsync), Umbrella Vault (com.umbrella.vault.mac), Globex
// Writer and Globex Reader (com.globex.suite.writer, .reader).
namespace dustwick::test::TrapMac {

// What differs from the tree above. Each switch changes what some entries
// are to the applications, and so the owners recorded for them.
struct Variant {
    // An application Editor (com.hooli.editor) is installed too.
    bool editorInstalled = false;
    // Quill's identifier is com.initech.quillapp.
    bool quillApp = false;
    // Acme Sync (com.acme.sync) is installed, with two launch agents that run
    // its program.
    bool acmeSync = false;
    // A chat application is installed (ru.keepcoder.Telegram, named
    // Telegram), with a login item.
    bool chatApp = false;
    // Acme Studio, Acme Editor Helper and Acme Cloud are not installed: Acme
    // Editor is the only application of its vendor. Their leftovers stay.
    bool onlyAcmeEditor = false;
};

// Writes the tree of `variant` into `mac`, recording in `owners` the owner of
// every entry written: the bundle identifier of the application it belongs
// to, or `EntryOwners::shared`.
void write(MacTree& mac, EntryOwners& owners, const Variant& variant = {});

} // namespace dustwick::test::TrapMac
