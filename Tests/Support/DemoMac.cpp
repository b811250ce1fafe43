// SPDX-License-Identifier: MIT
#include "Support/DemoMac.h"

#include "Inventory/SensitiveApps.h"
#include "Support/AppIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dustwick::test::DemoMac {

namespace {

namespace fs = std::filesystem;

// Sizes in the tables below are counts of 1024 bytes; MacTree::file receives bytes, so 2400
// becomes 2,457,600.
constexpr std::int64_t kilobytes = 1024;

// One bundle, written at its tree path with an Info built from the identifier and version, an
// executable of executableKB kilobytes named after the bundle, and an icon. An empty displayName
// leaves the Info without one.
struct DemoApp {
    std::string_view path; // tree path of the bundle
    std::string_view bundleID;
    std::string_view version;
    std::int64_t executableKB; // the bulk of the bundle
    std::string_view displayName = {};
};

// The applications on the machine. Sizes are kept small (a few megabytes at
// most) so that the whole demo is written in a moment; their proportions are
// what a real machine shows.
constexpr std::array<DemoApp, 31> apps{{
    {"/Applications/Quillmark.app", "io.quillmark.Quillmark", "3.2.1", 2400},
    {"/Applications/Tidewater Suite/Tidewater Mail.app", "com.tidewater.mail", "12.4", 3600},
    {"/Applications/Tidewater Suite/Tidewater Calendar.app", "com.tidewater.calendar", "12.4",
     2100},
    {"/Applications/Pebblewave.app", "net.pebblewave.player", "2.0.3", 1800},
    {"/Applications/Ferngrid.app", "com.ferngrid.Ferngrid", "5.1", 4200},
    {"/Applications/Orbitline Terminal.app", "dev.orbitline.terminal", "0.19.2", 1200},
    {"/Applications/Cobalt Reader.app", "com.cobaltsoft.reader", "7.0", 2600},
    {"/Applications/Utilities/Cobalt Scanner.app", "com.cobaltsoft.scanner", "2.3", 900},
    {"/Applications/Lanternlink.app", "com.lanternlink.client", "4.8.0", 1500},
    {"/Applications/Mosskit Studio.app", "com.mosskit.studio", "2024.2", 4800},
    {"/Applications/Plinth.app", "app.plinth.Plinth", "1.9", 600},
    {"~/Applications/Driftnote.app", "com.driftnote.mac", "3.0", 1100},
    {"/Applications/Sablewood Photo.app", "com.sablewood.photo", "6.2.0", 4400},
    {"/Applications/Gannet Draw.app", "com.gannetlabs.draw", "11.0.4", 3900},
    {"/Applications/Tallyho Budget.app", "com.tallyho.budget", "2.4", 700},
    {"/Applications/Wrenfield Sync.app", "com.wrenfield.sync", "8.1", 1300},
    {"/Applications/Marrow DB.app", "io.marrowdb.client", "1.4.2", 1600},
    {"~/Applications/Snipjar.app", "com.snipjar.mac", "0.9.7", 400},
    {"/Applications/Parlance.app", "com.parlance.translate", "2.2", 1000},
    {"/Applications/Hearth Weather.app", "com.hearthapps.weather", "5.0", 800},
    {"/Applications/Tessellate.app", "com.tessellate.modeler", "3.5", 3300, "Tessellate 3D"},
    {"~/Applications/Fathom Calc.app", "com.fathomworks.calc", "1.2", 500},
    {"/Applications/Loomspace.app", "io.loomspace.desktop", "1.88.0", 3700},
    {"/Applications/Corvid Browser.app", "org.corvid.browser", "121.0", 4600},
    {"/Applications/Corvid Browser Beta.app", "org.corvid.browser.beta", "122.0b3", 4500},
    {"/Applications/Bramble.app", "com.bramblehq.git", "4.1", 1900},
    {"/Applications/Quarry.app", "com.quarrytools.zip", "6.0", 700},
    {"/Applications/Amberlight.app", "com.amberlight.screen", "1.1.0", 300},
    {"~/Applications/Utilities/Kettle Timer.app", "com.kettleapps.timer", "2.0", 200},
    {"/Applications/Ridgeback FTP.app", "com.ridgeback.ftp", "5.4.1", 1400},
    // Apple's own: never listed, but claimants of the orphan scan.
    {"/Applications/Stagehand.app", "com.apple.Stagehand", "4.0", 900},
}};

// System bundles go through the same writer as the others, under /System/Applications, and take
// the hues that follow those of the user's applications.
constexpr std::array<DemoApp, 2> systemApps{{
    {"/System/Applications/Almanac.app", "com.apple.Almanac", "15.0", 300},
    {"/System/Applications/Tally.app", "com.apple.Tally", "11.0", 200},
}};

// Bundles inside the applications: helpers, login items, services.
// Sablewood Photo's login item has an identifier that is not its
// application's: only the extended rules tie its files to Sablewood Photo.
constexpr std::array<DemoApp, 7> nestedBundles{{
    {"/Applications/Tidewater Suite/Tidewater Mail.app/Contents/Library/LoginItems/Tidewater Mail "
     "Helper.app",
     "com.tidewater.mail.helper", "12.4", 120},
    {"/Applications/Loomspace.app/Contents/Library/LoginItems/Loomspace Login Helper.app",
     "io.loomspace.desktop.login-helper", "1.88.0", 80},
    {"/Applications/Loomspace.app/Contents/Frameworks/Loomspace Helper (Renderer).app",
     "io.loomspace.desktop.helper.renderer", "1.88.0", 160},
    {"/Applications/Corvid Browser.app/Contents/Frameworks/Corvid Browser Helper.app",
     "org.corvid.browser.helper", "121.0", 240},
    {"/Applications/Plinth.app/Contents/Library/LoginItems/Plinth Launcher.app",
     "app.plinth.Plinth.launcher", "1.9", 40},
    {"/Applications/Wrenfield Sync.app/Contents/XPCServices/WrenfieldFileProvider.xpc",
     "com.wrenfield.sync.fileprovider", "8.1", 200},
    {"/Applications/Sablewood Photo.app/Contents/Library/LoginItems/Sablewood Import Agent.app",
     "com.sablewood.ImportAgent", "6.2.0", 140},
}};

// What the applications leave in the Library folders: regular files of the
// given size; the folders above them are made as needed.
struct DemoFile {
    // A tree path in the same form as the bundle paths above; its parent folders need not be
    // listed, since the comment above the struct says they are made as needed.
    std::string_view path;
    // Kilobytes; multiplied by the kilobytes constant when written, so 48 becomes 49,152 bytes.
    std::int64_t sizeKB;
};

// Inserted between the bundle identifier and ".plist" in the name of each ByHost preference file,
// "<identifier>.<byHost>.plist"; the same value for every such file.
constexpr std::string_view byHost = "8F3C2A1B-4D5E-4F70-8192-A3B4C5D6E7F8";

// The array's size must equal the number of entries: with fewer, the remaining elements are
// value-initialized, with an empty path and size 0, and are still passed to mac.file. The same
// holds for every fixed-size table in this file.
constexpr std::array<DemoFile, 77> leftovers{{
    // Quillmark: a plain document editor.
    {"~/Library/Application Support/Quillmark/Drafts/untitled.qmd", 48},
    {"~/Library/Application Support/Quillmark/Themes/dusk.css", 12},
    {"~/Library/Caches/io.quillmark.Quillmark/Cache.db", 640},
    {"~/Library/Saved Application State/io.quillmark.Quillmark.savedState/windows.plist", 8},
    {"~/Library/HTTPStorages/io.quillmark.Quillmark/httpstorages.sqlite", 20},
    {"~/Library/Application Support/com.apple.sharedfilelist/"
     "com.apple.LSSharedFileList.ApplicationRecentDocuments/io.quillmark.quillmark.sfl3",
     8},
    // Tidewater: a vendor folder holding one folder per product.
    {"~/Library/Application Support/Tidewater/Mail/Mailboxes/Inbox.mbox", 2800},
    {"~/Library/Application Support/Tidewater/Mail/Accounts.plist", 8},
    {"~/Library/Application Support/Tidewater/Calendar/Calendars.sqlite", 420},
    {"~/Library/Caches/Tidewater/Mail/Attachments.cache", 900},
    {"~/Library/Containers/com.tidewater.mail/Data/Library/Preferences/com.tidewater.mail.plist",
     8},
    {"~/Library/Group Containers/TW8Q4MZ2R1.com.tidewater.mail/Shared.sqlite", 160},
    {"~/Library/Logs/Tidewater/Mail/sync.log", 96},
    // Pebblewave.
    {"~/Library/Application Support/Pebblewave/Library.db", 1900},
    {"~/Library/Caches/net.pebblewave.player/Artwork/cover-0001.jpg", 600},
    {"~/Library/Caches/net.pebblewave.player/Artwork/cover-0002.jpg", 580},
    // Ferngrid.
    {"~/Library/Application Support/Ferngrid/Templates/Budget.fgrid", 64},
    {"~/Library/Caches/com.ferngrid.Ferngrid/fsCachedData/4E2A", 220},
    {"~/Library/Caches/com.ferngrid.Ferngrid.ShipIt/update.zip", 1800},
    // Orbitline Terminal.
    {"~/Library/Application Support/Orbitline Terminal/history.sqlite", 140},
    {"~/Library/Logs/Orbitline Terminal/session.log", 36},
    // Cobalt: one vendor, two applications.
    {"~/Library/Containers/com.cobaltsoft.reader/Data/Documents/annotations.db", 320},
    {"~/Library/Application Scripts/com.cobaltsoft.reader/open-in-reader.scpt", 4},
    {"~/Library/Group Containers/group.com.cobaltsoft.reader/Shared/recent.plist", 8},
    {"~/Library/Caches/com.cobaltsoft.scanner/previews.cache", 440},
    // Lanternlink: a VPN client with a privileged helper.
    {"~/Library/Application Support/Lanternlink/profiles.json", 12},
    {"~/Library/Caches/com.lanternlink.client/servers.cache", 36},
    {"~/Library/Logs/Lanternlink/client.log", 180},
    {"/Library/Application Support/Lanternlink/tunnel.conf", 8},
    {"/Library/Application Support/Lanternlink/bin/lanternlinkd", 1400},
    {"/Library/Caches/com.lanternlink.client/geo.db", 960},
    {"/Library/PrivilegedHelperTools/com.lanternlink.client.helper", 720},
    // Mosskit Studio: vendor folders in Application Support, Caches and Logs,
    // the user's and the system's.
    {"~/Library/Application Support/Mosskit/Studio/plugins/formatter.jar", 1200},
    {"~/Library/Application Support/Mosskit/Studio/options/editor.xml", 12},
    {"~/Library/Caches/Mosskit/Studio/index/symbols.idx", 2600},
    {"~/Library/Logs/Mosskit/Studio/idea.log", 240},
    {"/Library/Application Support/Mosskit/Studio/license.key", 4},
    // Plinth.
    {"~/Library/Application Support/Plinth/layouts.json", 8},
    // Driftnote.
    {"~/Library/Containers/com.driftnote.mac/Data/Library/Application Support/notes.sqlite", 760},
    {"~/Library/Group Containers/DN3R7KX5Q2.com.driftnote.mac.shared/sync.db", 96},
    // Sablewood Photo: the largest caches.
    {"~/Library/Caches/com.sablewood.photo/Previews/p-0001.cache", 2400},
    {"~/Library/Caches/com.sablewood.photo/Previews/p-0002.cache", 2200},
    {"~/Library/Application Support/Sablewood Photo/Catalog.sbcat", 1600},
    {"~/Library/Saved Application State/com.sablewood.photo.savedState/data.data", 40},
    // What its import agent keeps: its container, a cache under the label of
    // the job that starts it, and a folder named after a component.
    {"~/Library/Containers/com.sablewood.ImportAgent/Data/Library/Caches/queue.db", 860},
    {"~/Library/Caches/com.sablewood.importd/pending.cache", 420},
    {"~/Library/Application Support/Sablewood Photo Helper/faces.db", 1100},
    // Gannet Draw.
    {"~/Library/Application Support/Gannet Draw/Brushes/ink.gbrush", 260},
    {"~/Library/Caches/com.gannetlabs.draw/thumbnails.db", 520},
    {"~/Library/WebKit/com.gannetlabs.draw/WebsiteData/LocalStorage/help.localstorage", 28},
    // Tallyho Budget: a sandboxed application.
    {"~/Library/Containers/com.tallyho.budget/Data/Documents/2024.tally", 180},
    {"~/Library/Application Scripts/com.tallyho.budget/export.scpt", 4},
    {"~/Library/Group Containers/4HX9KQ2ZL7.com.tallyho.budget/widget.plist", 8},
    // Wrenfield Sync.
    {"~/Library/Application Support/Wrenfield Sync/state.db", 1100},
    {"~/Library/Caches/com.wrenfield.sync/chunks.cache", 1400},
    {"~/Library/Logs/Wrenfield Sync/sync.log", 320},
    // Marrow DB.
    {"~/Library/Application Support/Marrow DB/connections.json", 8},
    {"~/Library/Caches/io.marrowdb.client/schema.cache", 180},
    // Parlance.
    {"~/Library/Application Support/Parlance/dictionaries/en-de.dict", 1700},
    // Hearth Weather.
    {"~/Library/Caches/com.hearthapps.weather/radar.cache", 380},
    // Tessellate.
    {"~/Library/Application Support/Tessellate 3D/materials.lib", 900},
    {"~/Library/Caches/com.tessellate.modeler/shaders.cache", 1300},
    // Loomspace: an application built on a web runtime.
    {"~/Library/Application Support/Loomspace/IndexedDB/workspace.leveldb", 2100},
    {"~/Library/Application Support/Loomspace/Cache/data_0", 1200},
    {"~/Library/Caches/io.loomspace.desktop/Cache.db", 300},
    {"~/Library/Caches/io.loomspace.desktop.ShipIt/update.zip", 2700},
    {"~/Library/HTTPStorages/io.loomspace.desktop/httpstorages.sqlite", 24},
    {"~/Library/WebKit/io.loomspace.desktop/WebsiteData/IndexedDB/db.sqlite3", 64},
    {"~/Library/Logs/Loomspace/main.log", 120},
    // Corvid Browser and its beta, each with its own data.
    {"~/Library/Application Support/Corvid Browser/Default/History", 2300},
    {"~/Library/Caches/org.corvid.browser/Cache_Data/f_000001", 1900},
    {"~/Library/Caches/org.corvid.browser.beta/Cache_Data/f_000001", 900},
    // Bramble.
    {"~/Library/Application Support/Bramble/repositories.json", 16},
    {"~/Library/Caches/com.bramblehq.git/avatars.cache", 220},
    // Quarry, Amberlight, Kettle Timer, Ridgeback FTP.
    {"~/Library/Caches/com.quarrytools.zip/recent.cache", 16},
    {"~/Library/Application Support/Amberlight/schedule.json", 4},
    {"~/Library/Application Support/Ridgeback FTP/bookmarks.xml", 24},
}};

// The traces of applications that were removed without them. Spectra (of
// Driftwood Labs) lies in the Trash; Rivet (Nimble Owl) and Paper Lantern are
// gone; Tidewater Notes is gone while other Tidewater applications stay.
constexpr std::array<DemoFile, 16> orphans{{
    {"~/Library/Application Support/com.driftwoodlabs.Spectra/Library.spectra", 3200},
    {"~/Library/Caches/com.driftwoodlabs.Spectra/thumbnails.cache", 1500},
    {"~/Library/Saved Application State/com.driftwoodlabs.Spectra.savedState/windows.plist", 8},
    {"~/Library/HTTPStorages/com.driftwoodlabs.Spectra/httpstorages.sqlite", 16},
    {"~/Library/Containers/com.nimbleowl.Rivet/Data/Library/Caches/render.cache", 2600},
    {"~/Library/Containers/com.nimbleowl.Rivet/Data/Documents/projects.db", 400},
    {"~/Library/Caches/com.nimbleowl.Rivet/updates.cache", 1200},
    {"~/Library/Cookies/com.nimbleowl.Rivet.binarycookies", 8},
    {"~/Library/Logs/com.nimbleowl.Rivet/render.log", 72},
    {"~/Library/WebKit/io.paperlantern.reader/WebsiteData/LocalStorage/app.localstorage", 1100},
    {"~/Library/Caches/io.paperlantern.reader/Cache.db", 260},
    {"~/Library/Application Support/com.tidewater.notes/Notes.sqlite", 1800},
    {"~/Library/Caches/com.tidewater.notes/index.cache", 140},
    {"~/Library/Application Support/com.cobaltsoft.pdfengine/fonts.cache", 620},
    // Apple's own are never orphans.
    {"~/Library/Caches/com.apple.Almanac.Widget/timeline.cache", 1200},
    {"~/Library/Application Support/com.apple.Stagehand.Recovery/state.db", 64},
}};

// The preference files of the applications and of the removed ones.
constexpr std::array<std::string_view, 20> preferences{{
    "io.quillmark.Quillmark", "com.tidewater.mail",      "com.tidewater.calendar",
    "net.pebblewave.player",  "com.ferngrid.Ferngrid",   "dev.orbitline.terminal",
    "com.cobaltsoft.scanner", "com.lanternlink.client",  "com.mosskit.studio",
    "app.plinth.Plinth",      "com.sablewood.photo",     "com.gannetlabs.draw",
    "com.wrenfield.sync",     "com.hearthapps.weather",  "io.loomspace.desktop",
    "org.corvid.browser",     "org.corvid.browser.beta", "com.driftwoodlabs.Spectra",
    "com.nimbleowl.Rivet",    "io.paperlantern.reader",
}};

// The developer caches present (three of the thirteen are not).
constexpr std::array<DemoFile, 12> developerCaches{{
    {"~/Library/Developer/Xcode/DerivedData/Bramble-abcdef/Build/Intermediates.noindex/main.o",
     4800},
    {"~/Library/Developer/Xcode/DerivedData/Bramble-abcdef/Index.noindex/DataStore/records", 1600},
    {"~/Library/Developer/CoreSimulator/Caches/dyld/23A344/dyld_sim_shared_cache", 2400},
    {"~/Library/Caches/org.swift.swiftpm/repositories/swift-argument-parser/pack", 900},
    {"~/.npm/_cacache/content-v2/sha512/3f/a1/3fa1c0de", 2700},
    {"~/Library/Caches/Yarn/v6/npm-left-pad-1.3.0/package.tgz", 300},
    {"~/Library/Caches/pip/http-v2/a/b/c/0a1b2c3d", 2100},
    {"~/.cargo/registry/cache/index.crates.io-6f17d22bba15001f/serde-1.0.197.crate", 1300},
    {"~/Library/Caches/go-build/3a/3a9f0c-d", 1700},
    {"~/Library/Caches/Homebrew/downloads/9b1e--ferngrid-5.1.zip", 3900},
    {"~/Library/Caches/ms-playwright/chromium-1105/chrome-mac/Chromium.app/Contents/Info.plist",
     5200},
    {"~/Library/Caches/ms-playwright/firefox-1438/firefox/Nightly.app/Contents/Info.plist", 3600},
}};

// A file URL for a path, as the database prints it: percent-escaped.
std::string fileURL(const fs::path& path, bool isFolder) {
    static constexpr std::string_view hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path.string()) {
        // Going through unsigned char keeps bytes above 0x7F positive, so the shifts below index
        // hex within its 16 digits.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '/' || c == '-' || c == '_' ||
                           c == '.' || c == '~';
        if (plain) {
            url += c;
        } else {
            url += '%';
            // High nibble first: the byte 0xC3 gives "%C3".
            url += hex[byte >> 4];
            url += hex[byte & 0xf];
        }
    }
    // Folders end with a slash, as the bundle URLs in the dump do.
    if (isFolder)
        url += '/';
    return url;
}

