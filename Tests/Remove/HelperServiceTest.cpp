// SPDX-License-Identifier: MIT
#include "Helper/HelperService.h"

#include "Protocol/HelperProtocol.h"
#include "Support/ChildProcess.h"
#include "Support/FileContents.h"
#include "Support/TemporaryFolder.h"
#include "Support/Unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <linux/capability.h>
#include <string>
#include <string_view>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <tuple>
#include <unistd.h>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;
using Dictionary = HelperService::Dictionary;
using namespace std::string_literals;

// The fake caller's identity. When the tests run as root, the home folder and Trash are given to
// it, and moved items are expected to end up as its own.
constexpr uid_t peerUID = 65534;
constexpr gid_t peerGID = 65534;
// The calling process, as the listener took it at the accept.
constexpr AuthorizationSubject caller{4242, 987654321, peerUID};

// An entry's owner, compared by uid and gid together.
struct Owner {
    uid_t uid;
    gid_t gid;
    friend bool operator==(const Owner&, const Owner&) = default;
};
const Owner root{0, 0};
const Owner peer{peerUID, peerGID};

// lstat makes a symlink report its own owner, not its target's. An entry that cannot be examined
// gives nothing.
std::optional<Owner> ownerOf(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return Owner{status.st_uid, status.st_gid};
}

// Every entry of the tree at `path`, itself included, with the owner it has.
std::vector<std::pair<fs::path, Owner>> owners(const fs::path& path) {
    // symlink_status keeps a link to a folder from being walked. value() throws if an entry cannot
    // be examined during the walk, which fails the test.
    std::vector<std::pair<fs::path, Owner>> result = {{path, ownerOf(path).value()}};
    if (fs::is_directory(fs::symlink_status(path))) {
        for (const auto& entry : fs::recursive_directory_iterator(path))
            result.emplace_back(entry.path(), ownerOf(entry.path()).value());
    }
    return result;
}

// Clears capabilities from the effective set of this process (a child's):
// without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, root is held to the
// permission bits like anybody, and a folder of mode 0000 cannot be opened.
bool dropCapabilities(std::initializer_list<int> capabilities) {
    // Version 3 of the capability interface uses two 32-bit words, so capability n is bit n % 32
    // of word n / 32. capget fills both words first, so only the named bits of the effective set
    // change.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (int capability : capabilities)
        data[capability / 32].effective &= ~(1u << (capability % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

// A Unix socket file at `path`, as a program that listened there leaves it.
bool bindSocketFile(const fs::path& path) {
    // bind creates the socket file. Closing the descriptor afterwards leaves the file on disk with
    // nothing listening. strncpy copies at most one byte less than the buffer, so the zeroed last
    // byte stays the terminator.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const bool bound =
        ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(descriptor);
    return bound;
}

// Child processes can only return a string, so dictionaries are compared through their wire
// encoding. A failed encoding shows up as a mismatch.
std::string encoded(const Dictionary& messages) {
    return HelperProtocol::encodeReply(HelperReply{messages}).value_or("not encodable");
}

// Each test gets a fresh temporary root laid out like the system: an Applications folder, the
// daemon's allowed Library roots placed under it, and a home folder with a Trash. configuration()
// points the service at these and answers every system question from fixture fields that tests may
// change.
class HelperServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_applications);
        for (const auto& folder : libraryRoots())
            fs::create_directories(folder);
        fs::create_directories(m_trash);
        // The caller's home folder and Trash are the caller's. Run by anybody
        // but root they stay the tests' user's: only the hand-over, which
        // does not run then, would tell.
        if (test::runsAsRoot()) {
            ASSERT_EQ(::chown(m_home.c_str(), peerUID, peerGID), 0);
            ASSERT_EQ(::chown(m_trash.c_str(), peerUID, peerGID), 0);
        }
        // Mode 0700 matches the mode the service gives a Trash it creates.
        fs::permissions(m_trash, fs::perms::owner_all);
    }

    // The daemon's own Library roots, placed under the fixture.
    std::vector<std::string> libraryRoots() const {
        std::vector<std::string> roots;
        // relative_path drops the leading slash. Otherwise joining "/Library/Caches" would replace
        // m_root instead of going under it.
        for (const std::string_view allowed : HelperConstants::allowedLibraryRoots)
            roots.push_back((m_root / fs::path(allowed).relative_path()).string());
        return roots;
    }

    HelperServiceConfiguration configuration() {
        HelperServiceConfiguration configuration;
        configuration.applicationsRoot = m_applications.string();
        configuration.libraryRoots = libraryRoots();
        // Only the peer's uid has a home; resetting m_homeOfPeer gives a user without one.
        configuration.homeDirectory = [this](uid_t uid) -> std::optional<fs::path> {
            if (uid == peerUID)
                return m_homeOfPeer;
            return std::nullopt;
        };
        // Only the peer can be an administrator, and only while m_administrator is set.
        configuration.isAdministrator = [this](uid_t uid) {
            return uid == peerUID && m_administrator;
        };
        // The fake authority records each question and answers with m_authorization, so tests can
        // check both what was asked and how each refusal is reported.
        configuration.authorize = [this](std::string_view action,
                                         const AuthorizationSubject& subject,
                                         std::chrono::milliseconds timeLimit) {
            m_questions.push_back({std::string(action), subject, timeLimit});
            return m_authorization;
        };
        // Tests expect this exact limit to reach the authority unchanged.
        configuration.authorizationTimeLimit = std::chrono::milliseconds(1234);
        // Tests write the tool as a script through writeTool. When the file is absent, the service
        // must report the tool as missing.
        configuration.backgroundTaskTool = m_root / "sfltool";
        // Requests to end the process are counted instead of ending anything.
        configuration.scheduleExit = [this] { ++m_exitsScheduled; };
        return configuration;
    }

    // A new service for each request uses the fixture state as it stands at that moment, so tests
    // can change that state between requests.
    HelperService service() { return HelperService(configuration(), caller, peerGID); }

    // Runs a trash request and checks the reply's protocol: one reply, and
    // the exit scheduled once, after it.
    Dictionary trash(const std::vector<std::string>& paths) {
        // The callback checks that no exit is scheduled yet. The service must reply exactly once,
        // and only then schedule exactly one exit.
        const int exitsBefore = m_exitsScheduled;
        int replies = 0;
        Dictionary result;
        service().trashSystemItems(paths, [&](const Dictionary& messages) {
            EXPECT_EQ(m_exitsScheduled, exitsBefore) << "exit scheduled before the reply";
            result = messages;
            ++replies;
        });
        EXPECT_EQ(replies, 1);
        EXPECT_EQ(m_exitsScheduled, exitsBefore + 1);
        return result;
    }

    // The same single-reply and single-exit checks as for trash, without the check on the order.
    std::optional<std::string> readBackgroundItems() {
        const int exitsBefore = m_exitsScheduled;
        int replies = 0;
        std::optional<std::string> result;
        service().readBackgroundItems([&](const std::optional<std::string>& text) {
            result = text;
            ++replies;
        });
        EXPECT_EQ(replies, 1);
        EXPECT_EQ(m_exitsScheduled, exitsBefore + 1);
        return result;
    }

    // Plain string concatenation is used because joining an absolute path with / would discard
    // m_root.
    fs::path under(const std::string& absolute) const { return m_root.string() + absolute; }

    // The shebang lets the service run the file as a shell script, and owner_all gives its owner
    // the execute bit.
    void writeTool(const std::string& script) {
        writeFile(m_root / "sfltool", "#!/bin/sh\n" + script);
        fs::permissions(m_root / "sfltool", fs::perms::owner_all);
    }

    test::TemporaryFolder m_folder;
    fs::path m_root = m_folder.path();
    fs::path m_applications = m_root / "Applications";
    fs::path m_home = m_root / "Users" / "alice";
    fs::path m_trash = m_home / ".Trash";
    std::optional<fs::path> m_homeOfPeer = m_home;
    bool m_administrator = true;
    // What the authority answers, and what it was asked.
    struct Question {
        std::string action;
        AuthorizationSubject subject;
        std::chrono::milliseconds timeLimit;
        friend bool operator==(const Question&, const Question&) = default;
    };
    Authorization m_authorization = Authorization::authorized;
    std::vector<Question> m_questions;
    int m_exitsScheduled = 0;
};

