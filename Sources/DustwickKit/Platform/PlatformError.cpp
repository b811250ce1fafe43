// SPDX-License-Identifier: MIT
#include "Platform/PlatformError.h"

#include "Platform/FilePath.h"

#include <cerrno>
#include <system_error>

namespace dustwick {
namespace {

// The name a sentence quotes: the last component of the path as given.
std::optional<std::string> quotedName(const std::optional<std::filesystem::path>& path) {
    // Without a path there is no name, and every sentence falls back to its unnamed form, such as
    // "The file couldn’t be saved."
    if (!path)
        return std::nullopt;
    std::string name = FilePath::lastPathComponent(*path);
    // An empty last component counts as no name, so a sentence never quotes an empty pair of
    // quotation marks.
    if (name.empty())
        return std::nullopt;
    return name;
}

std::string quoted(const std::string& text) {
    // Wraps the text in the curly opening and closing double quotation marks, U+201C and U+201D.
    return "\u201C" + text + "\u201D";
}

// "The file “X”" or, when no name is known, "The file".
std::string theFile(const std::optional<std::string>& name) {
    return name ? "The file " + quoted(*name) : std::string("The file");
}

// The English sentence Foundation shows for a file error of `code`. Codes
// without a sentence of their own get the generic one of their range (reading
// 256–511, writing 512–767).
std::string describe(int code, const std::optional<std::filesystem::path>& path) {
    // The name is worked out once for every case; only the write-permission case goes back to
    // `path` itself, to find the folder.
    const std::optional<std::string> name = quotedName(path);
    switch (code) {
    case PlatformError::fileNoSuchFile:
        return theFile(name) + " doesn\u2019t exist.";
    case PlatformError::fileReadUnknown:
        return theFile(name) + " couldn\u2019t be opened.";
    case PlatformError::fileReadNoPermission:
        return theFile(name) +
               " couldn\u2019t be opened because you don\u2019t have permission to view it.";
    case PlatformError::fileReadInvalidFileName:
        return theFile(name) + " couldn\u2019t be opened because the file name is invalid.";
    case PlatformError::fileReadNoSuchFile:
        return theFile(name) + " couldn\u2019t be opened because there is no such file.";
    case PlatformError::fileReadTooLarge:
        return theFile(name) + " couldn\u2019t be opened because it is too large.";
    case PlatformError::fileWriteUnknown:
        return theFile(name) + " couldn\u2019t be saved.";
    // This sentence does not begin with "The file": with the name “Report.txt” and the folder name
    // “Docs” it reads "You don’t have permission to save the file “Report.txt” in the folder
    // “Docs”."
    case PlatformError::fileWriteNoPermission: {
        std::string sentence = "You don\u2019t have permission to save the file";
        if (name) {
            sentence += ' ';
            sentence += quoted(*name);
            // The folder is the one the item lives in; a bare relative name has
            // none to quote.
            const std::string folder =
                FilePath::lastPathComponent(FilePath::deletingLastPathComponent(*path));
            if (!folder.empty())
                sentence += " in the folder " + quoted(folder);
        }
        return sentence + ".";
    }
    case PlatformError::fileWriteInvalidFileName:
        return theFile(name) + " couldn\u2019t be saved because the file name is invalid.";
    case PlatformError::fileWriteFileExists:
        return theFile(name) +
               " couldn\u2019t be saved because a file with the same name already exists.";
    case PlatformError::fileWriteOutOfSpace:
        return theFile(name) + " couldn\u2019t be saved because there isn\u2019t enough space.";
    case PlatformError::fileWriteVolumeReadOnly:
        return theFile(name) + " couldn\u2019t be saved because the volume is read only.";
    default:
        break;
    }
    // Codes without a case of their own: 259 gives "… couldn’t be opened.", 600 gives "… couldn’t
    // be saved.", and 1 gives "The operation couldn’t be completed. (Cocoa error 1.)".
    if (code >= 256 && code < 512)
        return theFile(name) + " couldn\u2019t be opened.";
    if (code >= 512 && code < 768)
        return theFile(name) + " couldn\u2019t be saved.";
    return "The operation couldn\u2019t be completed. (Cocoa error " + std::to_string(code) + ".)";
}

int readingCode(int errnum) {
    // ENOTDIR and every other errno not listed here fall to the default, 256.
    switch (errnum) {
    case ENOENT:
        return PlatformError::fileReadNoSuchFile;
    case EPERM:
    case EACCES:
        return PlatformError::fileReadNoPermission;
    case EFBIG:
        return PlatformError::fileReadTooLarge;
    case ENAMETOOLONG:
        return PlatformError::fileReadInvalidFileName;
    default:
        return PlatformError::fileReadUnknown;
    }
}

int writingCode(int errnum) {
    // A missing item while writing maps to 4, not 260; `isMissingItem` accepts both codes.
    switch (errnum) {
    case ENOENT:
        return PlatformError::fileNoSuchFile;
    case EPERM:
    case EACCES:
        return PlatformError::fileWriteNoPermission;
    case ENAMETOOLONG:
        return PlatformError::fileWriteInvalidFileName;
    case ENOSPC:
    case EDQUOT:
        return PlatformError::fileWriteOutOfSpace;
    case EROFS:
        return PlatformError::fileWriteVolumeReadOnly;
    case EEXIST:
        return PlatformError::fileWriteFileExists;
    default:
        return PlatformError::fileWriteUnknown;
    }
}

// The Cocoa error carries the sentence naming the file, and the POSIX error for `errnum` becomes
// its underlying error. Copies of the result share that underlying error through the shared
// pointer.
PlatformError fileError(int code, const std::filesystem::path& path, int errnum) {
    PlatformError error = PlatformError::cocoa(code, path);
    error.underlying = std::make_shared<const PlatformError>(PlatformError::posix(errnum));
    return error;
}

} // namespace

PlatformError PlatformError::posix(int errnum) {
    PlatformError error;
    error.domain = Domain::posix;
    error.code = errnum;
    // The generic category's message is strerror's text, without strerror's
    // shared buffer.
    error.description = std::generic_category().message(errnum);
    return error;
}

PlatformError PlatformError::reading(const std::filesystem::path& path, int errnum) {
    return fileError(readingCode(errnum), path, errnum);
}

PlatformError PlatformError::writing(const std::filesystem::path& path, int errnum) {
    return fileError(writingCode(errnum), path, errnum);
}

PlatformError PlatformError::cocoa(int code, const std::optional<std::filesystem::path>& path) {
    PlatformError error;
    error.domain = Domain::cocoa;
    error.code = code;
    error.description = describe(code, path);
    return error;
}

PlatformError PlatformError::nestedTooDeeply(const std::filesystem::path& folder,
                                             std::size_t levels) {
    // Starts from the plain 256 error for its domain and code, with no underlying error, and then
    // replaces the generic sentence. For example, 64 levels gives "… because it lies more than 64
    // folders deep."
    PlatformError error = cocoa(fileReadUnknown);
    const std::optional<std::string> name = quotedName(folder);
    error.description = (name ? "The folder " + quoted(*name) : std::string("The folder")) +
                        " couldn\u2019t be opened because it lies more than " +
                        std::to_string(levels) + " folders deep.";
    return error;
}

bool operator==(const PlatformError& a, const PlatformError& b) {
    // Domain, code and description must all match at each level before the underlying errors are
    // compared.
    if (a.domain != b.domain || a.code != b.code || a.description != b.description)
        return false;
    // If either chain ends here, the two are equal only when both end. Otherwise the comparison
    // recurses one level down, once for each link in the chain.
    if (!a.underlying || !b.underlying)
        return !a.underlying && !b.underlying;
    return *a.underlying == *b.underlying;
}

} // namespace dustwick
