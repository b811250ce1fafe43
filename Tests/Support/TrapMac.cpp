// SPDX-License-Identifier: MIT
#include "Support/TrapMac.h"

#include <string>
#include <string_view>

namespace dustwick::test::TrapMac {
namespace {

namespace fs = std::filesystem;

// Owners recorded for entries: each is the exact bundle identifier its application is written
// with, so a test comparing owners compares the same strings.
const std::string editor = "com.acme.editor";
const std::string studio = "com.acme.studio";
const std::string editorHelper = "com.acme.editorhelper";
const std::string cloud = "com.acme.editorsync.cloud";
const std::string sync = "com.acme.sync";
const std::string hooliEditor = "com.hooli.editor";
const std::string quillSync = "com.hooli.quillsync";
const std::string umbrella = "com.umbrella.vault.mac";
const std::string writer = "com.globex.suite.writer";
const std::string reader = "com.globex.suite.reader";
const std::string chat = "ru.keepcoder.Telegram";
// A reference to EntryOwners' own value, so entries no single application can claim carry exactly
// the marker the owner table uses.
const std::string& shared = EntryOwners::shared;

// Bundle paths reused both for the application entries and for program paths under their Contents
// folders.
const std::string editorBundle = "/Applications/Acme Editor.app";
const std::string studioBundle = "/Applications/Acme Studio.app";
const std::string syncBundle = "/Applications/Acme Sync.app";

// Writes through the tree and records each entry's owner.
class Writer {
public:
    // Holds references only: the tree and the owner table must outlive the Writer, as they do in
    // write().
    Writer(MacTree& mac, EntryOwners& owners) : m_mac(mac), m_owners(owners) {}

    // Writes made through mac() directly are not recorded; they are used for entries inside an
    // already recorded bundle, or paired with an explicit record().
    MacTree& mac() { return m_mac; }

