// SPDX-License-Identifier: MIT
#include "Platform/PlatformError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace dustwick {
namespace {

// One errno and the Cocoa codes expected when it fails a read and when it fails a write.
struct MappingCase {
    int errnum;
    int readingCode;
    int writingCode;
};

// ENOTDIR, EXDEV and EIO all get 256 when reading and 512 when writing; EACCES and EPERM share
// both codes, as do ENOSPC and EDQUOT.
TEST(PlatformErrorTest, MapsErrnoToTheCocoaCodeOfReadingAndWriting) {
    const std::vector<MappingCase> cases = {
        {ENOENT, 260, 4},         {EACCES, 257, 513}, {EPERM, 257, 513},  {ENOTDIR, 256, 512},
        {ENAMETOOLONG, 258, 514}, {EFBIG, 263, 512},  {ENOSPC, 256, 640}, {EDQUOT, 256, 640},
        {EROFS, 256, 642},        {EEXIST, 256, 516}, {EXDEV, 256, 512},  {EIO, 256, 512},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(std::strerror(c.errnum));
        const PlatformError reading = PlatformError::reading("/a/b", c.errnum);
        const PlatformError writing = PlatformError::writing("/a/b", c.errnum);
        EXPECT_TRUE(reading.isCocoa(c.readingCode)) << reading.code;
        EXPECT_TRUE(writing.isCocoa(c.writingCode)) << writing.code;
        // Both errors must wrap exactly one POSIX error carrying the errno and its strerror text,
        // with nothing below it.
        for (const PlatformError* error : {&reading, &writing}) {
            ASSERT_TRUE(error->underlying);
            EXPECT_TRUE(error->underlying->isPosix(c.errnum));
            EXPECT_EQ(error->underlying->description, std::strerror(c.errnum));
            EXPECT_FALSE(error->underlying->underlying);
        }
    }
}

// Only the file's last path component is named, and a trailing slash is ignored; a denied write
// also names the containing folder, ENOTDIR gets no reason clause, and a bare code names no file.
TEST(PlatformErrorTest, DescribesTheFailureInOneSentenceNamingTheFile) {
    const std::vector<std::pair<PlatformError, std::string>> cases = {
        {PlatformError::reading("/Users/kim/Notes.txt", ENOENT),
         "The file \u201CNotes.txt\u201D couldn\u2019t be opened because there is no such file."},
        {PlatformError::reading("/Users/kim/Library/", EACCES),
         "The file \u201CLibrary\u201D couldn\u2019t be opened because you don\u2019t have "
         "permission to view it."},
        {PlatformError::reading("/Users/kim/Notes.txt/x", ENOTDIR),
         "The file \u201Cx\u201D couldn\u2019t be opened."},
        {PlatformError::writing("/Applications/Foo.app", EACCES),
         "You don\u2019t have permission to save the file \u201CFoo.app\u201D in the folder "
         "\u201CApplications\u201D."},
        {PlatformError::writing("/Applications/Foo.app", ENOENT),
         "The file \u201CFoo.app\u201D doesn\u2019t exist."},
        {PlatformError::cocoa(256), "The file couldn\u2019t be opened."},
    };
    for (const auto& [error, description] : cases)
        EXPECT_EQ(error.description, description);
}

// Errors compare by code, sentence and underlying chain, so the path matters only through the file
// name in the sentence.
TEST(PlatformErrorTest, EqualityComparesTheWholeChain) {
    const PlatformError missing = PlatformError::reading("/a/b", ENOENT);
    EXPECT_EQ(missing, PlatformError::reading("/a/b", ENOENT));
    EXPECT_EQ(missing, PlatformError::reading("/other/b", ENOENT)); // same sentence
    // A different last component changes the sentence and so breaks equality.
    EXPECT_NE(missing, PlatformError::reading("/a/c", ENOENT));

    // Same code and sentence, different reason underneath.
    EXPECT_NE(PlatformError::reading("/a/b", EACCES), PlatformError::reading("/a/b", EPERM));
    EXPECT_NE(PlatformError::reading("/a/b", EIO), PlatformError::cocoa(256, "/a/b"));
    // Plain POSIX errors compare by their errno.
    EXPECT_EQ(PlatformError::posix(EIO), PlatformError::posix(EIO));
    EXPECT_NE(PlatformError::posix(EIO), PlatformError::posix(EACCES));
}

} // namespace
} // namespace dustwick