// One item of the dump; dumpSection prints these fields in a fixed order and adds the UUID, flags
// and generation itself.
struct DumpRecord {
    std::string name;
    std::string developer; // "(null)" when none
    std::string type;
    bool isEnabled = true;
    std::string identifier;
    // An empty URL prints as "(null)".
    std::string url;
    std::string parentIdentifier; // empty when none
};

// Prints the header for uid and then the records numbered from 1. Each record's UUID ends in two
// six-digit hex fields, the uid's low 24 bits and the item number, so items in sections with
// different uids stay distinct: uid 501, item 3 ends in "0001F5000003", and uid -2 gives FFFFFE.
std::string dumpSection(int uid, const std::vector<DumpRecord>& records) {
    std::string text = "========================\n Records for UID " + std::to_string(uid) +
                       " : 6E27C4D0-15B9-4A0F-8C3D-2B9E71F0A845" +
                       "\n========================\n\n"
                       " ServiceManagement migrated: true\n"
                       " SharedFileList migrated: true\n\n"
                       " Items:\n\n";
    // The numbering restarts at 1 in every section, which is why the uid is also part of each
    // UUID.
    int number = 0;
    for (const auto& record : records) {
        ++number;
        text += " #" + std::to_string(number) + ":\n";
        // The UUID text is 36 characters plus its terminator, well within the buffer.
        char uuid[64];
        std::snprintf(uuid, sizeof uuid, "5C0B9E41-2D8A-4F6B-8E37-%06X%06X",
                      static_cast<unsigned>(uid & 0xffffff), static_cast<unsigned>(number));
        text += "                 UUID: " + std::string(uuid) + "\n";
        text += "                 Name: " + record.name + "\n";
        text += "       Developer Name: " + record.developer + "\n";
        text += "                 Type: " + record.type + "\n";
        text += "                Flags: [  ] (0)\n";
        // Enabled items print the disposition 0xb and disabled ones 0xa, with the bracketed words
        // changing to match.
        text += std::string("          Disposition: ") +
                (record.isEnabled ? "[enabled, allowed, visible, notified] (0xb)\n"
                                  : "[disabled, allowed, visible, notified] (0xa)\n");
        text += "           Identifier: " + record.identifier + "\n";
        text +=
            "                  URL: " + (record.url.empty() ? std::string("(null)") : record.url) +
            "\n";
        text += "           Generation: 1\n";
        // The parent line is printed only for records that name one, such as login items under
        // their application or an application under its developer record.
        if (!record.parentIdentifier.empty())
            text += "    Parent Identifier: " + record.parentIdentifier + "\n";
        text += "\n";
    }
    return text;
}

