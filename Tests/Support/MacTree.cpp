// SPDX-License-Identifier: MIT
#include "Support/MacTree.h"

#include <plist/plist.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace dustwick::test {
namespace fs = std::filesystem;

namespace {

// file() rounds every size up to this unit: a request for 5000 bytes becomes 8192, and 8192 stays
// 8192.
constexpr std::int64_t blockSize = 4096;

// The errno value is passed in rather than read here, because a caller may have run close() in
// between, and close() can overwrite errno.
[[noreturn]] void fail(const std::string& what, const fs::path& path, int errnum) {
    throw std::runtime_error("MacTree: " + what + " " + path.string() + ": " +
                             std::strerror(errnum));
}

// This deleter lets a PlistNode free the whole libplist tree under it on every path, including
// when an exception is thrown.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

// The node tree is built recursively. Each child is released into its array or dictionary, which
// then owns it, so only the root needs the PlistNode guard.
PlistNode makeNode(const PropertyValue& value) {
    struct Visitor {
        plist_t operator()(const std::string& text) const { return plist_new_string(text.c_str()); }
        plist_t operator()(bool flag) const { return plist_new_bool(flag ? 1 : 0); }
        // libplist keeps integers as 64 bits whatever their sign; the binary
        // form stores them two's-complement, as property lists do.
        plist_t operator()(std::int64_t number) const {
            // Only the bits are kept, so -1 is stored as 0xFFFFFFFFFFFFFFFF.
            return plist_new_uint(static_cast<std::uint64_t>(number));
        }
        plist_t operator()(double number) const { return plist_new_real(number); }
        plist_t operator()(const PropertyValue::Data& data) const {
            return plist_new_data(reinterpret_cast<const char*>(data.bytes.data()),
                                  data.bytes.size());
        }
        plist_t operator()(const PropertyValue::Date& date) const {
            // The floor rounds toward negative infinity, so the fraction of a second is never
            // negative. For example, -1.25 gives -2 seconds and 750000 microseconds.
            const double seconds = std::floor(date.secondsSinceReferenceDate);
            return plist_new_date(
                static_cast<std::int32_t>(seconds),
                static_cast<std::int32_t>((date.secondsSinceReferenceDate - seconds) * 1e6));
        }
        plist_t operator()(const PropertyArray& elements) const {
            plist_t array = plist_new_array();
            for (const auto& element : elements)
                plist_array_append_item(array, makeNode(element).release());
            return array;
        }
        plist_t operator()(const PropertyDictionary& entries) const {
            plist_t dictionary = plist_new_dict();
            for (const auto& [key, element] : entries)
                plist_dict_set_item(dictionary, key.c_str(), makeNode(element).release());
            return dictionary;
        }
    };
    // The visitor returns a raw node, which is wrapped at once so it is freed if the caller
    // throws.
    return PlistNode(std::visit(Visitor{}, value.value));
}

// The truncated formats encode the whole list first and are then cut. The broken formats need no
// node tree to write, but a tree is still built for them first.
std::string encode(const PropertyValue& topLevel, PlistFormat format) {
    const PlistNode root = makeNode(topLevel);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    std::string text;
    switch (format) {
    case PlistFormat::xml:
    case PlistFormat::truncatedXML:
        plist_to_xml(root.get(), &bytes, &length);
        // The text is assigned with its length, because the binary form contains NUL bytes.
        text.assign(bytes, length);
        plist_to_xml_free(bytes);
        break;
    case PlistFormat::binary:
    case PlistFormat::truncatedBinary:
        plist_to_bin(root.get(), &bytes, &length);
        text.assign(bytes, length);
        plist_to_bin_free(bytes);
        break;
    case PlistFormat::garbage:
        // Neither "<?xml"/"<plist" nor "bplist": no reader takes it for a list.
        return "\x01\x02 this is not a property list \xff\xfe";
    case PlistFormat::missing:
        return {};
    }
    if (format == PlistFormat::truncatedXML || format == PlistFormat::truncatedBinary)
        text.resize(text.size() / 2);
    return text;
}

// Filler for sized files: not zeros, so that a compressing file system could
// not make the file smaller than asked.
const std::string& fillerBlock() {
    // The block is built once, on first use, and static initialization makes that once even with
    // several threads. The seed is fixed, so every run writes the same 64 KiB, using the top byte
    // of each generator state.
    static const std::string block = [] {
        std::string bytes(64 * 1024, '\0');
        std::uint32_t state = 0x2545f491;
        for (char& byte : bytes) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<char>(state >> 24);
        }
        return bytes;
    }();
    return block;
}

