// SPDX-License-Identifier: MIT
#include "Platform/FilePath.h"

#include "Platform/Utf8.h"

#include <cerrno>
#include <deque>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dustwick::FilePath {
namespace {

// A chain of links longer than this is taken for a loop, as the kernel does
// (its limit is 40 as well).
constexpr int maximumLinkHops = 40;

// `text` with runs of "/" collapsed to one and trailing ones dropped; "/"
// stays "/".
std::string withoutExtraSlashes(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c == '/' && !result.empty() && result.back() == '/')
            continue;
        result += c;
    }
    if (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

std::vector<std::string> componentsOf(std::string_view text) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            components.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

std::string joined(bool isAbsolute, const std::vector<std::string>& components) {
    std::string result = isAbsolute ? "/" : "";
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0)
            result += '/';
        result += components[i];
    }
    return result;
}

// Applies one component to a path being built: "." does nothing, ".." drops
// the last component (at the root it is dropped itself; a relative path keeps
// a ".." it cannot resolve).
void append(bool isAbsolute, std::vector<std::string>& components, const std::string& component) {
    if (component.empty() || component == ".")
        return;
    if (component == "..") {
        if (!components.empty() && components.back() != "..")
            components.pop_back();
        else if (!isAbsolute)
            components.push_back(component);
        return;
    }
    components.push_back(component);
}

// The bidirectional controls that make a file URL's extension invalid:
// U+061C, U+200E, U+200F, U+202A–U+202E, U+2066–U+2069, in UTF-8.
bool containsBidiControl(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        if (b0 == 0xD8 && b1 == 0x9C)
            return true;
        if (b0 != 0xE2 || i + 2 >= text.size())
            continue;
        const auto b2 = static_cast<unsigned char>(text[i + 2]);
        if (b1 == 0x80 && (b2 == 0x8E || b2 == 0x8F || (b2 >= 0xAA && b2 <= 0xAE)))
            return true;
        if (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9)
            return true;
    }
    return false;
}

// Where the extension's "." is in `name` (a last component), if it has one.
std::optional<std::size_t> extensionDot(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return std::nullopt;
    const std::string_view extension = name.substr(dot + 1);
    if (extension.find_first_of(" /") != std::string_view::npos || containsBidiControl(extension))
        return std::nullopt;
    return dot;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The target of the link at `path`, or nothing when it cannot be read.
std::optional<std::string> linkTarget(const std::string& path) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string lastPathComponent(const std::filesystem::path& path) {
    const std::string text = withoutExtraSlashes(path.native());
    if (text == "/")
        return text;
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::string_view childName(const std::filesystem::path& child) {
    const std::string_view text = child.native();
    return text.substr(text.rfind('/') + 1);
}

std::string withoutTrailingSlashes(const std::filesystem::path& path) {
    std::string text = path.native();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string pathExtension(const std::filesystem::path& path) {
    const std::string name = lastPathComponent(path);
    const std::optional<std::size_t> dot = extensionDot(name);
    return dot ? name.substr(*dot + 1) : std::string();
}

std::filesystem::path deletingPathExtension(const std::filesystem::path& path) {
    std::string text = withoutExtraSlashes(path.native());
    const std::size_t slash = text.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (const std::optional<std::size_t> dot =
            extensionDot(std::string_view(text).substr(nameStart)))
        text.resize(nameStart + *dot);
    return text;
}

std::string numberedName(const std::string& name, std::uint64_t number) {
    const std::string numberText = " " + std::to_string(number);
    const std::string extension = pathExtension(name);
    std::string stem = deletingPathExtension(name).native();
    std::string tail = numberText + (extension.empty() ? std::string() : "." + extension);
    if (tail.size() >= maximumNameLength) {
        // No room for even one byte of the stem: what looked like an
        // extension is kept as part of the name instead.
        stem = withoutExtraSlashes(name);
        tail = numberText;
    }
    const std::size_t room = maximumNameLength - tail.size();
    if (stem.size() > room) {
        // Cut after the last whole character that fits, so that no UTF-8
        // sequence is split; an ill-formed byte counts as a character.
        std::size_t end = 0;
        while (end < stem.size()) {
            const std::size_t next = Utf8::decode(stem, end).end;
            if (next > room)
                break;
            end = next;
        }
        stem.resize(end);
    }
    return stem + tail;
}

std::filesystem::path deletingLastPathComponent(const std::filesystem::path& path) {
    const std::string text = withoutExtraSlashes(path.native());
    if (text == "/")
        return text;
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return {};
    if (slash == 0)
        return "/";
    return text.substr(0, slash);
}

std::filesystem::path standardized(const std::filesystem::path& path) {
    const std::string& text = path.native();
    if (text.empty())
        return {};
    const bool isAbsolute = text.front() == '/';
    std::vector<std::string> components;
    for (const std::string& component : componentsOf(text))
        append(isAbsolute, components, component);
    if (!isAbsolute && components.empty())
        return ".";
    return joined(isAbsolute, components);
}

std::filesystem::path resolvingSymlinks(const std::filesystem::path& path) {
    const std::filesystem::path standard = standardized(path);
    const std::string& text = standard.native();
    if (text.empty())
        return standard;

    // Components still to look at, and the resolved path so far, which holds
    // no link: a ".." met later may therefore drop its last component.
    bool isAbsolute = text.front() == '/';
    std::deque<std::string> pending;
    for (std::string& component : componentsOf(text))
        pending.push_back(std::move(component));
    std::vector<std::string> resolved;
    int hops = 0;

    while (!pending.empty()) {
        const std::string component = std::move(pending.front());
        pending.pop_front();
        if (component == "." || component == "..") {
            append(isAbsolute, resolved, component);
            continue;
        }
        resolved.push_back(component);
        const std::string candidate = joined(isAbsolute, resolved);
        struct stat status {};
        if (lstat(candidate.c_str(), &status) != 0)
            return standard;
        if (!S_ISLNK(status.st_mode))
            continue;
        const std::optional<std::string> target = linkTarget(candidate);
        if (!target || target->empty() || ++hops > maximumLinkHops)
            return standard;
        resolved.pop_back();
        if (target->front() == '/') {
            resolved.clear();
            isAbsolute = true;
        }
        std::vector<std::string> targetComponents = componentsOf(*target);
        pending.insert(pending.begin(), targetComponents.begin(), targetComponents.end());
    }
    return standardized(joined(isAbsolute, resolved));
}

std::string escapedBytes(std::string_view path) {
    static constexpr std::string_view hexDigits = "0123456789abcdef";
    std::string text;
    text.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            text += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f && c != '\'') {
            text += c;
        } else {
            text += "\\x";
            text += hexDigits[byte >> 4];
            text += hexDigits[byte & 0xf];
        }
    }
    return text;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const int byte = high * 16 + low;
        // A decoded "/" would split a component and a NUL would end the path,
        // so both stay as they were written.
        if (byte == '/' || byte == 0)
            result.append(text.substr(i, 3));
        else
            result += static_cast<char>(byte);
        i += 2;
    }
    if (!Utf8::isValid(result))
        return std::nullopt;
    return result;
}

} // namespace dustwick::FilePath
