// SPDX-License-Identifier: MIT
#include "CLI/ProgressIndicator.h"

#include "CLI/DisplayText.h"

#include <array>
#include <string_view>

namespace dustwick::cli {

namespace {

// The frames the spinner turns through; draw steps to the next one after each drawing and wraps
// back to the first with a modulo.
constexpr std::array<std::string_view, 10> spinnerFrames{"⠋", "⠙", "⠹", "⠸", "⠼",
                                                         "⠴", "⠦", "⠧", "⠇", "⠏"};
// Carriage return, then erase to the end of the line.
constexpr std::string_view eraseLine = "\r\x1b[K";

} // namespace

// The label is made printable and cut to 70 columns, as setLabel does. The thread starts only when
// enabled, so a disabled indicator never writes and stop returns at once.
ProgressIndicator::ProgressIndicator(std::ostream& err, bool enabled, std::string label)
    : m_err(err), m_label(DisplayText::elidedAtEnd(DisplayText::printable(label), 70)) {
    if (enabled)
        m_thread = std::thread([this] { draw(); });
}

ProgressIndicator::~ProgressIndicator() {
    stop();
}

void ProgressIndicator::setLabel(std::string label) {
    const std::lock_guard lock(m_mutex);
    m_label = DisplayText::elidedAtEnd(DisplayText::printable(label), 70);
}

void ProgressIndicator::stop() {
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex so that draw's wait predicate cannot miss it.
        m_stopping = true;
    }
    m_stopped.notify_one();
    // The join waits for draw's final erase, so the stream is free once stop returns; a second
    // call finds no joinable thread and returns.
    m_thread.join();
}

void ProgressIndicator::draw() {
    // draw holds the mutex except while it waits, so a label set by setLabel is drawn from the
    // next frame on.
    std::unique_lock lock(m_mutex);
    // Quick calls end before the indicator ever shows.
    if (m_stopped.wait_for(lock, delay, [this] { return m_stopping; }))
        return;
    std::size_t frame = 0;
    do {
        m_err << eraseLine << spinnerFrames[frame] << ' ' << m_label << std::flush;
        frame = (frame + 1) % spinnerFrames.size();
    } while (!m_stopped.wait_for(lock, interval, [this] { return m_stopping; }));
    m_err << eraseLine << std::flush;
}

} // namespace dustwick::cli
