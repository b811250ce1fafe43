// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/AppcastItem.h"
#include "App/Desktop/Version.h"

#include <tl/expected.hpp>

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The update feed: an RSS 2.0 document whose channel lists one item per
// version offered,
//
//   <rss version="2.0" xmlns:dustwick="https://dustwick.fenmoor.dev/xml-namespaces/appcast">
//     <channel>
//       <item>
//         <dustwick:version>1.2.0</dustwick:version>
//         <dustwick:releaseNotesLink>https://…/1.2.0.html</dustwick:releaseNotesLink>
//         <enclosure url="https://…/Dustwick-1.2.0.tar.gz" type="application/gzip"/>
//       </item>
//     </channel>
//   </rss>
//
// the version and the release notes in our namespace (under any prefix),
// the download as the item's enclosure. Plain functions of the document's
// bytes; nothing here touches the network.
namespace dustwick::Appcast {

// The namespace of the feed's own elements.
inline constexpr char16_t namespaceUri[] = u"https://dustwick.fenmoor.dev/xml-namespaces/appcast";

// The largest feed read, in bytes; a longer one is refused.
inline constexpr qint64 maxBytes = 1024 * 1024;

// The versions the feed `document` offers, in the feed's order. An item
// whose version does not parse, or whose download address is missing or
// not https, is left out; the other elements of the feed are ignored. The
// feed is refused as a whole, with one sentence saying why, when it is not
// well-formed XML, declares a document type (the way to entity tricks),
// is not an RSS document, or offers no version at all. Nothing is kept of
// a refused feed.
tl::expected<std::vector<AppcastItem>, QString> parse(const QByteArray& document);

// The newest of `items` when it is newer than `current` (the first of
// equal ones); nothing when `current` is as new as every item.
std::optional<AppcastItem> updateOver(const std::vector<AppcastItem>& items,
                                      const Version& current);

} // namespace dustwick::Appcast
