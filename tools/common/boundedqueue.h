#pragma once
// A queue between two threads of a pipeline that holds at most a few items: the producer
// waits while it is full, so a fast stage never runs far ahead of a slow one in memory.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

template <typename T>
class BoundedQueue {
public:
    explicit BoundedQueue(std::size_t capacity) : capacity(capacity < 1 ? 1 : capacity) {}

    // Waits for room; an item pushed after close() is dropped.
    void push(T item)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return closed || items.size() < capacity; });
        if (closed) {
            return;
        }
        items.push_back(std::move(item));
        lock.unlock();
        changed.notify_all();
    }

    // The oldest item, waiting for one; nothing once the queue is closed and empty.
    std::optional<T> pop()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return closed || !items.empty(); });
        if (items.empty()) {
            return std::nullopt;
        }
        T item = std::move(items.front());
        items.pop_front();
        lock.unlock();
        changed.notify_all();
        return item;
    }

    // No more items: pop() hands out the ones queued, then nothing.
    void close()
    {
        {
            const std::lock_guard lock(mutex);
            closed = true;
        }
        changed.notify_all();
    }

private:
    const std::size_t capacity;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<T> items;
    bool closed = false;
};
