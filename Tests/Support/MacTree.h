// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/Locations.h"
#include "Platform/PropertyValue.h"
#include "Support/TemporaryFolder.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace dustwick::test {

// One value to write into a property list. Converts implicitly from the
// plain C++ values, so that extra keys read as a table:
//   {{"LSUIElement", true}, {"CFBundleName", 42}, {"Tags", PlistArray{"a", "b"}}}
class PlistValue {
public:
    PlistValue(const char* text) : m_value{std::string(text)} {}
    PlistValue(std::string text) : m_value{std::move(text)} {}
    PlistValue(bool flag) : m_value{flag} {}
    PlistValue(int number) : m_value{std::int64_t{number}} {}
    PlistValue(std::int64_t number) : m_value{number} {}
    PlistValue(double number) : m_value{number} {}
    PlistValue(const std::vector<PlistValue>& elements);
    PlistValue(const std::vector<std::pair<std::string, PlistValue>>& entries);
    PlistValue(PropertyValue value) : m_value(std::move(value)) {}

    static PlistValue data(std::string_view bytes);

    const PropertyValue& value() const { return m_value; }

private:
    PropertyValue m_value;
};

using PlistArray = std::vector<PlistValue>;
// A dictionary, in the order its keys are written; a later key replaces an
// earlier one of the same name.
using PlistEntries = std::vector<std::pair<std::string, PlistValue>>;

// How a property list file is written. The last four are deliberately broken.
enum class PlistFormat {
    xml,
    binary,          // starts with "bplist00"
    truncatedXML,    // the first half of the XML text
    truncatedBinary, // the first half of the binary form
    garbage,         // bytes that are no property list in any format
    missing,         // no file at all
};

// The Info.plist of a bundle. Each named field is written only when set;
// `extra` is written after them and replaces a key of the same name, which
// is how a wrong type gets in: {.name = "Foo", .extra = {{"CFBundleName", 42}}}.
// (Every field has a default, so that a designated initializer may leave any
// field out without a warning.)
struct BundleInfo {
    std::optional<std::string> bundleID = {};    // CFBundleIdentifier
    std::optional<std::string> name = {};        // CFBundleName
    std::optional<std::string> displayName = {}; // CFBundleDisplayName
    std::optional<std::string> version = {};     // CFBundleShortVersionString
    PlistEntries extra = {};
    PlistFormat format = PlistFormat::xml;
};

// A launchd property list. Paths in it are data: they are written exactly as
// given, never placed in the tree, so a program inside the tree is written
// with `MacTree::real`. `programArguments` is written when not empty (an
// empty list goes through `extra`).
struct LaunchJob {
    std::optional<std::string> label = {};          // Label
    std::optional<std::string> program = {};        // Program
    std::vector<std::string> programArguments = {}; // ProgramArguments
    PlistEntries extra = {};
    PlistFormat format = PlistFormat::xml;
};

// The two Homebrew prefixes.
enum class Caskroom {
    optHomebrew, // "/opt/homebrew/Caskroom"
    usrLocal,    // "/usr/local/Caskroom"
};

// Where the builder writes. A text is a path in the tree: "~/…" lies in the
// home folder and "/…" under the system root. A std::filesystem::path is a
// real absolute path, taken as it is; it must lie inside the fixture.
class TreePath {
public:
    TreePath(const char* text) : m_path(std::string(text)) {}
    TreePath(std::string text) : m_path(std::move(text)) {}
    TreePath(std::string_view text) : m_path(std::string(text)) {}
    TreePath(std::filesystem::path real) : m_path(std::move(real)) {}

    const std::string* treeText() const { return std::get_if<std::string>(&m_path); }
    const std::filesystem::path* realPath() const {
        return std::get_if<std::filesystem::path>(&m_path);
    }

private:
    std::variant<std::string, std::filesystem::path> m_path;
};

