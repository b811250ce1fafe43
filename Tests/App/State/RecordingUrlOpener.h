// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/UrlOpener.h"

#include <QUrl>
#include <vector>

namespace dustwick::test {

// Keeps the addresses it is asked to open, in order, and opens none.
class RecordingUrlOpener : public UrlOpener {
public:
    explicit RecordingUrlOpener(std::vector<QUrl>& opened) : m_opened(opened) {}
    void open(const QUrl& url) override { m_opened.push_back(url); }

private:
    std::vector<QUrl>& m_opened;
};

} // namespace dustwick::test
