// SPDX-License-Identifier: MIT
#include "App/Desktop/Appcast.h"

#include "WindowPrinters.h"

#include <gtest/gtest.h>

namespace dustwick {
namespace {

// A feed of `items` (the inner XML of each <item>).
QByteArray feed(const QList<QByteArray>& items, const QByteArray& prefix = "dustwick") {
    // The namespace prefix is a parameter so a test can bind the same namespace URI to another
    // prefix.
    QByteArray document = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:)" +
                          prefix + R"(="https://dustwick.fenmoor.dev/xml-namespaces/appcast">
  <channel>
    <title>Dustwick</title>
    <link>https://dustwick.fenmoor.dev/</link>
)";
    for (const QByteArray& item : items)
        document += "    <item>" + item + "</item>\n";
    return document + "  </channel>\n</rss>\n";
}

// The elements are written with the dustwick prefix, so they fit only a feed built with the
// default prefix.
QByteArray item(const QByteArray& version, const QByteArray& download,
                const QByteArray& notes = {}) {
    QByteArray inner = "<title>Dustwick " + version + "</title><dustwick:version>" + version +
                       "</dustwick:version><enclosure url=\"" + download +
                       "\" length=\"100\" type=\"application/gzip\"/>";
    if (!notes.isEmpty())
        inner += "<dustwick:releaseNotesLink>" + notes + "</dustwick:releaseNotesLink>";
    return inner;
}

Version version(const char16_t* text) {
    // Meant only for texts known to parse, to build expected values.
    return Version::parse(text).value();
}

QUrl url(const char* text) {
    return QUrl(QString::fromLatin1(text));
}

// Three of the nine items survive, in feed order. 0.9 survives because the scheme matches
// regardless of case, and its notes are dropped. 2.0 survives with its version and address trimmed
// of surrounding whitespace, the first enclosure chosen over the second, and the version nested in
// the description ignored.
TEST(AppcastTest, OffersEachItemWithAVersionAndAnHttpsDownload) {
    const auto items = Appcast::parse(feed({
        item("1.2.0", "https://example.org/Dustwick-1.2.0.tar.gz",
             "https://example.org/notes/1.2.0.html"),
        // Left out: no version that parses, no download, a download that is
        // not https.
        item("1.3-beta", "https://example.org/Dustwick-beta.tar.gz"),
        "<dustwick:version>1.4</dustwick:version>",
        item("1.5", "http://example.org/Dustwick-1.5.tar.gz"),
        item("1.6", "/Dustwick-1.6.tar.gz"),
        item("1.7", "javascript:alert(1)"),
        item("1.8", "file:///usr/bin/Dustwick"),
        // Release notes that are not https are dropped, the item is kept.
        item("0.9", "HTTPS://example.org/Dustwick-0.9.tar.gz", "http://example.org/notes.html"),
        // Unknown elements, and their children, are nothing to the feed.
        "<dustwick:version> 2.0\n</dustwick:version><enclosure url=\" "
        "https://example.org/2.0 \"/><description><dustwick:version>9</dustwick:version>"
        "</description><enclosure url=\"https://example.org/second\"/>",
    }));
    // On failure the parser's message is printed, so a broken fixture shows its cause.
    ASSERT_TRUE(items) << items.error().toStdString();
    EXPECT_EQ(*items, (std::vector<AppcastItem>{
                          {version(u"1.2.0"), url("https://example.org/Dustwick-1.2.0.tar.gz"),
                           url("https://example.org/notes/1.2.0.html")},
                          {version(u"0.9"), url("https://example.org/Dustwick-0.9.tar.gz"), {}},
                          {version(u"2.0"), url("https://example.org/2.0"), {}},
                      }));
}

// The unprefixed <version> lies in no namespace and is skipped, so only version 3 is read.
TEST(AppcastTest, FindsOurElementsByTheirNamespaceNotTheirPrefix) {
    const auto items =
        Appcast::parse(feed({"<u:version>3</u:version><enclosure url=\"https://example.org/3\"/>"
                             "<version>4</version>"},
                            "u"));
    ASSERT_TRUE(items) << items.error().toStdString();
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(items->front().version, version(u"3"));

    // The same local name in another namespace is not ours.
    const auto foreign = Appcast::parse(
        R"(<rss xmlns:o="https://example.org/other"><channel><item><o:version>5</o:version>
           <enclosure url="https://example.org/5"/></item></channel></rss>)");
    // With nothing in the appcast namespace the feed offers no version at all, so parsing fails
    // rather than returning an empty list.
    EXPECT_FALSE(foreign);
}

