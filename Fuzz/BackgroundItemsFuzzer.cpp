// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the background-item dump parser: every input must
// give records, never a crash or a hang, and every record must keep the
// promises of its type (non-empty identifier and name, no developer records,
// valid UTF-8 throughout, a URL that is absolute, standardized and free of
// NUL), since the records go on to file checks and to JSON.
#include "Platform/FilePath.h"
#include "Platform/Utf8.h"
#include "Scan/BackgroundItems.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool promise) {
    if (!promise)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dustwick;
    const std::string_view dump(reinterpret_cast<const char*>(data), size);

    for (const std::int64_t uid : {std::int64_t{501}, std::int64_t{-2}}) {
        for (const BackgroundItem& item : BackgroundItems::parse(dump, uid)) {
            check(!item.identifier.empty() && !item.name.empty() && !item.kind.empty());
            check(item.kind != "developer");
            for (const std::string& text :
                 {item.identifier, item.name, item.kind, item.developer.value_or(""),
                  item.parentIdentifier.value_or("")})
                check(Utf8::isValid(text));
            check(!item.developer || !item.developer->empty());
            check(!item.parentIdentifier || !item.parentIdentifier->empty());
            if (item.url) {
                const std::string& path = item.url->native();
                check(!path.empty() && path.front() == '/');
                check(path.find('\0') == std::string::npos);
                check(Utf8::isValid(path));
                check(FilePath::standardized(*item.url) == *item.url);
            }
        }
    }
    return 0;
}