// Writes every bundle with its executable and icon, then one plain file inside a suite folder.
// Bundles are counted in the order written and each count fixes a hue, so reordering or inserting
// bundles changes the colours of all that follow.
void writeApplications(MacTree& mac) {
    // Each bundle gets an icon of its own: its initial on a hue that the
    // golden angle keeps apart from every other bundle's.
    int bundles = 0;
    const auto writeBundle = [&](const DemoApp& app) {
        // The icon key names "AppIcon", which matches the AppIcon.icns written into
        // Contents/Resources below.
        BundleInfo info{.bundleID = std::string(app.bundleID),
                        .version = std::string(app.version),
                        .extra = {{"CFBundleIconFile", "AppIcon"}}};
        // The display name goes into the Info only for bundles whose table entry gives one.
        if (!app.displayName.empty())
            info.displayName = std::string(app.displayName);
        mac.app(app.path, info);
        // The executable is named after the bundle's stem, so "X.app" gets "Contents/MacOS/X" and
        // ".xpc" bundles are named the same way; the stem's first character also becomes the
        // icon's letter.
        const std::string name(fs::path(app.path).stem().string());
        // The executable is a file of the listed size in bytes, executableKB × 1024, which makes
        // it most of the bundle's size.
        mac.file(std::string(app.path) + "/Contents/MacOS/" + name, app.executableKB * kilobytes);
        // Hues step by 137.508 degrees, wrapped into 0..360: bundle 0 gets 0, bundle 1 137.5,
        // bundle 2 275.0 and bundle 3 52.5.
        const double hue = std::fmod(137.508 * bundles++, 360.0);
        // AppIcon folds a lower-case initial to its capital, and an initial that is no letter
        // shows as a dot.
        mac.file(std::string(app.path) + "/Contents/Resources/AppIcon.icns",
                 AppIcon::icns(name.front(), hue));
    };
    // Applications first, then system bundles, then nested bundles: this order sets each bundle's
    // count and so its hue.
    for (const auto& app : apps)
        writeBundle(app);
    for (const auto& app : systemApps)
        writeBundle(app);
    for (const auto& bundle : nestedBundles)
        writeBundle(bundle);
    // Written last, so its hue follows every other bundle's; its identifier comes from
    // chatBundleID, not from the tables.
    writeBundle({"/Applications/Parley.app", chatBundleID(), "4.6", 2900});
    // A folder of its own in /Applications is no application.
    mac.file("/Applications/Tidewater Suite/Read Me.pdf", 120 * kilobytes);
}

