// SPDX-License-Identifier: MIT
#include "App/Desktop/FileViewer.h"

#include "App/State/PrivateBus.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>

namespace dustwick {
namespace {

// A file manager that serves FileManager1 and records what it was asked to
// show, or refuses every request.
class StandInFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // One entry per accepted ShowItems call, each holding that call's list of URIs.
    QList<QStringList> shown;
    QStringList startupIds;
    // When set, every call is answered with AccessDenied and nothing is recorded.
    bool refuses = false;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        if (refuses) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not now"));
            return;
        }
        shown.append(uris);
        startupIds.append(startupId);
    }
};

// Records the URLs handed to it and answers as set.
struct RecordingOpener {
    // Every URL handed to the opener, in order; opens is what each call returns.
    QList<QUrl> opened;
    bool opens = true;

    FileViewer::UrlOpener opener() {
        // Captures this, so the returned opener must not outlive the RecordingOpener; as a fixture
        // member it lasts the whole test.
        return [this](const QUrl& url) {
            opened.append(url);
            return opens;
        };
    }
};

class FileViewerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_bus.address().isEmpty()) << "dbus-daemon did not start";
        m_service = m_bus.connect(QStringLiteral("files"));
        // Only the object path is exported here; the name is claimed in startFileManager, so tests
        // that skip it run without a file manager.
        ASSERT_TRUE(m_service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                             &m_fileManager, QDBusConnection::ExportAllSlots));
        m_client = m_bus.connect(QStringLiteral("client"));
    }

    void startFileManager() {
        ASSERT_TRUE(m_service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }

    FileViewer::Outcome reveal(const std::filesystem::path& path) {
        // Runs the reveal coroutine to completion and returns its outcome.
        return QCoro::waitFor(FileViewer::reveal(m_client, path, m_opener.opener()));
    }

    test::PrivateBus m_bus;
    StandInFileManager m_fileManager;
    RecordingOpener m_opener;
    QDBusConnection m_service{QString()};
    QDBusConnection m_client{QString()};
};

TEST_F(FileViewerTest, TheFileManagerShowsTheItemByItsFileURL) {
    startFileManager();
    // A path with spaces and a '#', which must be percent-encoded in the file URL.
    EXPECT_EQ(reveal("/home/ada/Library/Application Support/Acme #1"),
              FileViewer::Outcome::shownByFileManager);
    ASSERT_EQ(m_fileManager.shown.size(), 1);
    EXPECT_EQ(
        m_fileManager.shown.front(),
        QStringList{QStringLiteral("file:///home/ada/Library/Application%20Support/Acme%20%231")});
    // An empty startup id was passed.
    EXPECT_EQ(m_fileManager.startupIds, QStringList{QString()});
    // The opener is not used when the file manager shows the item.
    EXPECT_TRUE(m_opener.opened.isEmpty());
}

TEST_F(FileViewerTest, WithoutAFileManagerTheItemsFolderIsOpened) {
    EXPECT_EQ(reveal("/home/ada/Library/Caches/com.acme.editor"),
              FileViewer::Outcome::parentFolderOpened);
    // The fallback opens the parent folder: the path with its last component removed.
    EXPECT_EQ(m_opener.opened,
              QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/ada/Library/Caches"))});
}

TEST_F(FileViewerTest, AFileManagerThatRefusesCountsAsNone) {
    m_fileManager.refuses = true;
    startFileManager();
    // A refusal leads to the same fallback as having no file manager at all.
    EXPECT_EQ(reveal("/Applications/Acme.app"), FileViewer::Outcome::parentFolderOpened);
    EXPECT_EQ(m_opener.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/Applications"))});
}

TEST_F(FileViewerTest, FailsWhenTheFolderCannotBeOpenedEither) {
    m_opener.opens = false;
    const QDBusConnection nowhere = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere"));
    EXPECT_EQ(
        QCoro::waitFor(FileViewer::reveal(nowhere, "/Applications/Acme.app", m_opener.opener())),
        FileViewer::Outcome::failed);
    // The opener was still tried once, after the bus could not be used.
    EXPECT_EQ(m_opener.opened.size(), 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

} // namespace
} // namespace dustwick

#include "FileViewerTest.moc"
#include "WindowPrinters.h"
