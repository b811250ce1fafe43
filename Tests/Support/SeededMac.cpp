// SPDX-License-Identifier: MIT
#include "Support/SeededMac.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace dustwick::test::SeededMac {
namespace {

namespace fs = std::filesystem;

// There are 40 vendors and 40 products, so at most 1,600 distinct vendor and product pairs can be
// drawn.
const std::vector<std::string> vendors = {
    "Brindle",    "Calloway", "Dovetail",  "Emberly",   "Fallowmere",  "Gristle",     "Halcyra",
    "Ironweed",   "Juniper",  "Kestrel",   "Lindqvist", "Marlowe",     "Nettlebed",   "Oakhollow",
    "Pennyroyal", "Quillon",  "Rushmoor",  "Saltmarsh", "Thistlewood", "Umberfell",   "Vantablue",
    "Wickham",    "Yarrow",   "Zephyrine", "Ashgrove",  "Blackthorn",  "Copperfield", "Dunmore",
    "Elderwick",  "Foxglove", "Goldcrest", "Hawthorne", "Islay",       "Jasperine",   "Kingfisher",
    "Larkspur",   "Moorland", "Northwind", "Oxbow",     "Pinecrest"};

const std::vector<std::string> products = {
    "Editor",  "Notes",     "Studio",   "Mail",   "Browser",  "Player",  "Sync",    "Drive",
    "Chat",    "Terminal",  "Draw",     "Reader", "Writer",   "Photos",  "Capture", "Backup",
    "Meet",    "Translate", "Planner",  "Tasks",  "Vault",    "Tunnel",  "Code",    "Paint",
    "Sheets",  "Slides",    "Music",    "Video",  "Maps",     "Weather", "Ledger",  "Scanner",
    "Monitor", "Clipper",   "Launcher", "Fonts",  "Diagrams", "Journal", "Radio",   "Timer"};

// Each character passes through unsigned char so that std::tolower never receives a negative
// value.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct App {
    std::string vendor;
    std::string product;
    std::string name; // the bundle's name, without ".app"
    std::string bundleID;
};

// Every random choice comes from one mt19937 seeded with shape.seed, so the order of the draws
// defines the tree. Adding, removing or reordering a draw changes everything written after it for
// every seed. m_owner must be set before each group of writes, because record() stamps every entry
// with it.
class Writer {
public:
    Writer(MacTree& mac, const Shape& shape, EntryOwners* owners)
        : m_mac(mac), m_shape(shape), m_owners(owners), m_random(shape.seed) {}

    // Each application is written in full (bundle, then leftovers, then components) before the
    // next one, and the unrelated entries come last. The top folders are created even when nothing
    // landed in them, such as an empty "~/Applications".
    Written write() {
        const std::vector<App> apps = drawApps();
        for (const App& app : apps) {
            const fs::path bundle = writeBundle(app);
            if (chance(m_shape.withLeftovers))
                writeLeftovers(app);
            // When withComponents is 0, the test on it skips the chance() draw entirely, so the
            // random sequence stays the same as a tree written without components.
            if (m_shape.withComponents > 0 && chance(m_shape.withComponents))
                writeComponents(app, bundle);
        }
        writeUnrelated();
        m_written.topFolders = {m_mac.real("/Applications"), m_mac.real("~/Applications"),
                                m_mac.real("~/Library"), m_mac.real("/Library")};
        for (const fs::path& folder : m_written.topFolders)
            m_mac.folder(folder);
        return m_written;
    }

private:
    int between(int low, int high) {
        // Both bounds are included: between(0, 9) yields one of ten values.
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }
    // Since a draw lies in [0, 1), chance(1) is always true and chance(0) is never true.
    bool chance(double p) { return std::uniform_real_distribution<>(0, 1)(m_random) < p; }
    // A count of files scaled by the shape, at least one.
    int files(int low, int high) {
        // For example, files(40, 180) at a fileScale of 0.01 could draw 40, giving 0.4, which
        // rounds to 0 and is raised to 1. At a scale of 1.0 the draw passes through unchanged.
        return std::max(1, static_cast<int>(std::lround(between(low, high) * m_shape.fileScale)));
    }