// Program paths pass through mac.real, the same translation the startup dump uses for its URLs, so
// the jobs and the dump name the same files.
void writeLaunchJobs(MacTree& mac) {
    // Jobs whose programs lie in the applications: the leftover scan finds
    // them with their labels; the orphan scan sees that the programs exist.
    mac.launchAgent(
        "~/Library/LaunchAgents/com.wrenfield.sync.agent.plist",
        {.label = "com.wrenfield.sync.agent",
         .program =
             mac.real("/Applications/Wrenfield Sync.app/Contents/MacOS/Wrenfield Sync").string()});
    // This job gives its program through programArguments, the program first and a flag after,
    // where the others use program.
    mac.launchAgent(
        "~/Library/LaunchAgents/app.plinth.Plinth.helper.plist",
        {.label = "app.plinth.Plinth.helper",
         .programArguments = {mac.real("/Applications/Plinth.app/Contents/Library/LoginItems/"
                                       "Plinth Launcher.app/Contents/MacOS/Plinth Launcher")
                                  .string(),
                              "--background"}});
    mac.launchAgent(
        "~/Library/LaunchAgents/io.loomspace.desktop.updater.plist",
        {.label = "io.loomspace.desktop.updater",
         .program = mac.real("/Applications/Loomspace.app/Contents/MacOS/Loomspace").string()});
    // The same program as the user agent above, installed system-wide under /Library/LaunchAgents.
    mac.launchAgent(
        "/Library/LaunchAgents/com.wrenfield.sync.updater.plist",
        {.label = "com.wrenfield.sync.updater",
         .program =
             mac.real("/Applications/Wrenfield Sync.app/Contents/MacOS/Wrenfield Sync").string()});
    // A job named for neither the application nor its login item, which it
    // runs: the extended rules know it by its program.
    mac.launchAgent("~/Library/LaunchAgents/com.sablewood.importd.plist",
                    {.label = "com.sablewood.importd",
                     .program = mac.real("/Applications/Sablewood Photo.app/Contents/Library/"
                                         "LoginItems/Sablewood Import Agent.app/Contents/MacOS/"
                                         "Sablewood Import Agent")
                                    .string()});
    // Its program is one of the leftover files that writeLibraries writes, not a bundle's
    // executable.
    mac.launchDaemon(
        "/Library/LaunchDaemons/com.lanternlink.client.helper.plist",
        {.label = "com.lanternlink.client.helper",
         .program =
             mac.real("/Library/PrivilegedHelperTools/com.lanternlink.client.helper").string()});
    mac.launchDaemon(
        "/Library/LaunchDaemons/com.mosskit.studio.licensing.plist",
        {.label = "com.mosskit.studio.licensing",
         .programArguments = {
             mac.real("/Applications/Mosskit Studio.app/Contents/MacOS/Mosskit Studio").string(),
             "--license-daemon"}});
    // The removed application's agent: its program went with it.
    mac.launchAgent(
        "~/Library/LaunchAgents/com.nimbleowl.Rivet.updater.plist",
        {.label = "com.nimbleowl.Rivet.updater",
         .program = mac.real("/Applications/Rivet.app/Contents/MacOS/RivetUpdater").string()});
    // Its only program is a bare command name, not a path, so no file in the tree answers to it.
    mac.launchAgent("~/Library/LaunchAgents/com.driftwoodlabs.Spectra.sync.plist",
                    {.label = "com.driftwoodlabs.Spectra.sync",
                     .programArguments = {"spectra-sync", "--watch"}});
}

