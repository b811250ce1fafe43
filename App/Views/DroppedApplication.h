// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QUrl>
#include <filesystem>
#include <optional>

// What a drop of files on the window selects.
namespace dustwick::DroppedApplication {

// The path of the first of `urls` that is a local file whose extension is
// exactly "app" (letter case counts, a trailing slash does not); nothing
// when none is.
std::optional<std::filesystem::path> first(const QList<QUrl>& urls);

} // namespace dustwick::DroppedApplication
