/*
 * Keeps threads waiting on a condition variable and hands them one job at a time. run publishes
 * the job under the mutex and raises the generation; serve sees the new number, runs its part and
 * reports to finish, which counts down and wakes run. The job's state is shared by all parts, so a
 * second run must not start before the first has returned.
 */
#include "workerpool.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

WorkerPool::WorkerPool(std::size_t parts)
{
    for (std::size_t part = 1; part < parts; ++part) {
        threads.emplace_back([this, part] { serve(part); });
    }
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    started.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

void WorkerPool::run(const std::function<void(std::size_t)>& work)
{
    {
        const std::lock_guard lock(mutex);
        job = &work;
        // Counts the caller's part too, which also reports through finish.
        running = threads.size() + 1;
        firstFailure = nullptr;
        ++generation;
    }
    started.notify_all();
    std::exception_ptr failure;
    try {
        work(0);
    } catch (...) {
        failure = std::current_exception();
    }
    finish(failure);
    std::unique_lock lock(mutex);
    // Waits even when part 0 threw: the workers still use the caller's function through the job
    // pointer.
    finished.wait(lock, [this] { return running == 0; });
    job = nullptr;
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
}

void WorkerPool::serve(std::size_t part)
{
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(std::size_t)>* work = nullptr;
        {
            std::unique_lock lock(mutex);
            // Comparing generations keeps a worker from running a job twice and lets one that
            // comes late to the wait still find it.
            started.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping) {
                return;
            }
            seen = generation;
            work = job;
        }
        std::exception_ptr failure;
        try {
            (*work)(part);
        } catch (...) {
            failure = std::current_exception();
        }
        finish(failure);
    }
}

void WorkerPool::finish(std::exception_ptr failure)
{
    bool isLast = false;
    {
        const std::lock_guard lock(mutex);
        if (failure && !firstFailure) {
            firstFailure = failure;
        }
        isLast = --running == 0;
    }
    if (isLast) {
        finished.notify_all();
    }
}

std::size_t threadsFromEnvironment(const char* variable)
{
    const char* text = std::getenv(variable);
    std::size_t threads = 0;
    if (text != nullptr) {
        const char* end = text + std::strlen(text);
        const auto [last, error] = std::from_chars(text, end, threads);
        // The whole text must be a number: "8x" counts as unset, like "0".
        if (error != std::errc() || last != end) {
            threads = 0;
        }
    }
    if (threads == 0) {
        threads = std::thread::hardware_concurrency();
    }
    return threads == 0 ? 1 : threads;
}