    std::vector<App> drawApps() {
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (std::size_t v = 0; v < vendors.size(); ++v)
            for (std::size_t p = 0; p < products.size(); ++p)
                pairs.push_back({v, p});
        // The same seed gives the same shuffle only on one standard library, because the algorithm
        // behind std::shuffle is left to the implementation.
        std::shuffle(pairs.begin(), pairs.end(), m_random);
        const auto count =
            std::min<std::size_t>(static_cast<std::size_t>(m_shape.applications), pairs.size());
        std::vector<App> apps;
        std::set<std::string> names; // the product names taken alone
        for (std::size_t i = 0; i < count; ++i) {
            App app;
            app.vendor = vendors[pairs[i].first];
            app.product = products[pairs[i].second];
            // Most carry the vendor's name. Bundles are written by name, so a
            // product name taken alone is taken once.
            app.name = chance(0.8) || !names.insert(app.product).second
                           ? app.vendor + " " + app.product
                           : app.product;
            const std::string vendor = lowercased(app.vendor);
            // About one in ten identifiers starts with "io." and keeps the product's capitals, one
            // in ten ends with ".mac", and the rest look like "com.kestrel.notes".
            switch (between(0, 9)) {
            case 0:
                app.bundleID = "io." + vendor + "." + app.product;
                break;
            case 1:
                app.bundleID = "com." + vendor + "." + lowercased(app.product) + ".mac";
                break;
            default:
                app.bundleID = "com." + vendor + "." + lowercased(app.product);
                break;
            }
            apps.push_back(std::move(app));
        }
        return apps;
    }

    fs::path file(const fs::path& path) {
        // Most files of a bundle or a cache are small; some take a few blocks.
        const int draw = between(0, 99);
        ++m_written.items;
        // Sizes are split about 55% empty, 35% at 4096 bytes, 8% at 16384 and 2% at 65536. Every
        // call counts one item and records it under the current owner.
        const fs::path written = m_mac.file(path, draw < 55   ? 0
                                                  : draw < 90 ? 4096
                                                  : draw < 98 ? 16384
                                                              : 65536);
        record(written);
        return written;
    }

    // `count` files spread over a few subfolders of `folder`.
    void fill(const fs::path& folder, int count) {
        // The folder counts as one item and is recorded. The "part" subfolders are neither counted
        // nor recorded on their own.
        m_mac.folder(folder);
        record(folder);
        ++m_written.items;
        // Only a folder with more than 12 files is split, into one to four parts. Each file then
        // lands in the folder itself (-1) or in one of the parts.
        const int subfolders = count > 12 ? between(1, 4) : 0;
        for (int i = 0; i < count; ++i) {
            const int sub = subfolders == 0 ? -1 : between(-1, subfolders - 1);
            const fs::path where = sub < 0 ? folder : folder / ("part" + std::to_string(sub));
            file(where / ("item" + std::to_string(i) + (i % 3 == 0 ? ".db" : ".dat")));
        }
    }

    fs::path writeBundle(const App& app) {
        std::string where = "/Applications/";
        // About one bundle in twenty goes to "~/Applications", one in twenty goes to a vendor
        // subfolder of "/Applications", and the rest go to "/Applications" directly.
        const int place = between(0, 19);
        if (place == 0)
            where = "~/Applications/";
        else if (place == 1)
            where = "/Applications/" + app.vendor + "/";
        const fs::path bundle = m_mac.app(where + app.name + ".app",
                                          {.bundleID = app.bundleID,
                                           .name = app.name,
                                           .version = std::to_string(between(1, 12)) + ".0"});
        // The owner is set before the bundle is recorded, so the bundle and everything inside it
        // belong to the application.
        m_owner = app.bundleID;
        record(bundle);
        ++m_written.items;
        const fs::path contents = bundle / "Contents";
        file(contents / "MacOS" / app.name);
        fill(contents / "Resources", files(40, 180));
        fill(contents / "Frameworks" / (app.product + "Core.framework") / "Versions" / "A",
             files(5, 40));
        return bundle;
    }

