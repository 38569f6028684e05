#pragma once

// The one header through which the engine and game reach coroutines: the browser build's standard
// library still has them as <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

#if __has_include(<coroutine>)
namespace coro = std;
#else
namespace coro = std::experimental;
#endif

class RoutineScheduler;

// Names a running routine; stays safe to use after the routine ended (it then names nothing).
struct RoutineHandle {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    explicit operator bool() const { return slot != UINT32_MAX; }
    bool operator==(const RoutineHandle&) const = default;
};

// A timed routine: a coroutine started on a component with Component::StartCoroutine.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint32_t slot = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        // Frames come from a recycling pool, so starting routines in a running game allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }

    // co_await SomeRoutine(): runs it on the same component and continues once it has finished.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

struct Routine::ChildAwaiter {
    Routine awaited;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
    return ChildAwaiter{std::move(*this)};
}

namespace detail {
struct SuspendAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes once this many scaled seconds have passed (never while the time scale is 0).
struct WaitForSeconds : detail::SuspendAwaiter {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle routine) const;
};

// Resumes once this many real seconds have passed, whatever the time scale.
struct WaitForSecondsRealtime : detail::SuspendAwaiter {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle routine) const;
};

// Resumes in the routine stage of the next frame.
struct NextFrame : detail::SuspendAwaiter {
    void await_suspend(Routine::Handle routine) const;
};

// Resumes in the first later frame whose routine stage finds the condition true.
struct WaitUntil : detail::SuspendAwaiter {
    explicit WaitUntil(std::function<bool()> condition) : predicate(std::move(condition)) {}
    std::function<bool()> predicate;
    void await_suspend(Routine::Handle routine);
};

// co_await WaitForRoutine{handle}: continues once a routine started earlier has ended.
struct WaitForRoutine {
    RoutineHandle other;
    bool await_ready() const noexcept;
    bool await_suspend(Routine::Handle routine) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