// Requests that move items: what the daemon moves it hands over to the
// caller, another user.
class HelperServiceHandOverTest : public HelperServiceTest {
protected:
    // The skip comes before the base SetUp, so runs without root build nothing for a test that
    // will not run.
    void SetUp() override {
        if (!test::runsAsRoot())
            GTEST_SKIP() << "handing items over to another user needs root";
        HelperServiceTest::SetUp();
    }
};

// version consults no authority and, unlike the other requests, schedules no exit.
TEST_F(HelperServiceTest, VersionIsThreeAndSchedulesNoExit) {
    std::vector<std::string> replies;
    service().version([&](const std::string& text) { replies.push_back(text); });
    EXPECT_EQ(replies, std::vector<std::string>{"3"});
    EXPECT_EQ(m_exitsScheduled, 0);
}

// allowedParentAndName removes "." and ".." and then accepts only a direct child of an allowed
// folder. In Applications only names ending in a lowercase ".app" with something before it are
// accepted. Deeper paths, the allowed folders themselves, and relative, empty, root or NUL-cut
// paths give nothing.
TEST_F(HelperServiceTest, OnlyDirectChildrenOfTheAllowedFoldersMayMove) {
    const std::string r = m_root.string();
    const std::string caches = r + "/Library/Caches";
    const std::string support = r + "/Library/Application Support";
    const std::string applications = r + "/Applications";
    using Answer = std::optional<std::pair<std::string, std::string>>;
    const std::vector<std::pair<std::string, Answer>> cases = {
        {support + "/Vendor", std::pair{support, "Vendor"s}},
        {support + "/Vendor/", std::pair{support, "Vendor"s}},
        {support + "/Vendor/file", std::nullopt},
        {support, std::nullopt},
        {r + "/Library/PrivilegedHelperTools/com.vendor.helper",
         std::pair{r + "/Library/PrivilegedHelperTools", "com.vendor.helper"s}},
        {r + "/Library/Frameworks/Vendor.framework", std::nullopt},
        {applications + "/Example.app", std::pair{applications, "Example.app"s}},
        {applications + "/My Tool.app", std::pair{applications, "My Tool.app"s}},
        {applications + "/Example", std::nullopt},
        {applications + "/Example.APP", std::nullopt},
        {applications + "/.app", std::nullopt},
        {applications + "/Utilities/Example.app", std::nullopt},
        // ".." and "." are removed first; the key stays as sent (see below).
        {caches + "/sub/../Item", std::pair{caches, "Item"s}},
        {caches + "/./Item/.", std::pair{caches, "Item"s}},
        {caches + "/../Caches/Item", std::pair{caches, "Item"s}},
        {caches + "/Item/..", std::nullopt},
        {caches + "/..", std::nullopt},
        {r + "/Library/CACHES/Item", std::nullopt},
        // Only absolute paths, and none that a NUL would cut short.
        {"Library/Caches/Item", std::nullopt},
        {"", std::nullopt},
        {"/", std::nullopt},
        {caches + "/Item\0/x"s, std::nullopt},
    };
    const HelperService helper = service();
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(helper.allowedParentAndName(path), expected) << path;
}