    // The vendor's team identifier: ten capitals and digits.
    static std::string team(const App& app) {
        // The team is the vendor's first six letters in capitals, padded with 'X', followed by the
        // last four digits of 1000 plus the vendor's index. For example, Kestrel (index 9) gives
        // "KESTRE1009" and Islay (index 32) gives "ISLAYX1032".
        std::string team;
        for (char c : app.vendor)
            if (team.size() < 6 && std::isalpha(static_cast<unsigned char>(c)))
                team += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        team.resize(6, 'X');
        const auto index = static_cast<std::size_t>(
            std::find(vendors.begin(), vendors.end(), app.vendor) - vendors.begin());
        const std::string digits = std::to_string(1000 + index);
        return team + digits.substr(digits.size() - 4);
    }

    // A login item, an XPC service inside the framework and a launch agent
    // running a program of the bundle, with names of the vendor's namespace,
    // and what they leave behind.
    void writeComponents(const App& app, const fs::path& bundle) {
        m_owner = app.bundleID;
        // The identifier's first two pieces.
        const std::string vendorNamespace =
            app.bundleID.substr(0, app.bundleID.find('.', app.bundleID.find('.') + 1));
        const std::string launcher = vendorNamespace + "." + app.product + "Launcher";
        const std::string render = vendorNamespace + "." + app.product + "Render";
        const std::string agent = vendorNamespace + "." + app.product + "Agent";
        const fs::path contents = bundle / "Contents";
        // The login item and the XPC service are neither counted nor recorded by themselves; they
        // lie inside the bundle recorded earlier.
        m_mac.bundle(contents / "Library" / "LoginItems" / (app.product + "Launcher.app"),
                     {.bundleID = launcher});
        m_mac.bundle(contents / "Frameworks" / (app.product + "Core.framework") / "Versions" / "A" /
                         "XPCServices" / "Render.xpc",
                     {.bundleID = render});
        // The agent's program goes through file(), so it is counted and recorded, and its real
        // path becomes the job's program.
        const fs::path program = file(contents / "MacOS" / (lowercased(app.product) + "-agent"));
        const fs::path job = m_mac.launchAgent("~/Library/LaunchAgents/" + agent + ".plist",
                                               {.label = agent, .program = program.string()});
        record(job);
        ++m_written.items;

        const std::string library = "~/Library/";
        fill(m_mac.real(library + "Containers/" + launcher), files(1, 5));
        fill(m_mac.real(library + "Caches/" + render), files(1, 5));
        fill(m_mac.real(library + "Caches/" + agent), files(1, 5));
        fill(m_mac.real(library + "Application Scripts/" + team(app) + "." + app.bundleID),
             files(1, 3));
        fill(m_mac.real(library + "Application Support/" + app.name + " Helper"), files(1, 5));
        // The ByHost preferences file is keyed by the launcher's identifier, not the
        // application's.
        file(m_mac.real(library + "Preferences/ByHost/" + launcher +
                        ".4C4C4544-0042-3010-8052-B7C04F384E32.plist"));
        // The group container is recorded as shared because every application of the vendor writes
        // to the same path.
        m_owner = EntryOwners::shared;
        fill(m_mac.real(library + "Group Containers/" + team(app) + "." + vendorNamespace +
                        ".shared"),
             files(1, 3));
    }