// A Mac-shaped folder tree for tests, benchmarks and the demo: a home folder
// ("home") and a system root ("root") side by side in one fixture folder.
// The engine is pointed at it with `locations()`; the tree never touches the
// process's environment, so trees may live side by side while other threads
// work.
//
//   MacTree mac;
//   mac.app("/Applications/Acme Editor.app", {.bundleID = "com.acme.editor", .version = "2.1"});
//   mac.file("~/Library/Caches/com.acme.editor/cache.db", 8192);
//   mac.folder("~/Library/Application Support/Acme Editor");
//   mac.launchAgent("~/Library/LaunchAgents/com.acme.editor.helper.plist",
//                   {.label = "com.acme.editor.helper",
//                    .program = mac.real("/Applications/Acme Editor.app/Contents/MacOS/helper")});
//   mac.link("~/Library/Caches/link", "/Applications");
//
// Every writer creates the missing folders above what it writes (each folder
// once per tree, so that bulk creation stays fast), replaces what was there,
// and answers the real path it wrote. Hidden entries are simply names that
// start with "."; Library leftovers and developer caches are plain folders
// and sized files ("~/Library/Caches/pip/http/0a1b", 8192). A misused path or
// a failed write throws: a fixture that is not what the test declares must
// not pass unnoticed.
class MacTree {
public:
    // A tree in a fresh temporary folder, removed with the value.
    MacTree();
    // A tree in `folder` (created when missing), kept afterwards: for the demo.
    explicit MacTree(const std::filesystem::path& folder);
    MacTree(const MacTree&) = delete;
    MacTree& operator=(const MacTree&) = delete;

    const std::filesystem::path& fixtureFolder() const { return m_folder; }
    const std::filesystem::path& home() const { return m_home; }
    const std::filesystem::path& systemRoot() const { return m_systemRoot; }
    // The tree's home folder and system root, the real system tools.
    Locations locations() const;

    // The real path of a tree path ("~/…" or "/…"): what the platform reads
    // from data, such as the program of a launch job.
    std::filesystem::path real(std::string_view treePath) const;

    // A bundle folder with "Contents/Info.plist" in the asked format. Any
    // bundle: application, nested helper ("…/Contents/Library/LoginItems/
    // Foo Helper.app"), XPC service, plug-in ("~/Library/QuickLook/x.qlgenerator").
    std::filesystem::path bundle(const TreePath& path, const BundleInfo& info = {});
    // The same, named for the reader when the bundle is an application.
    std::filesystem::path app(const TreePath& path, const BundleInfo& info = {}) {
        return bundle(path, info);
    }

    // A launchd property list (a LaunchAgents or a LaunchDaemons entry).
    std::filesystem::path launchAgent(const TreePath& path, const LaunchJob& job);
    std::filesystem::path launchDaemon(const TreePath& path, const LaunchJob& job) {
        return launchAgent(path, job);
    }

    // Any property list with `topLevel` at its top (usually PlistEntries).
    std::filesystem::path plist(const TreePath& path, const PlistValue& topLevel,
                                PlistFormat format = PlistFormat::xml);

    // A regular file that occupies `allocatedSize` bytes on disk. Real bytes
    // are written (no holes), `allocatedSize` rounded up to whole 4096-byte
    // blocks, so that st_blocks × 512 is exactly that rounded size on a file
    // system with 4096-byte blocks (ext4, tmpfs); ask for multiples of 4096 to
    // get the size asked. Zero writes an empty file, which occupies nothing.
    std::filesystem::path file(const TreePath& path, std::int64_t allocatedSize = 0);
    // A regular file holding exactly `contents`.
    std::filesystem::path file(const TreePath& path, std::string_view contents);

    // A folder (and those above it).
    std::filesystem::path folder(const TreePath& path);

    // A symbolic link at `path` to `target`. A tree-path target ("~/…", "/…")
    // is written as its real path, so that a link never leads out of the
    // fixture; a relative target is written as it is; a real path as it is.
    std::filesystem::path link(const TreePath& path, const TreePath& target);

    // The folder "<Caskroom>/<token>/<version>/<appName>" of a Homebrew cask.
    std::filesystem::path caskApp(std::string_view token, std::string_view version,
                                  std::string_view appName, Caskroom room = Caskroom::optHomebrew);

private:
    void setUp();
    std::filesystem::path resolve(const TreePath& path) const;
    void makeFolder(const std::filesystem::path& real);
    bool retriedAfterMissingFolder(const std::filesystem::path& real);
    // Writes `length` bytes: `pattern`, repeated as often as needed.
    void writeFile(const std::filesystem::path& real, std::string_view pattern,
                   std::int64_t length);
    void writePlist(const std::filesystem::path& real, const PropertyValue& topLevel,
                    PlistFormat format);

    std::optional<TemporaryFolder> m_temporary;
    std::filesystem::path m_folder;
    std::filesystem::path m_home;
    std::filesystem::path m_systemRoot;
    // Folders known to exist, so that writing many files into one folder
    // creates it once.
    std::unordered_set<std::string> m_madeFolders;
};

} // namespace dustwick::test
