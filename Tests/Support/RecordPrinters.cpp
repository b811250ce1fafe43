// SPDX-License-Identifier: MIT
#include "Support/RecordPrinters.h"

#include <iomanip>
#include <string>
#include <vector>

namespace dustwick {
namespace {

// Each name is quoted with escapes, and the names are separated by ", ". An empty list prints as
// "[]".
void printNames(const std::vector<std::string>& names, std::ostream* out) {
    *out << '[';
    for (std::size_t i = 0; i < names.size(); ++i)
        *out << (i ? ", " : "") << std::quoted(names[i]);
    *out << ']';
}

} // namespace

// A raw value from 0 to 3 indexes the names table. Any other value, such as 7, prints as
// "Confidence(7)", so an out-of-range value still shows up readably.
void PrintTo(Confidence confidence, std::ostream* out) {
    static constexpr const char* names[] = {"low", "medium", "high", "certain"};
    const int raw = rawValue(confidence);
    if (raw >= 0 && raw < 4)
        *out << names[raw];
    else
        *out << "Confidence(" << raw << ')';
}

void PrintTo(const Stopped&, std::ostream* out) {
    *out << "stopped";
}

// The bundle identifier goes through testing::PrintToString, so gtest picks the printer that fits
// its type.
void PrintTo(const RunningApplication& application, std::ostream* out) {
    *out << "{pid " << application.processIdentifier << ", " << application.bundleURL << ", "
         << testing::PrintToString(application.bundleIdentifier) << '}';
}

// The kind prints as its quoted raw value.
void PrintTo(LeftoverKind kind, std::ostream* out) {
    *out << std::quoted(rawValue(kind));
}

void PrintTo(const AppIdentity& identity, std::ostream* out) {
    *out << '{' << std::quoted(identity.bundleID) << ", " << std::quoted(identity.name) << ", ";
    printNames(identity.altNames, out);
    *out << '}';
}

// The version prints quoted when present and as "no version" when absent.
void PrintTo(const InstalledApp& app, std::ostream* out) {
    *out << '{' << std::quoted(app.bundleID) << ", " << std::quoted(app.name) << ", ";
    printNames(app.altNames, out);
    *out << ", " << app.bundleURL << ", ";
    if (app.version)
        *out << std::quoted(*app.version);
    else
        *out << "no version";
    *out << '}';
}

void PrintTo(const LaunchAgentInfo& info, std::ostream* out) {
    *out << '{' << std::quoted(info.label) << (info.isLoaded ? ", loaded}" : ", not loaded}");
}

// The fields print in a fixed order. A missing size prints as "no size". The launch agent is added
// only when present, so its absence leaves no trailing separator.
void PrintTo(const LeftoverItem& item, std::ostream* out) {
    *out << '{' << item.url << ", ";
    PrintTo(item.kind, out);
    *out << ", ";
    PrintTo(item.confidence, out);
    *out << ", ";
    if (item.sizeBytes)
        *out << *item.sizeBytes << " bytes";
    else
        *out << "no size";
    if (item.launchAgent) {
        *out << ", ";
        PrintTo(*item.launchAgent, out);
    }
    *out << '}';
}

// The kind is printed through its own PrintTo, so roots show the same quoted text as leftover
// items.
void PrintTo(const SearchRoot& root, std::ostream* out) {
    *out << '{';
    PrintTo(root.kind, out);
    *out << ", " << root.url << '}';
}

// The cask prints as its quoted token followed by its app names in the list format above.
void PrintTo(const CaskInstall& cask, std::ostream* out) {
    *out << '{' << std::quoted(cask.token) << ", ";
    printNames(cask.appNames, out);
    *out << '}';
}

} // namespace dustwick
