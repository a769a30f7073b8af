#include "boundedqueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Items pass a queue far smaller than their count in their order, and a closed queue hands
// out what it still holds before it ends.
TEST(BoundedQueue, KeepsOrderAndDrainsAfterClose)
{
    BoundedQueue<int> queue(2);
    std::thread producer([&] {
        for (int n = 0; n < 10000; ++n) {
            queue.push(n);
        }
        queue.close();
    });
    std::vector<int> received;
    while (const std::optional<int> item = queue.pop()) {
        received.push_back(*item);
    }
    producer.join();
    ASSERT_EQ(received.size(), 10000U);
    for (int n = 0; n < 10000; ++n) {
        ASSERT_EQ(received[n], n);
    }
    queue.push(1);
    EXPECT_FALSE(queue.pop());
}
