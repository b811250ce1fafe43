// SPDX-License-Identifier: MIT
#include "App/Desktop/Appcast.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace dustwick::Appcast {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("Appcast", text);
}

// The address `text` when it is an absolute https address with a host;
// empty otherwise. Only such an address is ever handed to the browser: a
// hostile feed must not make the desktop open a local file or a program.
QUrl httpsAddress(QStringView text) {
    const QUrl url(text.trimmed().toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return {};
    return url;
}

bool isOurs(const QXmlStreamReader& xml, QStringView name) {
    return xml.namespaceUri() == QStringView(namespaceUri) && xml.name() == name;
}

bool isPlain(const QXmlStreamReader& xml, QStringView name) {
    return xml.namespaceUri().isEmpty() && xml.name() == name;
}

struct Items {
    std::vector<AppcastItem> offered;
    // Items with a version whose download address is not https: they make
    // the refusal of a feed without any usable item say why.
    int insecure = 0;
};

// Reads one <item>, the reader on its start; leaves it on its end.
void readItem(QXmlStreamReader& xml, Items& items) {
    std::optional<QString> version;
    std::optional<QString> download;
    std::optional<QString> releaseNotes;
    while (xml.readNextStartElement()) {
        if (!version && isOurs(xml, u"version")) {
            version = xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (!releaseNotes && isOurs(xml, u"releaseNotesLink")) {
            releaseNotes = xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (!download && isPlain(xml, u"enclosure")) {
            download = xml.attributes().value(QStringLiteral("url")).toString();
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    const std::optional<Version> parsed = version ? Version::parse(*version) : std::nullopt;
    if (!parsed)
        return;
    const QUrl address = httpsAddress(download.value_or(QString()));
    if (address.isEmpty()) {
        ++items.insecure;
        return;
    }
    items.offered.push_back({*parsed, address, httpsAddress(releaseNotes.value_or(QString()))});
}

} // namespace

tl::expected<std::vector<AppcastItem>, QString> parse(const QByteArray& document) {
    QXmlStreamReader xml(document);
    // Before the root element: a document type declaration is refused
    // outright, so no entity of the feed's own (a "billion laughs", an
    // external file) is ever declared, let alone expanded. Without one, an
    // entity reference other than the five of XML is an error of the reader.
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
        if (xml.tokenType() == QXmlStreamReader::DTD)
            return tl::make_unexpected(tr("The update feed declares a document type, which a "
                                          "feed may not."));
    }

    Items items;
    if (!xml.hasError()) {
        if (!isPlain(xml, u"rss"))
            return tl::make_unexpected(tr("The update feed is not an RSS document."));
        while (xml.readNextStartElement()) {
            if (!isPlain(xml, u"channel")) {
                xml.skipCurrentElement();
                continue;
            }
            while (xml.readNextStartElement()) {
                if (isPlain(xml, u"item"))
                    readItem(xml, items);
                else
                    xml.skipCurrentElement();
            }
        }
        // What follows the root element must be well-formed too.
        while (!xml.atEnd())
            xml.readNext();
    }
    if (xml.hasError())
        return tl::make_unexpected(tr("The update feed is not well-formed XML (line %1: %2).")
                                       .arg(xml.lineNumber())
                                       .arg(xml.errorString()));
    if (items.offered.empty() && items.insecure > 0)
        return tl::make_unexpected(
            tr("The update feed offers no version with a secure (https) download address."));
    if (items.offered.empty())
        return tl::make_unexpected(tr("The update feed offers no version."));
    return std::move(items.offered);
}

std::optional<AppcastItem> updateOver(const std::vector<AppcastItem>& items,
                                      const Version& current) {
    const AppcastItem* newest = nullptr;
    for (const AppcastItem& item : items) {
        if (item.version > (newest ? newest->version : current))
            newest = &item;
    }
    if (!newest)
        return std::nullopt;
    return *newest;
}

} // namespace dustwick::Appcast