// Items from three different allowed roots move, and success is an empty dictionary. Every entry
// of each moved tree now belongs to the peer. Vendor has 4 entries: itself, sub, sub/data.db and
// settings.
TEST_F(HelperServiceHandOverTest, MovesItemsIntoTheTrashAndHandsThemOver) {
    writeFile(under("/Library/Application Support/Vendor/sub/data.db"), "contents");
    writeFile(under("/Library/Application Support/Vendor/settings"), "contents");
    writeFile(m_applications / "Example.app/Contents/Info.plist", "contents");
    writeFile(under("/Library/LaunchDaemons/com.vendor.daemon.plist"), "plist");

    const Dictionary messages =
        trash({under("/Library/Application Support/Vendor"), (m_applications / "Example.app"),
               under("/Library/LaunchDaemons/com.vendor.daemon.plist")});

    EXPECT_EQ(messages, Dictionary{});
    EXPECT_FALSE(fs::exists(under("/Library/Application Support/Vendor")));
    EXPECT_FALSE(fs::exists(m_applications / "Example.app"));
    EXPECT_EQ(readFile(m_trash / "com.vendor.daemon.plist"), "plist");
    for (const char* name : {"Vendor", "Example.app", "com.vendor.daemon.plist"}) {
        for (const auto& [path, owner] : owners(m_trash / name))
            EXPECT_EQ(owner, peer) << path;
    }
    EXPECT_EQ(owners(m_trash / "Vendor").size(), 4u);
    // The allowed folders themselves stay where and whose they were.
    EXPECT_EQ(ownerOf(under("/Library/Application Support")), root);
    EXPECT_EQ(ownerOf(m_applications), root);
}

// Each refused path gets a message keyed by the path as sent, and nothing moves. The refused paths
// are those that break the one-level rule, plus anything not a regular file or directory. That
// includes a link to a regular file, a missing path, a FIFO, a socket and a device node.
TEST_F(HelperServiceHandOverTest, RefusedPathsAreLeftAlone) {
    writeFile(under("/Library/Application Support/Vendor/file"), "contents");
    fs::create_directories(m_applications / "Tool");
    writeFile(m_root / "target.plist", "target");
    fs::create_symlink(m_root / "target.plist", under("/Library/LaunchDaemons/link.plist"));
    // Neither files nor folders: a FIFO, the socket a program left behind,
    // a device node (/dev/null's).
    const std::string fifo = under("/Library/Caches/fifo").string();
    const std::string socketFile = under("/Library/Caches/socket").string();
    const std::string device = under("/Library/Caches/device").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(bindSocketFile(socketFile));
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0) << "needs root";

    const std::string support = under("/Library/Application Support").string();
    const std::string link = under("/Library/LaunchDaemons/link.plist").string();
    const std::string missing = under("/Library/Caches/Missing").string();
    const Dictionary messages =
        trash({support, support + "/Vendor/file", (m_applications / "Tool").string(), link, missing,
               fifo, socketFile, device});

    EXPECT_EQ(messages,
              (Dictionary{
                  {support, "outside the allowed system locations"},
                  {support + "/Vendor/file", "outside the allowed system locations"},
                  {(m_applications / "Tool").string(), "outside the allowed system locations"},
                  {link, "not a regular file or directory"},
                  {missing, "not a regular file or directory"},
                  {fifo, "not a regular file or directory"},
                  {socketFile, "not a regular file or directory"},
                  {device, "not a regular file or directory"},
              }));
    EXPECT_TRUE(fs::exists(support + "/Vendor/file"));
    EXPECT_TRUE(fs::exists(m_applications / "Tool"));
    EXPECT_TRUE(fs::is_symlink(link));
    // Both the link and its target keep root as owner, so the refused link was neither followed
    // nor re-owned.
    EXPECT_EQ(ownerOf(link), root);
    EXPECT_EQ(ownerOf(m_root / "target.plist"), root);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_socket(socketFile));
    EXPECT_TRUE(fs::is_character_file(device));
    for (const auto& node : {fifo, socketFile, device})
        EXPECT_EQ(ownerOf(node), root) << node;
    EXPECT_TRUE(fs::is_empty(m_trash));
}

// The moved item lands in the Trash as "Item", the name from its normalised path, yet its key in
// the reply keeps the ".." spelling. The link reached through ".." is still refused.
TEST_F(HelperServiceHandOverTest, DotDotPathsMoveUnderTheirStandardParentAndKeepTheirKey) {
    writeFile(under("/Library/Caches/Item/data"), "contents");
    fs::create_symlink(m_root / "elsewhere", under("/Library/LaunchAgents/link.plist"));
    const std::string moved = under("/Library/Caches/sub/../Item").string();
    const std::string refused = under("/Library/LaunchAgents/x/../link.plist").string();

    EXPECT_EQ(trash({moved, refused}), (Dictionary{{refused, "not a regular file or directory"}}));
    EXPECT_TRUE(fs::exists(m_trash / "Item" / "data"));
    EXPECT_EQ(ownerOf(m_trash / "Item" / "data"), peer);
}

