#pragma once
// Reads the hours a pass over a result file asks for on a thread of its own, a few hours
// ahead of the pass, so that reading the file and working on its values overlap. Nothing
// else may use the file while the prefetch lives.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

template <typename T>
class HourPrefetch {
public:
    // Reads one hour into the values; returns 0 when it did, else the status of the failure.
    using Reader = std::function<int(std::int64_t position, std::span<T> values)>;

    // Reads the positions in their order, `values` each, at most `depth` hours ahead; the
    // reader is called on the prefetch thread only.
    HourPrefetch(Reader read, std::vector<std::int64_t> hours, std::size_t values,
                 std::size_t depth = 4)
        : reader(std::move(read)), positions(std::move(hours)),
          slots(std::max<std::size_t>(depth, 1))
    {
        for (Slot& slot : slots) {
            slot.values.assign(values, T{});
        }
        thread = std::thread([this] { readAhead(); });
    }

    ~HourPrefetch()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    HourPrefetch(const HourPrefetch&) = delete;
    HourPrefetch& operator=(const HourPrefetch&) = delete;

    // The next position's hour: swapped into `values` (of the same size) when it was read,
    // which gives 0; else the reader's status, with `values` as they were. What the reader
    // threw for the hour is thrown here.
    int next(std::vector<T>& values)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return produced > consumed; });
        Slot& slot = slots[consumed % slots.size()];
        if (slot.failure) {
            std::rethrow_exception(slot.failure);
        }
        const int status = slot.status;
        if (status == 0) {
            values.swap(slot.values);
        }
        ++consumed;
        lock.unlock();
        changed.notify_all();
        return status;
    }

private:
    struct Slot {
        std::vector<T> values;
        int status = 0;
        std::exception_ptr failure;
    };

    void readAhead()
    {
        for (std::size_t hour = 0; hour < positions.size(); ++hour) {
            Slot* slot = nullptr;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stopping || hour - consumed < slots.size(); });
                if (stopping) {
                    return;
                }
                slot = &slots[hour % slots.size()];
            }
            // The slot is this thread's until the hour is counted as produced.
            int status = 0;
            std::exception_ptr failure;
            try {
                status = reader(positions[hour], slot->values);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex);
                slot->status = status;
                slot->failure = failure;
                ++produced;
            }
            changed.notify_all();
            if (failure) {
                return;
            }
        }
    }

    Reader reader;
    std::vector<std::int64_t> positions;
    std::vector<Slot> slots;
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t produced = 0; // hours read so far, each in slot (hour % depth)
    std::size_t consumed = 0;
    bool stopping = false;
    std::thread thread;
};
