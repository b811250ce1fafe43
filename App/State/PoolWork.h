// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/WorkPools.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace dustwick {

// Awaits one piece of work on a pool of `WorkPools`: a coroutine on the UI
// thread writes `co_await PoolWork<R>(pools, priority, this, work)` and
// resumes there with the work's value. When `context` is destroyed before
// the work ends, the coroutine is never resumed, so code after the
// `co_await` may rely on `context` being alive.
template <class Result>
class PoolWork {
public:
    PoolWork(WorkPools& pools, WorkPools::Priority priority, QObject* context,
             std::function<Result()> work)
        : m_pools(pools), m_priority(priority), m_context(context), m_work(std::move(work)) {}

    bool await_ready() const noexcept { return false; }

    bool await_suspend(std::coroutine_handle<> awaiting) {
        std::shared_ptr<Handover> handover = m_handover;
        handover->awaiting = awaiting;
        m_pools.start(
            m_priority, [handover, work = std::move(m_work)] { handover->result.emplace(work()); },
            m_context,
            [handover] {
                handover->finished = true;
                if (handover->suspended)
                    handover->awaiting.resume();
            });
        // A pool that ran the work on this thread has finished already: the
        // coroutine goes on without suspending.
        if (handover->finished)
            return false;
        handover->suspended = true;
        return true;
    }

    Result await_resume() { return std::move(*m_handover->result); }

private:
    // Shared with the work and its continuation, which may outlive the
    // awaiter. `result` is written on the pool's thread before the
    // continuation is posted; the flags are read and written on the UI
    // thread only.
    struct Handover {
        std::optional<Result> result;
        std::coroutine_handle<> awaiting;
        bool suspended = false;
        bool finished = false;
    };

    WorkPools& m_pools;
    WorkPools::Priority m_priority;
    QObject* m_context;
    std::function<Result()> m_work;
    std::shared_ptr<Handover> m_handover = std::make_shared<Handover>();
};

// `work` on the pool of `priority`, resuming on the UI thread while
// `context` lives. Name the awaitable before awaiting it: g++ 12 mishandles
// temporaries that live across a co_await in the same full-expression (it
// destroys a lambda's captures twice).
template <class Work>
auto onPool(WorkPools& pools, WorkPools::Priority priority, QObject* context, Work work) {
    using Result = std::invoke_result_t<Work&>;
    return PoolWork<Result>(pools, priority, context, std::move(work));
}

} // namespace dustwick