// Writes the leftover and orphan files, a preference plist for each listed identifier, the ByHost
// and system-wide preferences, the home folders and the two trashed bundles.
void writeLibraries(MacTree& mac) {
    for (const auto& file : leftovers)
        mac.file(file.path, file.sizeKB * kilobytes);
    // Orphans are plain files like the leftovers; what sets them apart is only that no written
    // bundle has their identifiers.
    for (const auto& file : orphans)
        mac.file(file.path, file.sizeKB * kilobytes);
    // Every preference file gets the same three keys; only the file name differs.
    for (const auto& bundleID : preferences) {
        mac.plist("~/Library/Preferences/" + std::string(bundleID) + ".plist",
                  PlistEntries{{"NSWindow Frame Main", "120 80 1280 800 0 0 1512 944"},
                               {"LastLaunchVersion", "1"},
                               {"SUEnableAutomaticChecks", true}});
    }
    // ByHost preferences carry the machine's identifier.
    for (const std::string_view bundleID :
         {"com.tidewater.mail", "com.parlance.translate", "io.loomspace.desktop"})
        mac.plist("~/Library/Preferences/ByHost/" + std::string(bundleID) + "." +
                      std::string(byHost) + ".plist",
                  PlistEntries{{"LastSeen", 1}});
    // System-wide preferences.
    mac.plist("/Library/Preferences/com.lanternlink.client.plist",
              PlistEntries{{"KillSwitch", true}});
    // System-wide preferences sit under /Library/Preferences, beside the user's own ones under the
    // home Library.
    mac.plist("/Library/Preferences/com.ferngrid.Ferngrid.plist",
              PlistEntries{{"LicenseSeat", "site"}});
    // Apple's own preferences and the machine's own folders.
    mac.plist("~/Library/Preferences/com.apple.Almanac.plist", PlistEntries{{"FirstDay", 2}});
    // The platform's own preference files, kept to check that the platform's identifiers are
    // passed over.
    mac.plist("~/Library/Preferences/com.apple.Stagehand.plist", PlistEntries{{"Presenter", true}});
    mac.folder("~/Documents");
    mac.folder("~/Desktop");
    mac.folder("~/Downloads");
    // An ordinary document in the user's own folders, outside any Library.
    mac.file("~/Documents/Budget 2024.fgrid", 64 * kilobytes);
    // Spectra was dragged to the Trash; its leftovers stayed behind.
    mac.app("~/.Trash/Spectra.app", {.bundleID = "com.driftwoodlabs.Spectra", .version = "2.8"});
    // The trashed bundle gets an Info and an executable but no icon, since it does not go through
    // writeBundle; the second trashed bundle gets no executable at all.
    mac.file("~/.Trash/Spectra.app/Contents/MacOS/Spectra", 2200 * kilobytes);
    // So was Halyard, which left nothing but a startup item, switched off.
    mac.app("~/.Trash/Halyard.app", {.bundleID = "com.halyardsoft.halyard", .version = "1.0"});
}