    void writeLeftovers(const App& app) {
        const std::string library = "~/Library/";
        const std::string& id = app.bundleID;
        m_owner = id;
        // A vendor's folder holds the products of several applications.
        if (m_owners != nullptr) {
            m_owners->record(m_mac.real(library + "Application Support/" + app.vendor),
                             EntryOwners::shared);
            m_owners->record(m_mac.real("/Library/Application Support/" + app.vendor),
                             EntryOwners::shared);
        }
        // About 15% of applications get a vendor/product folder. Of the rest, 80% get one folder
        // named by either the application's name or its identifier, decided by a coin toss. The
        // remainder get neither.
        if (chance(0.15))
            fill(m_mac.real(library + "Application Support/" + app.vendor + "/" + app.product),
                 files(15, 150));
        else if (chance(0.8))
            fill(m_mac.real(library + "Application Support/" + (chance(0.5) ? app.name : id)),
                 files(20, 180));
        // Every later leftover has an independent draw, so one application can leave any
        // combination of them.
        if (chance(0.7))
            fill(m_mac.real(library + "Caches/" + id), files(20, 180));
        if (chance(0.9))
            file(m_mac.real(library + "Preferences/" + id + ".plist"));
        if (chance(0.2))
            file(m_mac.real(library + "Preferences/ByHost/" + id +
                            ".4C4C4544-0042-3010-8052-B7C04F384E32.plist"));
        if (chance(0.25))
            fill(m_mac.real(library + "Containers/" + id + "/Data/Library/Preferences"),
                 files(5, 100));
        // This group container uses a fixed team prefix, unlike the vendor team built in
        // writeComponents.
        if (chance(0.15))
            fill(m_mac.real(library + "Group Containers/ABCDE12345." + id), files(3, 30));
        if (chance(0.5))
            fill(m_mac.real(library + "Saved Application State/" + id + ".savedState"),
                 files(1, 3));
        if (chance(0.4))
            fill(m_mac.real(library + "HTTPStorages/" + id), files(1, 5));
        if (chance(0.2))
            fill(m_mac.real(library + "WebKit/" + id), files(5, 40));
        if (chance(0.3))
            fill(m_mac.real(library + "Logs/" + app.name), files(1, 20));
        if (chance(0.3))
            file(m_mac.real(library + "Cookies/" + id + ".binarycookies"));
        if (chance(0.05))
            fill(m_mac.real(library + "Application Scripts/" + id), files(1, 4));
        if (chance(0.1))
            fill(m_mac.real("/Library/Application Support/" + app.vendor + "/" + app.product),
                 files(5, 50));
        if (chance(0.1))
            fill(m_mac.real("/Library/Caches/" + id), files(5, 50));
        if (chance(0.1))
            file(m_mac.real("/Library/Preferences/" + id + ".plist"));
        if (chance(0.05))
            file(m_mac.real("/Library/PrivilegedHelperTools/" + id + ".helper"));
    }

    // What lies in the Library besides the applications' leftovers: the
    // system's own entries and those of software that is not installed.
    void writeUnrelated() {
        const std::vector<std::string> roots = {
            "~/Library/Application Support", "~/Library/Caches", "~/Library/Preferences",
            "~/Library/Containers",          "~/Library/Logs",   "/Library/Caches"};
        // Four unrelated entries are written per application. The index i in each name keeps every
        // entry distinct.
        const int count = static_cast<int>(m_shape.applications) * 4;
        for (int i = 0; i < count; ++i) {
            const std::string& root = roots[static_cast<std::size_t>(between(0, 5))];
            const std::string name = chance(0.5) ? "com.apple.service" + std::to_string(i)
                                                 : "org.elsewhere.tool" + std::to_string(i);
            // System entries are recorded as shared, while entries of software that is not
            // installed are owned by their own name.
            m_owner = name.starts_with("com.apple.") ? EntryOwners::shared : name;
            // A preferences root receives a single plist; every other root receives a filled
            // folder.
            if (root.ends_with("Preferences"))
                file(m_mac.real(root + "/" + name + ".plist"));
            else
                fill(m_mac.real(root + "/" + name), files(1, 10));
        }
    }

    // Records what was just written as `m_owner`'s.
    void record(const fs::path& written) {
        // Without owners, recording does nothing, but items are still counted.
        if (m_owners != nullptr)
            m_owners->record(written, m_owner);
    }

    MacTree& m_mac;
    const Shape& m_shape;
    EntryOwners* m_owners;
    std::string m_owner; // of what is being written
    std::mt19937 m_random;
    Written m_written;
};

} // namespace

Written write(MacTree& mac, const Shape& shape, EntryOwners* owners) {
    // A fresh Writer is used on each call, so its generator restarts from shape.seed and the same
    // shape writes the same tree again.
    return Writer(mac, shape, owners).write();
}

} // namespace dustwick::test::SeededMac