// insert_or_assign makes a later key replace an earlier one. For example, {{"CFBundleName",
// "Foo"}, {"CFBundleName", 42}} ends as 42.
PropertyDictionary dictionaryOf(const PlistEntries& entries) {
    PropertyDictionary dictionary;
    for (const auto& [key, value] : entries)
        dictionary.insert_or_assign(key, value.value());
    return dictionary;
}

} // namespace

// Each element contributes its inner PropertyValue; the PlistValue wrapper is dropped.
PlistValue::PlistValue(const std::vector<PlistValue>& elements) {
    PropertyArray array;
    array.reserve(elements.size());
    for (const auto& element : elements)
        array.push_back(element.value());
    m_value.value = std::move(array);
}

PlistValue::PlistValue(const std::vector<std::pair<std::string, PlistValue>>& entries)
    : m_value{dictionaryOf(entries)} {}

// The bytes are copied into the Data value, so the string_view may die right after the call.
PlistValue PlistValue::data(std::string_view bytes) {
    return PropertyValue{PropertyValue::Data{{bytes.begin(), bytes.end()}}};
}

// The temporary folder lives in m_temporary, so it is removed together with the tree. m_folder
// must be set before setUp() runs.
MacTree::MacTree() {
    m_temporary.emplace();
    m_folder = m_temporary->path();
    setUp();
}

// A relative folder is refused because resolve() compares real paths with m_folder as text.
MacTree::MacTree(const fs::path& folder) : m_folder(folder) {
    if (!m_folder.is_absolute())
        throw std::invalid_argument("MacTree: the folder must be absolute: " + folder.string());
    setUp();
}

void MacTree::setUp() {
    // Reachable by the unprivileged user that permission tests drop to.
    makeFolder(m_folder);
    // The mode is set explicitly because mkdir's mode is masked by the umask, and a folder that
    // already exists keeps its own mode.
    if (chmod(m_folder.c_str(), 0755) != 0)
        fail("cannot open up", m_folder, errno);
    m_home = m_folder / "home";
    m_systemRoot = m_folder / "root";
    makeFolder(m_home);
    makeFolder(m_systemRoot);
}

Locations MacTree::locations() const {
    Locations locations;
    locations.home = m_home;
    locations.systemRoot = m_systemRoot;
    return locations;
}

// "~/Library" maps to home/Library and "/Applications" maps to root/Applications. Any other text,
// such as "" or "Library", throws.
fs::path MacTree::real(std::string_view treePath) const {
    if (treePath == "~")
        return m_home;
    if (treePath.starts_with("~/"))
        return m_home / treePath.substr(2);
    if (treePath == "/")
        return m_systemRoot;
    if (treePath.starts_with("/"))
        return m_systemRoot / treePath.substr(1);
    throw std::invalid_argument("MacTree: a tree path starts with \"~/\" or \"/\": " +
                                std::string(treePath));
}

// Tree text is mapped through real(). A real path is only checked, never changed.
fs::path MacTree::resolve(const TreePath& path) const {
    if (const auto* text = path.treeText())
        return real(*text);
    const fs::path& realPath = *path.realPath();
    const std::string& inside = m_folder.native();
    const std::string& candidate = realPath.native();
    // The check is textual. With the fixture at /tmp/x, both /tmp/x and /tmp/x/a pass, but /tmp/xy
    // fails because the character after the prefix is not '/'.
    if (!(candidate.starts_with(inside) &&
          (candidate.size() == inside.size() || candidate[inside.size()] == '/')))
        throw std::invalid_argument("MacTree: " + candidate + " lies outside the fixture " +
                                    inside);
    return realPath;
}

