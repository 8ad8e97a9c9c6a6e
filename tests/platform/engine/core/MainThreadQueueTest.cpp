/*
 * Checks that tasks posted to the queue wait for drain, run in posting order and are counted in
 * its result.
 */
#include "platform/engine/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using pool::engine::MainThreadQueue;

TEST(MainThreadQueueTest, TasksFromOtherThreadsRunOnDrainInPostingOrder) {
    MainThreadQueue queue;
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) queue.post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.drain(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
}

TEST(MainThreadQueueTest, TaskPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue queue;
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        // Posts itself again while running. A drain that went on until the queue was empty would
        // never return.
        queue.post(again);
    };
    queue.post(again);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.pending(), 1u);
}