// Each case moves a real folder aside and puts a link to it in its place, so the path still
// resolves by name. The service answers "cannot open" with the allowed folder's path, and the item
// and its owner stay unchanged.
TEST_F(HelperServiceHandOverTest, AnAllowedFolderOrOneAboveItReplacedByALinkIsNotOpened) {
    const fs::path library = under("/Library");
    const fs::path preferences = library / "Preferences";
    const fs::path elsewhere = m_root / "elsewhere";
    struct Case {
        std::string what;
        fs::path replaced; // by a link to `elsewhere`, which holds what it held
        fs::path item;     // where the item really lies
    };
    const std::vector<Case> cases = {
        {"the allowed folder", preferences, elsewhere / "com.vendor.plist"},
        {"a folder above it", library, elsewhere / "Preferences/com.vendor.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Renaming before linking keeps the folder's contents reachable through the link, so only
        // the link differs from the usual layout.
        fs::rename(c.replaced, elsewhere);
        fs::create_directory_symlink(elsewhere, c.replaced);
        writeFile(c.item, "contents");

        const std::string path = (preferences / "com.vendor.plist").string();
        EXPECT_EQ(trash({path}), (Dictionary{{path, "cannot open " + preferences.string()}}));
        EXPECT_EQ(readFile(c.item), "contents");
        EXPECT_EQ(ownerOf(c.item), root);
        EXPECT_TRUE(fs::is_empty(m_trash));

        // The case is undone before the next one: the item written for it goes, the link goes, and
        // the real folder returns to its place.
        fs::remove(c.item);
        fs::remove(c.replaced);
        fs::rename(elsewhere, c.replaced);
    }
}

// Links inside a moved tree are re-owned as links. The files and folders they point to keep root
// as owner, and a dangling link is handled like the others.
TEST_F(HelperServiceHandOverTest, LinksInsideAMovedTreeAreReOwnedButNotTheirTargets) {
    writeFile(m_root / "secret", "secret");
    writeFile(m_root / "outside" / "file", "contents");
    const fs::path vendor = under("/Library/Application Support/Vendor");
    fs::create_directories(vendor);
    fs::create_symlink(m_root / "secret", vendor / "to-file");
    fs::create_directory_symlink(m_root / "outside", vendor / "to-folder");
    fs::create_symlink(m_root / "nowhere", vendor / "dangling");

    EXPECT_EQ(trash({vendor.string()}), Dictionary{});
    for (const char* link : {"to-file", "to-folder", "dangling"}) {
        EXPECT_TRUE(fs::is_symlink(m_trash / "Vendor" / link)) << link;
        EXPECT_EQ(ownerOf(m_trash / "Vendor" / link), peer) << link;
    }
    EXPECT_EQ(ownerOf(m_root / "secret"), root);
    EXPECT_EQ(ownerOf(m_root / "outside"), root);
    EXPECT_EQ(ownerOf(m_root / "outside" / "file"), root);
}

TEST_F(HelperServiceHandOverTest, FilesWithASecondNameMoveButAreNotHandedOver) {
    // Re-owning a file re-owns every name it has, wherever the others lie.
    const fs::path vendor = under("/Library/Application Support/Vendor");
    writeFile(vendor / "plain", "contents");
    writeFile(vendor / "linked", "contents");
    fs::create_hard_link(vendor / "linked", m_root / "outside-name");
    const fs::path plist = under("/Library/LaunchDaemons/com.vendor.plist");
    writeFile(plist, "plist");
    fs::create_hard_link(plist, m_root / "plist-elsewhere");

    // Each reply counts one entry left as root's: the hard-linked file inside Vendor, and the
    // plist that has a second name. The plain file and the folder are handed over.
    EXPECT_EQ(trash({vendor.string(), plist.string()}),
              (Dictionary{{vendor.string(), "moved to the Trash; 1 items still owned by root"},
                          {plist.string(), "moved to the Trash; 1 items still owned by root"}}));
    EXPECT_EQ(ownerOf(m_trash / "Vendor"), peer);
    EXPECT_EQ(ownerOf(m_trash / "Vendor" / "plain"), peer);
    EXPECT_EQ(ownerOf(m_trash / "Vendor" / "linked"), root);
    EXPECT_EQ(ownerOf(m_root / "outside-name"), root);
    EXPECT_FALSE(fs::exists(plist));
    EXPECT_EQ(readFile(m_trash / "com.vendor.plist"), "plist");
    EXPECT_EQ(ownerOf(m_root / "plist-elsewhere"), root);
}

TEST_F(HelperServiceHandOverTest, SpecialFilesInsideAMovedFolderMoveButAreNotHandedOver) {
    // A device node owned by the caller would give the caller the device.
    const fs::path vendor = under("/Library/Application Support/Vendor");
    writeFile(vendor / "plain", "contents");
    ASSERT_EQ(::mknod((vendor / "disk").c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0) << errno;
    ASSERT_EQ(::mkfifo((vendor / "pipe").c_str(), 0600), 0) << errno;

    // The device node and the FIFO give "2 items still owned by root"; the plain file and the
    // folder are handed over.
    EXPECT_EQ(trash({vendor.string()}),
              (Dictionary{{vendor.string(), "moved to the Trash; 2 items still owned by root"}}));
    EXPECT_EQ(ownerOf(m_trash / "Vendor"), peer);
    EXPECT_EQ(ownerOf(m_trash / "Vendor" / "plain"), peer);
    EXPECT_EQ(ownerOf(m_trash / "Vendor" / "disk"), root);
    EXPECT_EQ(ownerOf(m_trash / "Vendor" / "pipe"), root);
}

// Both mount points inside the moved folder, a tmpfs and a bind of elsewhere, stay root's and
// count as 2. Nothing inside them is re-owned.
TEST_F(HelperServiceHandOverTest, MountsInsideAMovedFolderAreNeitherReOwnedNorEntered) {
    const fs::path vendor = under("/Library/Application Support/Vendor");
    writeFile(vendor / "plain", "contents");
    fs::create_directories(vendor / "tmpfs");
    fs::create_directories(vendor / "bound");
    writeFile(m_root / "elsewhere" / "file", "contents");

    // A private mount namespace in a child: the mounts, and what they hold,
    // exist only there. "bound" shows the folder "elsewhere" of the same
    // file system as the moved folder.
    const auto reply = test::ChildProcess::run([&] {
        // MS_PRIVATE on the whole tree keeps the new mounts from reaching the parent's namespace,
        // so they vanish with the child.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("dustwick-test", (vendor / "tmpfs").c_str(), "tmpfs", 0, nullptr) != 0 ||
            ::mount((m_root / "elsewhere").c_str(), (vendor / "bound").c_str(), nullptr, MS_BIND,
                    nullptr) != 0)
            return "cannot mount: "s + std::strerror(errno);
        writeFile(vendor / "tmpfs" / "file", "contents");
        // Owners are checked inside the child because only there do the mounts exist; the result
        // string carries them to the parent.
        std::string result = encoded(trash({vendor.string()}));
        for (const char* entry : {"tmpfs", "tmpfs/file", "bound", "bound/file"}) {
            const bool isRoots = ownerOf(m_trash / "Vendor" / entry) == root;
            result += " "s + entry + (isRoots ? ": root's" : ": handed over");
        }
        return result;
    });
    // Back in the parent, the mount points are ordinary folders again, so the moved folder and the
    // bind source are checked directly.
    EXPECT_EQ(reply,
              encoded({{vendor.string(), "moved to the Trash; 2 items still owned by root"}}) +
                  " tmpfs: root's tmpfs/file: root's bound: root's bound/file: root's");
    EXPECT_EQ(ownerOf(m_trash / "Vendor"), peer);
    EXPECT_EQ(ownerOf(m_trash / "Vendor" / "plain"), peer);
    EXPECT_EQ(ownerOf(m_root / "elsewhere"), root);
    EXPECT_EQ(ownerOf(m_root / "elsewhere" / "file"), root);
}

// A taken name gets " N" before its last extension, starting at 2 and skipping taken names.
// Example.app and Example 2.app (a dangling link) lead to Example 3.app. Notes leads to Notes 2,
// and archive.tar.gz to "archive.tar 2.gz".
TEST_F(HelperServiceHandOverTest, TakenNamesInTheTrashGetTheNextNumber) {
    fs::create_directories(m_trash / "Example.app");
    writeFile(m_trash / "Example.app" / "old", "contents");
    // A dangling link takes its name too: the test does not follow links.
    fs::create_symlink(m_root / "nowhere", m_trash / "Example 2.app");
    writeFile(m_trash / "Notes", "old notes");
    writeFile(m_trash / "archive.tar.gz", "old archive");
    fs::create_directories(m_applications / "Example.app" / "Contents");
    writeFile(under("/Library/Caches/Notes"), "new notes");
    writeFile(under("/Library/Caches/archive.tar.gz"), "new archive");

    EXPECT_EQ(trash({(m_applications / "Example.app").string(), under("/Library/Caches/Notes"),
                     under("/Library/Caches/archive.tar.gz")}),
              Dictionary{});
    EXPECT_TRUE(fs::exists(m_trash / "Example 3.app" / "Contents"));
    EXPECT_EQ(readFile(m_trash / "Notes 2"), "new notes");
    EXPECT_EQ(readFile(m_trash / "archive.tar 2.gz"), "new archive");
    // What was there is untouched.
    EXPECT_TRUE(fs::exists(m_trash / "Example.app" / "old"));
    EXPECT_TRUE(fs::is_symlink(m_trash / "Example 2.app"));
    EXPECT_EQ(readFile(m_trash / "Notes"), "old notes");
    EXPECT_EQ(readFile(m_trash / "archive.tar.gz"), "old archive");
}

// The second pass finds the path gone and reports it as not a regular file. That later message
// replaces the first for the same key, and only one copy reaches the Trash.
TEST_F(HelperServiceHandOverTest, PathGivenTwiceIsHandledTwiceAndKeepsTheLastMessage) {
    writeFile(under("/Library/Caches/Item"), "item");
    const std::string path = under("/Library/Caches/Item").string();
    EXPECT_EQ(trash({path, path}), (Dictionary{{path, "not a regular file or directory"}}));
    EXPECT_EQ(readFile(m_trash / "Item"), "item");
    EXPECT_FALSE(fs::exists(m_trash / "Item 2"));
}

// An empty list still gets one reply and one scheduled exit; trash() checks both.
TEST_F(HelperServiceTest, EmptyRequestGetsAnEmptyReplyAndStillEndsTheProcess) {
    EXPECT_EQ(trash({}), Dictionary{});
}

// Each setup leaves the Trash unusable in one way. Both paths, including one outside the allowed
// locations, then get the Trash's message, so the Trash is checked before the rules for each path.
TEST_F(HelperServiceTest, WithoutAUsableTrashEveryPathIsRefusedWithWhatIsWrongWithIt) {
    writeFile(under("/Library/Caches/Item"), "contents");
    const std::string item = under("/Library/Caches/Item").string();
    const std::string outside = "/etc/passwd";
    const std::string trashName = "\u201C" + m_trash.string() + "\u201D";
    const std::string aliasTrashName =
        "\u201C" + (m_root / "Users" / "alias" / ".Trash").string() + "\u201D";
    // The texts are those of the application's own moves (`TrashFault`): a
    // Trash behind a link is refused in the same words on both sides.
    const std::vector<std::tuple<std::string, std::function<void()>, std::string>> setups = {
        {"no home folder", [&] { m_homeOfPeer.reset(); },
         "there is no home folder to hold the Trash"},
        {"a missing home folder", [&] { m_homeOfPeer = m_root / "Users" / "nobody"; },
         "there is no home folder to hold the Trash"},
        // A missing Trash is made only in a home folder that is the
        // caller's own and reached without a link.
        {"no .Trash, in a home folder of root's",
         [&] {
             fs::remove_all(m_trash);
             if (test::runsAsRoot()) {
                 ASSERT_EQ(::chown(m_home.c_str(), 0, 0), 0);
             }
         },
         "there is no Trash " + trashName},
        {"no .Trash, in a home folder reached through a link",
         [&] {
             fs::remove_all(m_trash);
             fs::create_directory_symlink(m_home, m_root / "Users" / "alias");
             m_homeOfPeer = m_root / "Users" / "alias";
         },
         "there is no Trash " + aliasTrashName},
        {".Trash is a file",
         [&] {
             fs::remove_all(m_trash);
             writeFile(m_trash, "contents");
         },
         "the Trash " + trashName + " is not a folder"},
        {".Trash is a link to a folder",
         [&] {
             fs::rename(m_trash, m_home / "RealTrash");
             fs::create_directory_symlink(m_home / "RealTrash", m_trash);
         },
         "the Trash " + trashName + " is a symbolic link, which is never followed"},
    };
    // Each pass first restores a usable home, Trash and owner, since the setups remove or replace
    // them.
    for (const auto& [what, setup, message] : setups) {
        SCOPED_TRACE(what);
        fs::remove_all(m_trash);
        fs::create_directories(m_trash);
        fs::remove(m_root / "Users" / "alias");
        m_homeOfPeer = m_home;
        if (test::runsAsRoot()) {
            ASSERT_EQ(::chown(m_home.c_str(), peerUID, peerGID), 0);
        }
        setup();
        EXPECT_EQ(trash({item, outside}), (Dictionary{{item, message}, {outside, message}}));
        EXPECT_TRUE(fs::exists(item));
        // In the missing-Trash cases no Trash may be created, because the home is root's or
        // reached through a link.
        if (what.starts_with("no .Trash")) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(m_trash))) << "a Trash was made";
        }
    }
    // The folder behind the linked Trash stayed empty, so nothing was moved through the link.
    EXPECT_TRUE(fs::is_empty(m_home / "RealTrash"));
}

