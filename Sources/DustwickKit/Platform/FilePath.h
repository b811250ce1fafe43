// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The path rules of file URLs, on plain absolute paths. Pure functions except
// `resolvingSymlinks`, which reads the file system.
namespace dustwick::FilePath {

// The last component, trailing slashes ignored: "/a/Foo.app/" → "Foo.app";
// "/" → "/"; "" → "".
[[nodiscard]] std::string lastPathComponent(const std::filesystem::path& path);

// The name of a child as a listing gives it (`folder / name`): the text after
// the last "/", as a view into `child`, without the copies `lastPathComponent`
// makes. A path ending in "/" gives "".
[[nodiscard]] std::string_view childName(const std::filesystem::path& child);

// The path's text without trailing slashes ("/" stays "/"; repeated slashes
// elsewhere are kept): "/a//b//" → "/a//b". The form to hand the system when
// a link at the last component must not be followed, which a trailing slash
// would make it do.
[[nodiscard]] std::string withoutTrailingSlashes(const std::filesystem::path& path);

// The text after the last "." of the last component; empty when the name has
// none, starts with its only ".", ends with ".", or when the text would hold
// a space, "/" or a bidirectional control (then the name has no extension).
[[nodiscard]] std::string pathExtension(const std::filesystem::path& path);

// `path` without its extension (only the last one), with repeated and
// trailing slashes dropped as for `lastPathComponent` ("scratch///" →
// "scratch"); otherwise unchanged when it has none.
[[nodiscard]] std::filesystem::path deletingPathExtension(const std::filesystem::path& path);

// The longest name of one item, in bytes, that file systems take (NAME_MAX
// on Linux; APFS counts 255 bytes of UTF-8 as well).
inline constexpr std::size_t maximumNameLength = 255;

// `name` with " N" put before its extension, as the Trash names the second
// and later items of one name: ("Notes.txt", 2) → "Notes 2.txt",
// ("archive.tar.gz", 3) → "archive.tar 3.gz", ("Notes", 2) → "Notes 2".
// The answer is never longer than `maximumNameLength` bytes: when the number
// would push it past that, the stem is shortened, by whole UTF-8 characters
// (a byte that is not well-formed UTF-8 counts as one), and the number and
// the extension are kept. Only an extension so long that not even one byte
// of the stem would fit is shortened with it: the name is then numbered as
// if it had no extension.
[[nodiscard]] std::string numberedName(const std::string& name, std::uint64_t number);

// `path` without its last component ("/a/b" → "/a", "/a" → "/", "/" → "/").
[[nodiscard]] std::filesystem::path deletingLastPathComponent(const std::filesystem::path& path);

// Lexical clean-up, never touching the disk: repeated slashes collapsed, "."
// removed, ".." removing the component before it (at the root it is
// dropped: "/../a" → "/a"), no trailing slash except for "/" itself.
[[nodiscard]] std::filesystem::path standardized(const std::filesystem::path& path);

// `standardized(path)` with every symbolic link on the way resolved, the last
// component included. When a component cannot be examined (missing, no
// permission) the answer is only standardized.
[[nodiscard]] std::filesystem::path resolvingSymlinks(const std::filesystem::path& path);

// The path's bytes as ASCII text that a shell's $'...' quoting takes back:
// printable ASCII as it is, but "\\" for a backslash and "\xNN" (two
// lower-case hex digits) for the single quote and every byte that is not
// printable ASCII, so that two spellings that look alike ("Café" composed
// and decomposed, or with a bad byte) read differently.
[[nodiscard]] std::string escapedBytes(std::string_view path);

// `text` with every "%XX" replaced by its byte, except "%2F" and "%00" which
// stay encoded. Nothing when a "%" is not followed by two hex digits or the
// decoded bytes are not valid UTF-8.
[[nodiscard]] std::optional<std::string> percentDecoded(std::string_view text);

} // namespace dustwick::FilePath