// A folder found in the cache costs no system call at all.
void MacTree::makeFolder(const fs::path& real) {
    if (m_madeFolders.contains(real.native()))
        return;
    // Try the folder itself first: in bulk creation its parent nearly always
    // exists already, so the common case is one mkdir.
    if (mkdir(real.c_str(), 0755) != 0 && errno != EEXIST) {
        // Only ENOENT, meaning an ancestor is missing, leads to climbing up the path. Any other
        // error throws.
        if (errno != ENOENT)
            fail("cannot create the folder", real, errno);
        const fs::path parent = real.parent_path();
        // Remembered as made but gone since (a test moved it to the Trash,
        // say): nothing remembered can be trusted any more.
        if (m_madeFolders.contains(parent.native()))
            m_madeFolders.clear();
        // The recursion climbs until it reaches a folder that exists, then makes each folder on
        // the way back down. EEXIST counts as success there.
        makeFolder(parent);
        if (mkdir(real.c_str(), 0755) != 0 && errno != EEXIST)
            fail("cannot create the folder", real, errno);
    }
    // A folder is recorded whether it was made now or existed already.
    m_madeFolders.insert(real.native());
}

// This must be called right after the failing call, while errno is still that call's error. It
// answers whether the caller should try once more.
bool MacTree::retriedAfterMissingFolder(const fs::path& real) {
    // The folder above was remembered as made but has gone since: forget what
    // was made and build the way again, once.
    if (errno != ENOENT)
        return false;
    m_madeFolders.clear();
    // The cache is empty now, so this makeFolder issues real mkdir calls all the way up.
    makeFolder(real.parent_path());
    return true;
}

void MacTree::writeFile(const fs::path& real, std::string_view pattern, std::int64_t length) {
    makeFolder(real.parent_path());
    // Never through a link: a test's link may lead anywhere.
    constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;
    // O_TRUNC replaces what the file held. O_NOFOLLOW makes the open fail on a link in the last
    // path component instead of writing through it.
    int descriptor = open(real.c_str(), flags, 0644);
    if (descriptor < 0 && retriedAfterMissingFolder(real))
        descriptor = open(real.c_str(), flags, 0644);
    if (descriptor < 0)
        fail("cannot create the file", real, errno);
    // This loop handles partial writes and retries on EINTR. On any other error it saves errno
    // before close() can change it.
    auto writeAll = [&](std::string_view chunk) {
        while (!chunk.empty()) {
            const ssize_t written = ::write(descriptor, chunk.data(), chunk.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                const int errnum = errno;
                close(descriptor);
                fail("cannot write", real, errnum);
            }
            chunk.remove_prefix(static_cast<std::size_t>(written));
        }
    };
    // The pattern is repeated as needed. A length of 150000 with the 65536-byte filler writes
    // 65536, 65536 and then 18928 bytes. A length of 0 leaves an empty, truncated file.
    for (std::int64_t left = length; left > 0;) {
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(left, static_cast<std::int64_t>(pattern.size())));
        writeAll(pattern.substr(0, chunk));
        left -= static_cast<std::int64_t>(chunk);
    }
    // A delayed write error may only show up at close(), so its result is checked too.
    if (close(descriptor) != 0)
        fail("cannot write", real, errno);
}

void MacTree::writePlist(const fs::path& real, const PropertyValue& topLevel, PlistFormat format) {
    // For the missing format the parent folder is still made and any old file is removed, so a
    // bundle keeps its Contents folder but has no Info.plist.
    if (format == PlistFormat::missing) {
        makeFolder(real.parent_path());
        if (unlink(real.c_str()) != 0 && errno != ENOENT)
            fail("cannot remove", real, errno);
        return;
    }
    const std::string bytes = encode(topLevel, format);
    // The length equals the size of the pattern, so the encoded bytes are written exactly once.
    writeFile(real, bytes, static_cast<std::int64_t>(bytes.size()));
}