TEST(AppcastTest, RefusesABrokenOrHostileFeedAsAWhole) {
    const QByteArray good = item("9.9", "https://example.org/9.9");
    struct Case {
        const char* what;
        QByteArray document;
        const char* reason;
    };
    // Any document type declaration is refused with one reason, whether it holds nested entities,
    // an external entity or nothing.
    for (const Case& c : {
             Case{"empty", "", "not well-formed XML"},
             Case{"not XML", "{\"version\": \"9.9\"}", "not well-formed XML"},
             Case{"cut off", feed({good}).chopped(20), "not well-formed XML"},
             Case{"content after the root", feed({good}) + "<rss/>", "not well-formed XML"},
             Case{"an unclosed item", feed({good}).replace("</item>", ""), "not well-formed XML"},
             Case{"an undeclared entity",
                  feed({"<dustwick:version>&version;</dustwick:version>" + good}),
                  "not well-formed XML"},
             Case{"a billion laughs",
                  R"(<?xml version="1.0"?>
<!DOCTYPE rss [
  <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
  <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
  <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
  <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
]>
<rss><channel><item><title>&d;</title></item></channel></rss>)",
                  "declares a document type"},
             Case{"an external entity",
                  R"(<?xml version="1.0"?>
<!DOCTYPE rss [<!ENTITY secret SYSTEM "file:///etc/passwd">]>
<rss><channel><item><title>&secret;</title></item></channel></rss>)",
                  "declares a document type"},
             Case{"a document type alone", "<!DOCTYPE rss>" + feed({good}),
                  "declares a document type"},
             Case{"another root", "<feed xmlns=\"http://www.w3.org/2005/Atom\"/>",
                  "not an RSS document"},
             Case{"rss in a namespace", "<x:rss xmlns:x=\"https://example.org/\"/>",
                  "not an RSS document"},
             Case{"no channel", "<rss version=\"2.0\"/>", "offers no version"},
             Case{"no item", feed({}), "offers no version"},
             Case{"no version that parses", feed({item("latest", "https://example.org/x")}),
                  "offers no version."},
             Case{"downloads over plain http only",
                  feed({item("9.9", "http://example.org/9.9"),
                        item("9.8", "ftp://example.org/9.8")}),
                  "offers no version with a secure (https) download address"},
         }) {
        const auto items = Appcast::parse(c.document);
        ASSERT_FALSE(items) << c.what;
        // `contains` is a substring test, so "offers no version" would also match the longer https
        // message; the case for a version that does not parse adds a full stop to require that the
        // message ends there.
        EXPECT_TRUE(items.error().contains(QLatin1String(c.reason)))
            << c.what << ": " << items.error().toStdString();
    }
}

TEST(AppcastTest, SaysWhereTheXmlBreaks) {
    const auto items = Appcast::parse("<rss>\n<channel>\n<item></channel>\n</rss>");
    ASSERT_FALSE(items);
    EXPECT_TRUE(items.error().contains(QLatin1String("(line 3: "))) << items.error().toStdString();
}

// Versions compare by value rather than text: 1.10 is newer than 1.9, and 1.10.0 equals 1.10.
TEST(AppcastTest, TheUpdateIsTheNewestItemWhenNewerThanTheRunningVersion) {
    const AppcastItem older{version(u"1.1"), url("https://example.org/1.1"), {}};
    const AppcastItem newest{version(u"1.10"), url("https://example.org/1.10"), {}};
    const AppcastItem newestAgain{version(u"1.10.0"), url("https://example.org/again"), {}};
    const AppcastItem middle{version(u"1.9"), url("https://example.org/1.9"), {}};
    const std::vector<AppcastItem> items{older, newest, middle, newestAgain};

    // Of two equal newest items the first in the list is returned, so newestAgain never is.
    EXPECT_EQ(Appcast::updateOver(items, version(u"1.2")), newest);
    EXPECT_EQ(Appcast::updateOver(items, version(u"1.9.9")), newest);
    // An item equal to the running version is no update; only a strictly newer one counts.
    EXPECT_EQ(Appcast::updateOver(items, version(u"1.10")), std::nullopt);
    EXPECT_EQ(Appcast::updateOver(items, version(u"2")), std::nullopt);
    // An empty list offers nothing, even over a default-constructed Version.
    EXPECT_EQ(Appcast::updateOver({}, Version()), std::nullopt);
}

} // namespace
} // namespace dustwick
