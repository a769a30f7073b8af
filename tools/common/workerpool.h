#pragma once
// A fixed set of threads that run the parts of one job side by side: the caller's thread
// takes part 0, each further thread one more part. Made for jobs repeated many times (one
// per hour of a result file), so the threads wait between jobs instead of starting anew.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
public:
    // parts of at least 1; one part runs every job on the caller's thread alone.
    explicit WorkerPool(std::size_t parts);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t parts() const { return threads.size() + 1; }
    // Calls work(part) for every part side by side and returns once all have returned. The
    // first exception a part throws is thrown here, after every part has ended.
    void run(const std::function<void(std::size_t)>& work);

private:
    void serve(std::size_t part);
    void finish(std::exception_ptr failure);

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable started;
    std::condition_variable finished;
    const std::function<void(std::size_t)>* job = nullptr;
    std::uint64_t generation = 0;
    std::size_t running = 0;
    std::exception_ptr firstFailure;
    bool stopping = false;
};

// The threads a console program uses: the number in the environment variable when it is a
// whole number from 1, else the processor's cores.
std::size_t threadsFromEnvironment(const char* variable);