// The named keys come first, in a fixed order, and the extra entries come after them. dictionaryOf
// then lets an extra key override a named one.
fs::path MacTree::bundle(const TreePath& path, const BundleInfo& info) {
    const fs::path url = resolve(path);
    PlistEntries entries;
    if (info.bundleID)
        entries.emplace_back("CFBundleIdentifier", *info.bundleID);
    if (info.name)
        entries.emplace_back("CFBundleName", *info.name);
    if (info.displayName)
        entries.emplace_back("CFBundleDisplayName", *info.displayName);
    if (info.version)
        entries.emplace_back("CFBundleShortVersionString", *info.version);
    entries.insert(entries.end(), info.extra.begin(), info.extra.end());
    // A bundle without an Info.plist still has its Contents folder.
    makeFolder(url / "Contents");
    writePlist(url / "Contents" / "Info.plist", PlistValue(entries).value(), info.format);
    return url;
}

fs::path MacTree::launchAgent(const TreePath& path, const LaunchJob& job) {
    const fs::path url = resolve(path);
    PlistEntries entries;
    if (job.label)
        entries.emplace_back("Label", *job.label);
    if (job.program)
        entries.emplace_back("Program", *job.program);
    if (!job.programArguments.empty()) {
        // The strings are converted element by element into PlistValues.
        PlistArray arguments(job.programArguments.begin(), job.programArguments.end());
        entries.emplace_back("ProgramArguments", arguments);
    }
    entries.insert(entries.end(), job.extra.begin(), job.extra.end());
    // The file is written at exactly the given path; no ".plist" suffix is added.
    writePlist(url, PlistValue(entries).value(), job.format);
    return url;
}

fs::path MacTree::plist(const TreePath& path, const PlistValue& topLevel, PlistFormat format) {
    const fs::path url = resolve(path);
    writePlist(url, topLevel.value(), format);
    return url;
}

fs::path MacTree::file(const TreePath& path, std::int64_t allocatedSize) {
    if (allocatedSize < 0)
        throw std::invalid_argument("MacTree: a negative file size");
    const fs::path url = resolve(path);
    // The size is rounded up to whole blocks: 1 becomes 4096, 4096 stays 4096, and 0 stays 0.
    const std::int64_t rounded = (allocatedSize + blockSize - 1) / blockSize * blockSize;
    writeFile(url, fillerBlock(), rounded);
    return url;
}

fs::path MacTree::file(const TreePath& path, std::string_view contents) {
    const fs::path url = resolve(path);
    writeFile(url, contents, static_cast<std::int64_t>(contents.size()));
    return url;
}

fs::path MacTree::folder(const TreePath& path) {
    const fs::path url = resolve(path);
    // Asked for by name, so made for sure, whatever the cache remembers.
    m_madeFolders.erase(url.native());
    makeFolder(url);
    struct stat status {};
    // mkdir accepts EEXIST even when a file of that name exists, so stat confirms it is a folder.
    // Because stat follows links, a link to a folder also passes.
    if (stat(url.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        fail("cannot create the folder", url, ENOTDIR);
    return url;
}

fs::path MacTree::link(const TreePath& path, const TreePath& target) {
    const fs::path url = resolve(path);
    fs::path written;
    // Text that starts with neither '/' nor '~', such as "../x", is written as given. resolve()
    // would throw on such text, so this branch takes it first.
    if (const auto* text = target.treeText();
        text && !text->starts_with('/') && !text->starts_with('~'))
        written = *text;
    else
        written = resolve(target);
    makeFolder(url.parent_path());
    // symlink fails on an existing name, so any old entry is unlinked first. A folder cannot be
    // unlinked, so one at this path makes the call throw.
    if (unlink(url.c_str()) != 0 && errno != ENOENT)
        fail("cannot replace", url, errno);
    // After an ENOENT, the folders above are rebuilt and the link is tried exactly once more.
    if (symlink(written.c_str(), url.c_str()) != 0 &&
        (!retriedAfterMissingFolder(url) || symlink(written.c_str(), url.c_str()) != 0))
        fail("cannot create the link", url, errno);
    return url;
}

// The Caskroom lies under the tree's system root, and folder() creates the whole chain down to the
// app name.
fs::path MacTree::caskApp(std::string_view token, std::string_view version,
                          std::string_view appName, Caskroom room) {
    const fs::path caskroom =
        real(room == Caskroom::optHomebrew ? "/opt/homebrew/Caskroom" : "/usr/local/Caskroom");
    return folder(caskroom / token / version / appName);
}

} // namespace dustwick::test
