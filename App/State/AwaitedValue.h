// SPDX-License-Identifier: MIT
#pragma once

#include <coroutine>
#include <optional>
#include <utility>
#include <vector>

namespace dustwick {

// A value that arrives once and that any number of coroutines on the UI
// thread await: one that awaits before the value is set waits, and is
// resumed (in the order they came) inside `set`; one that awaits after goes
// on at once. So a piece of work started once is shared by everyone who
// needs its answer, however early they ask. UI thread only.
//
// The awaiting coroutine must keep the object alive until it resumes (hold
// it through a shared pointer in the coroutine's frame). A value that is
// never set leaves its waiters suspended, as a pool's work that never ends
// does.
template <class T>
class AwaitedValue {
public:
    class Awaiter {
    public:
        explicit Awaiter(AwaitedValue& awaited) : m_awaited(awaited) {}
        bool await_ready() const noexcept { return m_awaited.m_value.has_value(); }
        void await_suspend(std::coroutine_handle<> awaiting) {
            m_awaited.m_waiting.push_back(awaiting);
        }
        const T& await_resume() const { return *m_awaited.m_value; }

    private:
        AwaitedValue& m_awaited;
    };

    bool isSet() const { return m_value.has_value(); }

    // Stores `value` and resumes every waiting coroutine. Only the first call
    // counts.
    void set(T value) {
        if (m_value)
            return;
        m_value.emplace(std::move(value));
        // A resumed coroutine may await this value again (and goes on at
        // once): the list is taken first.
        std::vector<std::coroutine_handle<>> waiting = std::exchange(m_waiting, {});
        for (std::coroutine_handle<> coroutine : waiting)
            coroutine.resume();
    }

    // `co_await awaited.value()`: the value, once set.
    Awaiter value() { return Awaiter(*this); }

private:
    std::optional<T> m_value;
    std::vector<std::coroutine_handle<>> m_waiting;
};

} // namespace dustwick