// A missing Trash in the caller's own home, reached without a link, is created as a directory
// owned by the peer, and the item moves into it.
TEST_F(HelperServiceHandOverTest, MissingTrashIsMadeForTheCallerAndTheItemMovesIntoIt) {
    writeFile(under("/Library/Caches/Item"), "contents");
    fs::remove_all(m_trash);

    EXPECT_EQ(trash({under("/Library/Caches/Item").string()}), Dictionary{});

    struct stat status {};
    ASSERT_EQ(::lstat(m_trash.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // 07777 also keeps the setuid, setgid and sticky bits, so any of them would fail the check.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(ownerOf(m_trash), peer);
    EXPECT_EQ(readFile(m_trash / "Item"), "contents");
    EXPECT_EQ(ownerOf(m_trash / "Item"), peer);
}

// The administrator check comes first. Every path, even a relative one, gets the same refusal,
// nothing moves, and the read of background items gives nothing.
TEST_F(HelperServiceTest, NonAdministratorIsRefusedBeforeAnythingIsTouched) {
    m_administrator = false;
    writeFile(under("/Library/Caches/Item"), "contents");
    writeTool("printf dump\n");
    const std::string item = under("/Library/Caches/Item").string();
    const std::string outside = "relative";

    EXPECT_EQ(trash({item, outside}),
              (Dictionary{{item, "the calling user is not an administrator"},
                          {outside, "the calling user is not an administrator"}}));
    EXPECT_TRUE(fs::exists(item));
    EXPECT_TRUE(fs::is_empty(m_trash));
    EXPECT_EQ(readBackgroundItems(), std::nullopt);
}

// The read and the trash request each ask the authority once, in order. Each question carries its
// own action name, the caller taken at accept time, and the configured time limit.
TEST_F(HelperServiceTest, EachRequestAsksTheAuthorityAboutTheCallingProcessBeforeActing) {
    writeFile(under("/Library/Caches/Item"), "contents");
    writeTool("printf dump\n");
    const std::string item = under("/Library/Caches/Item").string();

    service().version([](const std::string&) {});
    EXPECT_TRUE(m_questions.empty()) << "the version needs no authorization";
    EXPECT_EQ(readBackgroundItems(), "dump");
    EXPECT_EQ(trash({item}), Dictionary{});
    const std::chrono::milliseconds limit(1234);
    EXPECT_EQ(m_questions, (std::vector<Question>{
                               {"dev.fenmoor.dustwick.helper.read-startup-items", caller, limit},
                               {"dev.fenmoor.dustwick.helper.trash-system-items", caller, limit}}));
    EXPECT_FALSE(fs::exists(item));

    // Somebody who is no administrator is refused without a password
    // dialog: the authority is not asked.
    m_questions.clear();
    // When the administrator check fails, the read is refused without consulting the authority, so
    // no password prompt appears.
    m_administrator = false;
    EXPECT_EQ(readBackgroundItems(), std::nullopt);
    EXPECT_TRUE(m_questions.empty());
}

// Each answer but authorized has its own protocol message. That message goes to every path of a
// trash request and into the audit text of a read, whose reply then carries nothing.
TEST_F(HelperServiceTest, EveryAnswerButAuthorizedRefusesEveryPathAndTouchesNothing) {
    const std::vector<std::pair<Authorization, std::string_view>> cases = {
        {Authorization::notAuthorized, HelperProtocol::notAuthorizedMessage},
        {Authorization::dismissed, HelperProtocol::authenticationDismissedMessage},
        {Authorization::noAgent, HelperProtocol::noAuthenticationAgentMessage},
        {Authorization::unanswered, HelperProtocol::noAuthorityMessage},
    };
    writeFile(under("/Library/Caches/Item"), "contents");
    writeTool("printf dump\n");
    const std::string item = under("/Library/Caches/Item").string();
    const std::string outside = "relative";
    for (const auto& [answer, message] : cases) {
        m_authorization = answer;
        const std::string text(message);
        EXPECT_EQ(trash({item, outside}), (Dictionary{{item, text}, {outside, text}})) << text;
        EXPECT_EQ(readBackgroundItems(), std::nullopt) << text;
        EXPECT_EQ(service().handle(HelperRequest::readBackgroundItems(), [](const HelperReply&) {}),
                  "read startup items: none (" + text + ")");
    }
    EXPECT_TRUE(fs::exists(item));
    EXPECT_TRUE(fs::is_empty(m_trash));
}

// Without an authorize function, every request is refused with the no-authority message.
TEST_F(HelperServiceTest, WithoutAnAuthorityNothingIsEverAllowed) {
    writeFile(under("/Library/Caches/Item"), "contents");
    writeTool("printf dump\n");
    const std::string item = under("/Library/Caches/Item").string();
    HelperServiceConfiguration unasked = configuration();
    unasked.authorize = nullptr;
    const HelperService helper(unasked, caller, peerGID);

    Dictionary reply;
    helper.trashSystemItems({item}, [&](const Dictionary& messages) { reply = messages; });
    EXPECT_EQ(reply, (Dictionary{{item, std::string(HelperProtocol::noAuthorityMessage)}}));
    std::optional<std::string> dump = "not replied";
    helper.readBackgroundItems([&](const std::optional<std::string>& text) { dump = text; });
    EXPECT_EQ(dump, std::nullopt);
    EXPECT_TRUE(fs::exists(item));
}

// The first script exits 9 unless the service passes exactly one argument, dumpbtm. Output counts
// only if the tool exits with status 0, is not killed and prints valid UTF-8; empty output is an
// empty dump.
TEST_F(HelperServiceTest, BackgroundItemsAreTheToolsOutputWhenItSucceedsInUtf8) {
    struct Case {
        std::string what;
        std::optional<std::string> script; // nothing: no tool at all
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"prints the dump",
         "[ \"$#\" = 1 ] && [ \"$1\" = dumpbtm ] || exit 9\nprintf 'Records for UID 501 :\\n  "
         "✓\\n'\n",
         "Records for UID 501 :\n  ✓\n"},
        {"prints nothing", "exit 0\n", ""},
        {"fails after printing", "printf partial\nexit 3\n", std::nullopt},
        {"is killed", "printf partial\nkill -9 $$\n", std::nullopt},
        {"prints bytes that are not UTF-8", "printf 'bad \\377 byte'\n", std::nullopt},
        {"cannot be started", std::nullopt, std::nullopt},
    };
    for (const auto& [what, script, expected] : cases) {
        fs::remove(m_root / "sfltool");
        if (script)
            writeTool(*script);
        EXPECT_EQ(readBackgroundItems(), expected) << what;
    }
}

// handle returns an audit line: the dump's size in bytes, or "none" with the quoted tool path and
// the reason.
TEST_F(HelperServiceTest, ReadRequestSaysInTheAuditTrailWhyThereIsNoDump) {
    struct Case {
        std::string what;
        std::optional<std::string> script; // nothing: no tool at all
        std::string audit;
        HelperReply reply;
    };
    const std::string tool = "'" + (m_root / "sfltool").string() + "'";
    const std::string none = "read startup items: none (" + tool;
    const std::vector<Case> cases = {
        {"a dump", "printf 'five\\n'\n", "read startup items: 5 bytes", HelperReply{"five\n"}},
        {"no tool", std::nullopt, none + " does not exist on this system)", {}},
        {"a failure", "exit 3\n", none + " ended with status 3)", {}},
        {"a signal", "kill -9 $$\n", none + " was ended by a signal)", {}},
        {"longer than the limit",
         "exec sleep 30\n",
         none + " took longer than 300 ms and was stopped)",
         {}},
        {"bytes that are not UTF-8",
         "printf '\\377'\n",
         none + " printed text that is not UTF-8)",
         {}},
    };
    HelperServiceConfiguration limited = configuration();
    // With a 300 ms limit the sleeping script must be stopped. The ten-second check below shows
    // that handle did not wait out the 30 s sleep.
    limited.backgroundTaskTimeLimit = std::chrono::milliseconds(300);
    const HelperService helper(limited, caller, peerGID);
    for (const auto& [what, script, audit, reply] : cases) {
        fs::remove(m_root / "sfltool");
        if (script)
            writeTool(*script);
        std::vector<HelperReply> replies;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(helper.handle(HelperRequest::readBackgroundItems(),
                                [&](const HelperReply& answer) { replies.push_back(answer); }),
                  audit)
            << what;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << what;
        EXPECT_EQ(replies, std::vector<HelperReply>{reply}) << what;
    }
    m_administrator = false;
    // For a user who is not an administrator, the audit reason is that refusal, with no tool path.
    EXPECT_EQ(service().handle(HelperRequest::readBackgroundItems(), [](const HelperReply&) {}),
              "read startup items: none (the calling user is not an administrator)");
}

// handle passes each method's result on as a HelperReply and returns a one-line audit text. The
// trash audit gives the count and each path with its message. Two exits are scheduled: by the
// trash request and by the read, not by version.
TEST_F(HelperServiceTest, HandleAnswersEachMethodInItsShape) {
    writeTool("printf dump\n");
    std::vector<HelperReply> replies;
    const HelperService helper = service();
    const auto collect = [&](const HelperReply& reply) { replies.push_back(reply); };
    EXPECT_EQ(helper.handle(HelperRequest::version(), collect), "version: 3");
    EXPECT_EQ(helper.handle(HelperRequest::trashSystemItems({"/x"}), collect),
              "trash 1 items: '/x' outside the allowed system locations");
    EXPECT_EQ(helper.handle(HelperRequest::readBackgroundItems(), collect),
              "read startup items: 4 bytes");
    EXPECT_EQ(replies, (std::vector<HelperReply>{
                           HelperReply{"3"},
                           HelperReply{Dictionary{{"/x", "outside the allowed system locations"}}},
                           HelperReply{"dump"}}));
    EXPECT_EQ(m_exitsScheduled, 2);
}

TEST_F(HelperServiceHandOverTest, SubfolderThatCannotBeOpenedCountsOnce) {
    // Root opens any folder; the service runs in a child that keeps CAP_CHOWN
    // but is held to permission bits, so that a folder of mode 0000 fails to
    // open as it would for a daemon confined by a security module.
    const fs::path vendor = under("/Library/Application Support/Vendor");
    writeFile(vendor / "plain", "contents");
    writeFile(vendor / "Locked" / "inside", "contents");
    writeFile(vendor / "Locked" / "deeper" / "more", "contents");
    fs::permissions(vendor / "Locked", fs::perms::none);
    // A Trash that root may write without overriding permissions.
    ASSERT_EQ(::chown(m_trash.c_str(), 0, 0), 0);

    // Without the two capabilities, root cannot open Locked (mode 0000) but can still chown it.
    // Locked itself is handed over while everything inside stays root's, and the whole folder
    // counts as one item.
    const auto reply = test::ChildProcess::run([&] {
        if (!dropCapabilities({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}))
            return "cannot drop capabilities"s;
        return encoded(trash({vendor.string()}));
    });
    EXPECT_EQ(reply,
              encoded({{vendor.string(), "moved to the Trash; 1 items still owned by root"}}));
    EXPECT_EQ(ownerOf(m_trash / "Vendor"), peer);
    EXPECT_EQ(ownerOf(m_trash / "Vendor" / "plain"), peer);
    EXPECT_EQ(ownerOf(m_trash / "Vendor" / "Locked"), peer);
    EXPECT_EQ(ownerOf(m_trash / "Vendor" / "Locked" / "inside"), root);
    EXPECT_EQ(ownerOf(m_trash / "Vendor" / "Locked" / "deeper"), root);
}

// The tree is maximumOpenFolders + 2 levels of "d" deep. The walk stops at its bound, and the part
// below counts as one item left to root.
TEST_F(HelperServiceHandOverTest, TreeDeeperThanTheOpenFolderBoundCountsOneFailure) {
    const fs::path vendor = under("/Library/Caches/Vendor");
    fs::path deepest = vendor;
    for (std::size_t depth = 1; depth <= HelperService::maximumOpenFolders + 2; ++depth)
        deepest /= "d";
    writeFile(deepest / "file", "contents");

    EXPECT_EQ(trash({vendor.string()}),
              (Dictionary{{vendor.string(), "moved to the Trash; 1 items still owned by root"}}));
    // The item holds the first open folder; the folder at the bound is
    // re-owned but not opened, and what lies below it stays root's.
    fs::path level = m_trash / "Vendor";
    for (std::size_t depth = 1; depth <= HelperService::maximumOpenFolders; ++depth)
        level /= "d";
    EXPECT_EQ(ownerOf(level), peer);
    EXPECT_EQ(ownerOf(level / "d"), root);
}

// The tmpfs on Caches is a different file system from the Trash's, so a rename cannot move the
// item. The reply names the Trash in curly quotes, and the item stays.
TEST_F(HelperServiceTest, MoveAcrossVolumesSaysTheItemIsOnAnotherVolumeAndLeavesTheItem) {
    if (!test::runsAsRoot())
        GTEST_SKIP() << "mounting a file system needs root";
    // A private mount namespace in a child: the tmpfs exists only there.
    const fs::path caches = under("/Library/Caches");
    const auto reply = test::ChildProcess::run([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("dustwick-test", caches.c_str(), "tmpfs", 0, nullptr) != 0)
            return "cannot mount: "s + std::strerror(errno);
        writeFile(caches / "Item", "item");
        const std::string messages = encoded(trash({(caches / "Item").string()}));
        // The suffix records whether the item stayed, checked in the child where the tmpfs is
        // visible.
        return messages + (fs::exists(caches / "Item") && readFile(caches / "Item") == "item"
                               ? " (stayed)"
                               : " (gone)");
    });
    EXPECT_EQ(reply, encoded({{(caches / "Item").string(),
                               "it is on another volume and cannot be moved to this Trash \u201C" +
                                   m_trash.string() + "\u201D"}}) +
                         " (stayed)");
    EXPECT_TRUE(fs::is_empty(m_trash));
}

} // namespace
} // namespace dustwick
