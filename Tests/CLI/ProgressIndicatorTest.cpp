// SPDX-License-Identifier: MIT
#include "CLI/ProgressIndicator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <thread>

namespace dustwick::cli {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

// A stream buffer the indicator's thread may write while the test reads.
class SharedBuffer : public std::streambuf {
public:
    // Returns a copy taken under the lock, because the indicator's thread may be appending at the
    // same moment.
    std::string text() const {
        const std::lock_guard lock(m_mutex);
        return m_text;
    }

protected:
    // Called for single characters. On eof nothing is stored, and returning c rather than eof
    // tells the stream the write succeeded.
    int overflow(int c) override {
        if (c != traits_type::eof()) {
            const std::lock_guard lock(m_mutex);
            m_text += static_cast<char>(c);
        }
        return c;
    }
    // Bulk writes land here. Returning count reports that every character was taken.
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        const std::lock_guard lock(m_mutex);
        m_text.append(data, static_cast<std::size_t>(count));
        return count;
    }

private:
    // The mutex is mutable so that the const text() can still lock it.
    mutable std::mutex m_mutex;
    std::string m_text;
};

TEST(ProgressIndicator, aQuickCallLeavesNoTrace) {
    SharedBuffer buffer;
    std::ostream err(&buffer);
    { ProgressIndicator progress(err, true, "Scanning…"); }
    EXPECT_THAT(buffer.text(), IsEmpty());
}

TEST(ProgressIndicator, aSlowCallShowsTheLabelAndErasesItAtTheEnd) {
    SharedBuffer buffer;
    std::ostream err(&buffer);
    {
        ProgressIndicator progress(err, true, "Scanning Library folders…");
        // Wait for the first drawing, however busy the machine is.
        for (int attempt = 0; attempt < 1000 && buffer.text().empty(); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto text = buffer.text();
    EXPECT_THAT(text, HasSubstr(" Scanning Library folders…"));
    // The text ends with a carriage return and the erase-line escape, which wipe the label. It
    // contains no newline because the line is redrawn in place.
    EXPECT_THAT(text, EndsWith("\r\x1b[K"));
    EXPECT_EQ(text.find('\n'), std::string::npos); // one line, redrawn in place
}

TEST(ProgressIndicator, takesANewLabelAndFallsSilentOnceStopped) {
    SharedBuffer buffer;
    std::ostream err(&buffer);
    ProgressIndicator progress(err, true, "Reading applications…");
    const auto waitFor = [&](const std::string& text) {
        for (int attempt = 0; attempt < 1000 && buffer.text().find(text) == std::string::npos;
             ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    waitFor("Reading applications…");
    progress.setLabel("Scanning Tern…");
    waitFor("Scanning Tern…");
    progress.stop();
    const auto stopped = buffer.text();
    EXPECT_THAT(stopped, HasSubstr("Scanning Tern…"));
    EXPECT_THAT(stopped, EndsWith("\r\x1b[K"));
    // Waiting three intervals and finding the text unchanged shows that nothing more is drawn once
    // stop has returned.
    std::this_thread::sleep_for(ProgressIndicator::interval * 3);
    EXPECT_EQ(buffer.text(), stopped);
}

TEST(ProgressIndicator, disabledItNeverWrites) {
    SharedBuffer buffer;
    std::ostream err(&buffer);
    {
        ProgressIndicator progress(err, false, "Scanning…");
        // Twice the delay is past the point where an enabled indicator would already have drawn.
        std::this_thread::sleep_for(ProgressIndicator::delay * 2);
    }
    EXPECT_THAT(buffer.text(), IsEmpty());
}

} // namespace
} // namespace dustwick::cli
