// SPDX-License-Identifier: MIT
#include "App/Views/ParentFolder.h"

#include "WindowPrinters.h"

#include <gtest/gtest.h>

namespace dustwick {
namespace {

// Each case gives a URL, a home folder and the expected parent folder. The home is replaced by "~"
// only when it ends at a path separator, so "/Users/anna" is left as it is. A trailing slash on
// the home makes no difference, the home folder itself yields its own parent, and "/" or an empty
// home changes nothing.
TEST(ParentFolderTest, ReplacesOnlyAWholeLeadingHomeFolder) {
    struct Case {
        const char* url;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/Users/ann/Library/Caches/com.acme", "/Users/ann", "~/Library/Caches"},
        {"/Users/ann/notes.txt", "/Users/ann", "~"},
        {"/Users/ann/Library/Caches/com.acme", "/Users/ann/", "~/Library/Caches"},
        // A longer name that starts with the home's is another folder.
        {"/Users/anna/Library/Caches/com.acme", "/Users/ann", "/Users/anna/Library/Caches"},
        {"/Library/LaunchDaemons/com.acme.helper.plist", "/Users/ann", "/Library/LaunchDaemons"},
        {"/Users/ann", "/Users/ann", "/Users"},
        {"/Applications/Acme.app", "/", "/Applications"},
        {"/Applications/Acme.app", "", "/Applications"},
    };
    for (const Case& c : cases) {
        // On failure, the URL and the home are printed so the failing case can be identified.
        EXPECT_EQ(ParentFolder::abbreviated(c.url, c.home), QString::fromUtf8(c.folder))
            << c.url << " in " << c.home;
    }
}

} // namespace
} // namespace dustwick