// What the chat application keeps: its history in its container and group
// container, which start unselected in its detail.
void writeChatHistory(MacTree& mac) {
    // Every path but the avatars folder is built from the borrowed identifier, so changing the
    // sensitive-apps list moves these files with it.
    const std::string id(chatBundleID());
    // The group container's name puts a prefix before the identifier, as the other group
    // containers in the tables do.
    for (const auto& [path, sizeKB] : std::initializer_list<std::pair<std::string, std::int64_t>>{
             {"~/Library/Containers/" + id +
                  "/Data/Library/Application Support/Messages/history.db",
              2400},
             {"~/Library/Containers/" + id + "/Data/Library/Caches/previews.cache", 700},
             {"~/Library/Group Containers/5T2QW8KX1M." + id + "/Shared/attachments.db", 1300},
             {"~/Library/Application Support/Parley/Avatars/avatars.db", 320},
             {"~/Library/Caches/" + id + "/Cache.db", 480},
             {"~/Library/Saved Application State/" + id + ".savedState/windows.plist", 8},
         })
        mac.file(path, sizeKB * kilobytes);
    // The chat application's preference file, written here rather than in the preferences table
    // because its name depends on chatBundleID.
    mac.plist("~/Library/Preferences/" + id + ".plist",
              PlistEntries{{"NotificationsMuted", false}});
}