    // An application bundle, owned by its identifier.
    void app(std::string_view path, const std::string& bundleID, const std::string& name) {
        // Records the path app() returns, under the bundle identifier the application is written
        // with.
        record(bundleID, m_mac.app(std::string(path), {.bundleID = bundleID, .name = name}));
    }
    // A bundle inside an application: recorded with the application.
    void nested(std::string_view path, const std::string& bundleID) {
        // Not recorded: the path lies inside the application's bundle, which app() already
        // recorded.
        m_mac.bundle(std::string(path), {.bundleID = bundleID});
    }
    // A folder with a little data in it.
    void folder(const std::string& owner, std::string_view path) {
        // Only the folder is recorded; the 4096-byte data file inside keeps it from being empty.
        const fs::path written = m_mac.folder(std::string(path));
        m_mac.file(written / "data", 4096);
        record(owner, written);
    }
    void file(const std::string& owner, std::string_view path) {
        record(owner, m_mac.file(std::string(path), 4096));
    }
    // The plist stores m_mac.real(program) rather than `program` as given; only the plist is
    // recorded, and the program file is written separately, if at all.
    void job(const std::string& owner, std::string_view path, const std::string& label,
             std::string_view program) {
        record(owner, m_mac.launchAgent(std::string(path),
                                        {.label = label, .program = m_mac.real(program).string()}));
    }
    void record(const std::string& owner, const fs::path& written) {
        m_owners.record(written, owner);
    }

private:
    MacTree& m_mac;
    EntryOwners& m_owners;
};

// Acme's entries, most of them set beside a near miss; the variant decides which of them are Acme
// Editor's and which are shared. Example: with onlyAcmeEditor false, vendorwide is shared, so the
// com.acme.updater cache is recorded as shared.
void writeAcme(Writer& w, const Variant& variant) {
    // What only Acme Editor's vendor could claim while another Acme
    // application is installed becomes Acme Editor's once it is the only one.
    const std::string& vendorwide = variant.onlyAcmeEditor ? editor : shared;

    w.app(editorBundle, editor, "Acme Editor");
    const std::string contents = editorBundle + "/Contents";
    // Unrecorded files inside the bundle; toolsd and updater are the programs of the launch jobs
    // written further down.
    w.mac().file(contents + "/MacOS/Acme Editor", 4096);
    w.mac().file(contents + "/MacOS/toolsd", 4096);
    w.mac().file(contents + "/MacOS/updater", 4096);
    // Each nested identifier keys a leftover below, such as the container and cache named
    // com.acme.EditorLauncher.
    w.nested(contents + "/Library/LoginItems/Editor Launcher.app", "com.acme.EditorLauncher");
    w.nested(contents + "/PlugIns/Share.appex", "AB12CD34EF.com.acme.share");
    w.nested(contents + "/Frameworks/Engine.framework/Versions/A/XPCServices/Render.xpc",
             "com.acme.render");
    // A framework carries an identifier too, but it is no bundle the
    // application could be known by.
    w.mac().plist(contents + "/Frameworks/Engine.framework/Versions/A/Resources/Info.plist",
                  PlistEntries{{"CFBundleIdentifier", "com.acme.engine"}});
    // The self-update framework's service, deep inside its framework.
    w.nested(contents + "/Frameworks/Updates.framework/Versions/B/XPCServices/Installer.xpc",
             "org.sparkle-project.InstallerLauncher");
    // Unrecorded, inside the bundle; its name keys the privileged helper tool file recorded as
    // Acme Editor's.
    w.mac().file(contents + "/Library/LaunchServices/com.acme.HelperTool", 4096);
    // An agent shipped inside the bundle, its program given relative to the bundle; its label keys
    // the com.acme.EditorUpdater cache.
    w.mac().launchAgent(contents + "/Library/LaunchAgents/com.acme.EditorUpdater.plist",
                        {.label = "com.acme.EditorUpdater",
                         .extra = {{"BundleProgram", "Contents/MacOS/updater"}}});

    // A component Acme Studio ships too.
    const std::string& downloaderOwner = variant.onlyAcmeEditor ? editor : shared;
    // The same identifier is nested in Acme Studio when Studio is installed, which is why
    // downloaderOwner is shared unless Acme Editor is the vendor's only application.
    w.nested(contents + "/XPCServices/Downloader.xpc", "com.kit.downloader");
    // Only the applications are left out here; their leftovers below, such as Acme Cloud's cache
    // and Acme Studio's preferences, are still written and recorded.
    if (!variant.onlyAcmeEditor) {
        w.app(studioBundle, studio, "Acme Studio");
        w.mac().file(studioBundle + "/Contents/MacOS/studio", 4096);
        w.nested(studioBundle + "/Contents/XPCServices/Downloader.xpc", "com.kit.downloader");
        w.app("/Applications/Acme Editor Helper.app", editorHelper, "Acme Editor Helper");
        w.app("/Applications/Acme Cloud.app", cloud, "Acme Cloud");
    }

    // Keyed by what the bundle holds.
    w.folder(editor, "~/Library/Containers/com.acme.EditorLauncher");
    // Caches and files keyed by identifiers nested in Acme Editor's bundle are recorded as Acme
    // Editor's.
    w.folder(editor, "~/Library/Caches/com.acme.render");
    w.file(editor, "/Library/PrivilegedHelperTools/com.acme.HelperTool");
    w.folder(editor, "~/Library/Caches/com.acme.EditorUpdater");
    w.file(editor, "~/Library/Preferences/ByHost/com.acme.EditorLauncher.0A1B2C3D.plist");
    w.folder(downloaderOwner, "~/Library/Caches/com.kit.downloader");
    // The self-update service lives in a framework any application could ship, so its cache is
    // shared.
    w.folder(shared, "~/Library/Caches/org.sparkle-project.InstallerLauncher");
    w.folder(editor, "~/Library/Caches/com.acme.engine");

    // Launch jobs, and what their labels key.
    const std::string toolsd = contents + "/MacOS/toolsd";
    // Two jobs run the same toolsd program; their labels key the EditorTools and EditorSync
    // caches.
    w.job(editor, "~/Library/LaunchAgents/com.acme.EditorTools.agent.plist",
          "com.acme.EditorTools.agent", toolsd);
    w.job(editor, "~/Library/LaunchAgents/com.acme.EditorSync.agent.plist",
          "com.acme.EditorSync.agent", toolsd);
    w.job(editor, "/Library/LaunchAgents/com.acme.updater.plist", "com.acme.updater",
          contents + "/MacOS/updater");
    w.folder(vendorwide, "~/Library/Caches/com.acme.updater");
    w.folder(editor, "~/Library/Caches/com.acme.EditorTools");
    // Vendorwide, unlike the com.acme.EditorSync.cloud cache beside it, which stays Acme Cloud's
    // in every variant.
    w.folder(vendorwide, "~/Library/Caches/com.acme.EditorSync");
    w.folder(cloud, "~/Library/Caches/com.acme.EditorSync.cloud");
    const std::string studioProgram = studioBundle + "/Contents/MacOS/studio";
    // Both labels look like Acme Editor's, but the jobs run Acme Studio's program, so they are
    // recorded as Studio's; with onlyAcmeEditor that program file is not written, yet the jobs
    // keep the same owner.
    w.job(studio, "~/Library/LaunchAgents/com.acme.EditorBridge.plist", "com.acme.EditorBridge",
          studioProgram);
    w.job(studio, "~/Library/LaunchAgents/com.acme.editor.cloud.plist", "com.acme.editor.cloud",
          studioProgram);

    // Behind team identifiers.
    w.folder(editor, "~/Library/Application Scripts/AB12CD34EF.com.acme.editor");
    // Folders behind the team-identifier prefix follow the identifier after it: Acme Editor's and
    // its login item's are Editor's, Studio's is Studio's.
    w.folder(editor, "~/Library/Application Scripts/AB12CD34EF.com.acme.EditorLauncher");
    w.folder(editor, "~/Library/Group Containers/AB12CD34EF.com.acme.EditorLauncher");
    w.folder(studio, "~/Library/Application Scripts/AB12CD34EF.com.acme.studio");
    // Shared: the prefix is not the one Acme's bundles carry, and the suffixes of the next two
    // name no single application.
    w.folder(shared, "~/Library/Application Scripts/SHAREDDATA.com.acme.editor");
    w.folder(shared, "~/Library/Application Scripts/AB12CD34EF.AcmeShared");
    w.folder(shared, "~/Library/Group Containers/AB12CD34EF.com.acme.shared");

    // Identifiers and names of components.
    w.folder(editor, "~/Library/Caches/com.acme.EditorAgent");
    w.folder(editor, "~/Library/Caches/com.acme.EditorMac");
    w.file(editor, "~/Library/Preferences/ByHost/com.acme.EditorAgent.0A1B2C3D.plist");
    w.file(editorHelper, "~/Library/Preferences/com.acme.editorhelper.plist");
    w.folder(editorHelper, "~/Library/Caches/com.acme.EditorHelper.ShipIt");
    // Acme Editor Helper's identifier is the longer beginning of this one.
    w.folder(editorHelper, "~/Library/Caches/com.acme.EditorHelperAgent");
    w.folder(editorHelper, "~/Library/Application Support/EditorHelper");
    // Recorded under com.acme.editorial, an identifier no application here is written with, though
    // its name begins like com.acme.editor.
    w.folder("com.acme.editorial", "~/Library/Caches/com.acme.Editorial");
    w.folder(vendorwide, "~/Library/Application Support/Acme Agent");

    // Inside other folders.
    w.record(shared, w.mac().folder("~/Library/Application Support/com.acme"));
    w.folder(editor, "~/Library/Application Support/com.acme/Editor");
    w.record(shared, w.mac().folder("~/Library/Caches/Crash Reports"));
    w.folder(editor, "~/Library/Caches/Crash Reports/Acme Editor");
    // Another application named Editor would have as good a claim to it.
    w.folder(variant.editorInstalled ? shared : editor, "~/Library/Application Support/Editor");
    w.record(shared, w.mac().folder("~/Library/Application Support/Acme"));
    w.folder(editorHelper, "~/Library/Application Support/Acme/EditorHelper");
    w.folder(shared, "~/Library/Application Support/Acme/Shared");
    w.folder(studio, "~/Library/Application Support/Acme/Studio");
    w.record(shared, w.mac().folder("~/Library/Caches/com.crashkit.reports"));
    w.folder(editor, "~/Library/Caches/com.crashkit.reports/com.acme.editor");
    // A beta identifier whose application is not installed, beside the installed Acme Editor's
    // folder in the same crash-report folder.
    w.folder("com.acme.editor.beta", "~/Library/Caches/com.crashkit.reports/com.acme.editor.beta");
    w.folder(editor, "~/Library/Caches/io.acmeeditor.cache");
    // Owned by org.editor, which is not installed, though the name resembles Acme Editor's cache
    // in io.acmeeditor.cache above.
    w.folder("org.editor", "~/Library/Caches/org.editor.cache");
    w.folder(shared, "~/Library/Caches/com.acme.shared");
    w.folder(shared, "~/Library/Caches/com.acme");

    // What the leftover scan finds by itself.
    w.file(editor, "~/Library/Preferences/com.acme.editor.plist");
    w.folder(editor, "~/Library/Caches/com.acme.editor");
    w.folder(editor, "~/Library/Application Support/Acme Editor");
    w.file(studio, "~/Library/Preferences/com.acme.studio.plist");
}

void writeQuill(Writer& w, const Variant& variant) {
    // Every entry recorded with `quill` follows this choice; with quillApp true, the group
    // container keyed com.initech.quill is still recorded as com.initech.quillapp's.
    const std::string quill = variant.quillApp ? "com.initech.quillapp" : "com.initech.quill";
    w.app("/Applications/Quill.app", quill, "Quill");
    // A connector to Quill Sync that Quill ships: its identifier lies in
    // Quill Sync's namespace.
    w.nested("/Applications/Quill.app/Contents/PlugIns/SyncConnector.appex",
             "com.hooli.quillsync.connector");
    // Shared: the connector's identifier lies in Quill Sync's namespace, but Quill ships it.
    w.folder(shared, "~/Library/Caches/com.hooli.quillsync.connector");
    w.app("/Applications/Quill Sync.app", quillSync, "Quill Sync");

    // Folders named after Quill's helpers and parts belong to Quill; those named after Quill Sync,
    // below, belong to Quill Sync.
    w.folder(quill, "~/Library/Application Support/QuillHelper");
    w.folder(quill, "~/Library/Application Support/Quill Launcher");
    w.folder(quill, "~/Library/Application Support/Initech Agent");
    w.folder(quill, "~/Library/Caches/Crash Reports/Quill Helper");
    w.folder(quill, "~/Library/Application Support/Quill Projects");
    w.folder(quillSync, "~/Library/Application Support/Quill Sync Helper");
    w.folder(quillSync, "~/Library/Application Support/Quill Sync");
    w.file(quillSync, "~/Library/Preferences/com.hooli.quillsync.plist");

    // The team identifier is proven by the group container.
    w.folder(quill, "~/Library/Group Containers/QX9R2T7W5K.com.initech.quill");
    w.folder(quill, "~/Library/Application Scripts/QX9R2T7W5K.Quill");
    // Shared: the prefix is Quill's, but the identifier after it names no installed application.
    w.folder(shared, "~/Library/Application Scripts/QX9R2T7W5K.com.initech.shared");

    // Vendor-level entries under com.initech are shared; com.initech.projects and
    // com.initech.agent are Quill's through the jobs below.
    w.file(shared, "~/Library/Preferences/com.initech.shared.plist");
    w.folder(quill, "~/Library/Caches/com.initech.projects");
    w.folder(shared, "~/Library/Caches/com.initech");
    w.folder(quill, "~/Library/Caches/io.quill.cache");
    w.file(quill, "~/Library/Preferences/com.initech.Quill.plist");
    w.file(quill, "~/Library/Preferences/com.initech.QuillAppHelper.plist");

    // Jobs whose programs lie in found items, and a daemon with its program
    // in a search root.
    w.folder(quill, "~/Library/Application Support/Quill");
    w.file(quill, "~/Library/Application Support/Quill/bin/quill-agent");
    w.file(quill, "~/Library/Application Support/Quill Projects/bin/projects-agent");
    // The job's program lies inside the Quill folder recorded just above, which ties the job and
    // the com.initech.agent cache to Quill.
    w.job(quill, "~/Library/LaunchAgents/com.initech.agent.plist", "com.initech.agent",
          "~/Library/Application Support/Quill/bin/quill-agent");
    w.folder(quill, "~/Library/Caches/com.initech.agent");
    w.job(quill, "~/Library/LaunchAgents/com.initech.projects.plist", "com.initech.projects",
          "~/Library/Application Support/Quill Projects/bin/projects-agent");
    // A daemon whose program sits directly in the privileged helper tools folder; the program file
    // is recorded as Quill's too.
    w.job(quill, "/Library/LaunchDaemons/com.initech.quill.helper.plist",
          "com.initech.quill.helper", "/Library/PrivilegedHelperTools/qd-service");
    w.file(quill, "/Library/PrivilegedHelperTools/qd-service");
}

// Applications with no variant: Umbrella Vault's near misses and two suite applications whose
// common preferences are shared.
void writeOthers(Writer& w) {
    w.app("/Applications/Umbrella Vault.app", umbrella, "Umbrella Vault");
    w.folder(umbrella, "~/Library/Caches/com.umbrella.vault.updater");
    w.folder(umbrella, "~/Library/Application Support/com.umbrella.vault");
    // The beta identifier belongs to no installed application, unlike the vault.updater cache,
    // which is recorded as Umbrella Vault's.
    w.folder("com.umbrella.vault.beta", "~/Library/Caches/com.umbrella.vault.beta");
    w.folder(umbrella, "~/Library/Caches/Vault");
    w.file(umbrella, "~/Library/Preferences/com.umbrella.vault.mac.plist");

    w.app("/Applications/Globex Writer.app", writer, "Globex Writer");
    w.app("/Applications/Globex Reader.app", reader, "Globex Reader");
    // Shared between Globex Writer and Globex Reader; each one's own preferences file stays its
    // own.
    w.file(shared, "~/Library/Preferences/com.globex.suite.shared.plist");
    w.file(writer, "~/Library/Preferences/com.globex.suite.writer.plist");
    w.file(reader, "~/Library/Preferences/com.globex.suite.reader.plist");
}

// Each switch adds one application together with the entries that change owner once it is
// installed.
void writeVariantApps(Writer& w, const Variant& variant) {
    if (variant.editorInstalled) {
        w.app("/Applications/Editor.app", hooliEditor, "Editor");
        w.file(hooliEditor, "~/Library/Preferences/com.hooli.editor.plist");
    }
    if (variant.acmeSync) {
        w.app(syncBundle, sync, "Acme Sync");
        const std::string program = syncBundle + "/Contents/MacOS/syncd";
        w.mac().file(program, 4096);
        // Both agents run syncd; the second label lies in the com.acme.editorsync namespace, yet
        // the job is Acme Sync's.
        w.job(sync, "~/Library/LaunchAgents/com.acme.SyncHelper.plist", "com.acme.SyncHelper",
              program);
        w.job(sync, "~/Library/LaunchAgents/com.acme.editorsync.agent.plist",
              "com.acme.editorsync.agent", program);
        w.folder(sync, "~/Library/Caches/com.acme.SyncHelper");
        w.file(sync, "~/Library/Preferences/com.acme.sync.plist");
    }
    // A chat application whose login item's identifier keys its container and cache.
    if (variant.chatApp) {
        w.app("/Applications/Telegram.app", chat, "Telegram");
        w.nested("/Applications/Telegram.app/Contents/Library/LoginItems/Telegram Launcher.app",
                 "ru.keepcoder.TelegramLauncher");
        w.folder(chat, "~/Library/Containers/ru.keepcoder.TelegramLauncher");
        w.folder(chat, "~/Library/Caches/ru.keepcoder.TelegramLauncher");
        w.folder(chat, "~/Library/Application Support/Telegram Helper");
        w.folder(chat, "~/Library/Application Support/Telegram");
    }
}

} // namespace

// One Writer serves all four parts, so every entry they write lands in the same owner table.
void write(MacTree& mac, EntryOwners& owners, const Variant& variant) {
    Writer w(mac, owners);
    writeAcme(w, variant);
    writeQuill(w, variant);
    writeOthers(w);
    writeVariantApps(w, variant);
}

} // namespace dustwick::test::TrapMac
