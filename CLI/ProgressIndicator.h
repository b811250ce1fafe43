// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace dustwick::cli {

// A one-line activity indicator on standard error while a slow library call
// runs: a spinner and a label, drawn only when the call has taken longer
// than a moment, redrawn in place, and erased when the value is destroyed.
// Disabled (it never writes) when standard error is no terminal. Nothing
// else may write to the stream while the value lives.
class ProgressIndicator {
public:
    ProgressIndicator(std::ostream& err, bool enabled, std::string label);
    ~ProgressIndicator();
    ProgressIndicator(const ProgressIndicator&) = delete;
    ProgressIndicator& operator=(const ProgressIndicator&) = delete;

    // The text beside the spinner from its next turn on.
    void setLabel(std::string label);
    // Erases the indicator and ends it, so that the stream is free again;
    // nothing more is drawn. Called by the destructor; harmless twice.
    void stop();

    // How long a call runs before the indicator shows, and how often it turns.
    static constexpr std::chrono::milliseconds delay{250};
    static constexpr std::chrono::milliseconds interval{100};

private:
    void draw();

    std::ostream& m_err;
    std::string m_label;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace dustwick::cli