// A folder of Ferngrid's that nobody but root may read, so that its scan
// reports a size that is only a minimum. It is empty, so that removing the
// demo folder needs no rights on it.
void writeUnreadableFolder(MacTree& mac) {
    // mac.folder gives the path that fs::permissions then changes; with no permission bits even
    // the owner cannot list the folder, while a process with root rights still can.
    fs::permissions(mac.folder(unreadableFolder), fs::perms::none);
}

// Each call installs one version of a cask; the Caskroom argument, when given, picks where.
void writeHomebrew(MacTree& mac) {
    mac.caskApp("quillmark", "3.2.1", "Quillmark.app");
    mac.caskApp("ferngrid", "5.0", "Ferngrid.app");
    // Two versions of one cask side by side, so a single cask folder holds more than one version.
    mac.caskApp("ferngrid", "5.1", "Ferngrid.app");
    // A cask that installs a command-line tool only.
    mac.file("/opt/homebrew/Caskroom/mosskit-cli/1.3.0/mosskit", 600 * kilobytes);
    // Caskroom::usrLocal puts this cask in the other Caskroom location; the rest use the default
    // one.
    mac.caskApp("corvid-browser", "121.0", "Corvid Browser.app", Caskroom::usrLocal);
    mac.caskApp("loomspace", "1.88.0", "Loomspace.app");
}

// Developer caches are plain files in the same form as the leftovers, some in the home Library and
// some in hidden home folders.
void writeDeveloperCaches(MacTree& mac) {
    for (const auto& file : developerCaches)
        mac.file(file.path, file.sizeKB * kilobytes);
}

// Builds a startup-items dump in four sections, uid -2, uid 0, the demo user's and uid 502. app()
// gives folder URLs ending in a slash and file() gives file URLs; login items carry URLs relative
// to their bundle, already escaped by hand.
void writeStartupDump(MacTree& mac) {
    const auto app = [&](std::string_view treePath) { return fileURL(mac.real(treePath), true); };
    const auto file = [&](std::string_view treePath) { return fileURL(mac.real(treePath), false); };

    std::string dump;
    // The uid -2 section holds a developer record, with no URL and no parent, and a daemon that
    // names that developer as its parent.
    dump += dumpSection(
        -2, {
                {"Lanternlink", "(null)", "developer (0x20)", true, "Lanternlink", "", ""},
                {"com.lanternlink.client.helper", "Lanternlink", "legacy daemon (0x10010)", true,
                 "16.com.lanternlink.client.helper",
                 file("/Library/LaunchDaemons/com.lanternlink.client.helper.plist"), "Lanternlink"},
            });
    // The uid 0 section holds two daemons without parents, one whose plist is written by
    // writeLaunchJobs and one whose plist is not.
    dump +=
        dumpSection(0, {
                           {"com.mosskit.studio.licensing", "Mosskit", "legacy daemon (0x10010)",
                            true, "16.com.mosskit.studio.licensing",
                            file("/Library/LaunchDaemons/com.mosskit.studio.licensing.plist"), ""},
                           // Rivet's daemon went with the application.
                           {"com.nimbleowl.Rivet.daemon", "Nimble Owl", "legacy daemon (0x10010)",
                            true, "16.com.nimbleowl.Rivet.daemon",
                            file("/Library/LaunchDaemons/com.nimbleowl.Rivet.daemon.plist"), ""},
                       });
    // The demo user's section mixes present, disabled, trashed and deleted items; login items and
    // agents name their application's identifier as parent.
    dump += dumpSection(
        userID,
        {
            {"Tidewater", "(null)", "developer (0x20)", true, "Tidewater", "", ""},
            {"Tidewater Mail", "Tidewater", "app (0x2)", true, "2.com.tidewater.mail",
             app("/Applications/Tidewater Suite/Tidewater Mail.app"), "Tidewater"},
            {"Tidewater Mail Helper", "Tidewater", "login item (0x4)", true,
             "4.com.tidewater.mail.helper",
             "Contents/Library/LoginItems/Tidewater%20Mail%20Helper.app", "2.com.tidewater.mail"},
            {"Loomspace", "Loomspace Inc.", "app (0x2)", true, "2.io.loomspace.desktop",
             app("/Applications/Loomspace.app"), ""},
            {"Loomspace Login Helper", "Loomspace Inc.", "login item (0x4)", true,
             "4.io.loomspace.desktop.login-helper",
             "Contents/Library/LoginItems/Loomspace%20Login%20Helper.app",
             "2.io.loomspace.desktop"},
            {"io.loomspace.desktop.updater", "Loomspace Inc.", "legacy agent (0x10008)", true,
             "8.io.loomspace.desktop.updater",
             file("~/Library/LaunchAgents/io.loomspace.desktop.updater.plist"), ""},
            {"Wrenfield Sync", "Wrenfield Software", "app (0x2)", true, "2.com.wrenfield.sync",
             app("/Applications/Wrenfield Sync.app"), ""},
            {"com.wrenfield.sync.agent", "Wrenfield Software", "legacy agent (0x10008)", true,
             "8.com.wrenfield.sync.agent",
             file("~/Library/LaunchAgents/com.wrenfield.sync.agent.plist"), ""},
            {"Plinth", "(null)", "app (0x2)", true, "2.app.plinth.Plinth",
             app("/Applications/Plinth.app"), ""},
            {"Plinth Launcher", "(null)", "login item (0x4)", true, "4.app.plinth.Plinth.launcher",
             "Contents/Library/LoginItems/Plinth%20Launcher.app", "2.app.plinth.Plinth"},
            {"Quillmark", "Quillmark", "app (0x2)", false, "2.io.quillmark.Quillmark",
             app("/Applications/Quillmark.app"), ""},
            // Spectra lies in the Trash, and its login item with it; the
            // login item's bundle is gone, the application is not.
            {"Driftwood Labs", "(null)", "developer (0x20)", true, "Driftwood Labs", "", ""},
            {"Spectra", "Driftwood Labs", "app (0x2)", true, "2.com.driftwoodlabs.Spectra",
             app("~/.Trash/Spectra.app"), "Driftwood Labs"},
            {"Spectra Menu", "Driftwood Labs", "login item (0x4)", true,
             "4.com.driftwoodlabs.Spectra.menu", "Contents/Library/LoginItems/Spectra%20Menu.app",
             "2.com.driftwoodlabs.Spectra"},
            // Rivet and Paper Lantern were deleted.
            {"Rivet", "Nimble Owl", "app (0x2)", true, "2.com.nimbleowl.Rivet",
             app("/Applications/Rivet.app"), ""},
            {"com.nimbleowl.Rivet.updater", "Nimble Owl", "legacy agent (0x10008)", true,
             "8.com.nimbleowl.Rivet.updater",
             file("~/Library/LaunchAgents/com.nimbleowl.Rivet.updater.plist"), ""},
            {"Halyard", "Halyard Software", "app (0x2)", false, "2.com.halyardsoft.halyard",
             app("~/.Trash/Halyard.app"), ""},
            {"Paper Lantern", "(null)", "app (0x2)", false, "2.io.paperlantern.reader",
             app("/Applications/Paper Lantern.app"), ""},
            {"Paper Lantern Agent", "(null)", "agent (0x8)", true, "8.io.paperlantern.reader.agent",
             "Contents/Library/LaunchAgents/io.paperlantern.reader.agent.plist",
             "2.io.paperlantern.reader"},
        });
    // Another user's items are not this user's business.
    dump += dumpSection(
        502, {
                 {"Hearth Weather", "Hearth Apps", "app (0x2)", true, "2.com.hearthapps.weather",
                  app("/Applications/Hearth Weather Old.app"), ""},
             });
    // Written at dumpPath(mac), so the tests find it through the same function.
    mac.file(dumpPath(mac), dump);
}

// A shell script that answers "print" requests only: exit 0 for the two listed labels in any gui/
// domain, exit 1 for every other label and every other subcommand, so only those two agents count
// as loaded.
void writeLaunchctl(MacTree& mac) {
    // The script lives in the fixture folder, beside the dump, at the path that launchctlPath
    // returns.
    const auto path = launchctlPath(mac);
    mac.file(path,
             "#!/bin/sh\n"
             "# The demo Mac's launchctl: two agents are loaded in the user's GUI domain;\n"
             "# nothing else is known, and nothing reaches launchd.\n"
             "[ \"$1\" = print ] || exit 1\n"
             "case \"$2\" in\n"
             "gui/*/com.wrenfield.sync.agent | gui/*/io.loomspace.desktop.updater) exit 0 ;;\n"
             "esac\n"
             "exit 1\n");
    // Mode 0755, readable and executable by owner, group and others, since the script is run as a
    // program.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

} // namespace

// The writer and the tests locate the dump through this one function.
fs::path dumpPath(const MacTree& mac) {
    return mac.fixtureFolder() / "startup-items.txt";
}

fs::path launchctlPath(const MacTree& mac) {
    // The tests run the script through this path, so it must match where writeLaunchctl puts it.
    return mac.fixtureFolder() / "launchctl";
}

std::string_view chatBundleID() {
    // The chat rule knows applications by their exact identifiers, so the
    // demo's borrows one from its list.
    const auto& identifiers = SensitiveApps::chatBundleIDs();
    // The smallest identifier in byte order, so the choice does not depend on the list's order;
    // the list must not be empty.
    return *std::min_element(identifiers.begin(), identifiers.end());
}

fs::path placeRunningApplication(const MacTree& mac) {
    return StartedProgram::copyStandIn(mac.real(runningApplicationExecutable));
}

// Started with the single argument "infinity"; the returned pointer owns the started program.
std::unique_ptr<StartedProgram> startRunningApplication(const MacTree& mac) {
    return std::make_unique<StartedProgram>(placeRunningApplication(mac),
                                            std::vector<std::string>{"infinity"});
}

// Each step adds its own part of the tree; the startup dump written near the end names bundles and
// plists that the earlier steps write.
void write(MacTree& mac) {
    writeApplications(mac);
    writeLaunchJobs(mac);
    writeLibraries(mac);
    writeChatHistory(mac);
    writeUnreadableFolder(mac);
    writeHomebrew(mac);
    writeDeveloperCaches(mac);
    writeStartupDump(mac);
    writeLaunchctl(mac);
}

} // namespace dustwick::test::DemoMac
