#include "mergeappend.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>

TEST(Mergeappend, BlockBuffersHoldOneHundredHoursOrFailWithoutOverflow)
{
    MergeFile output;
    output.NUMRECS = 7;
    output.NUMSRC = 3;
    const BlockBuffers buffers = allocateBlockBuffers(output);
    EXPECT_EQ(buffers.MVAL.size(), 7U * 3U * 100U);
    EXPECT_EQ(buffers.TIMEVEC.size(), 100U);

    // A size whose byte count wraps around in 64 bits must fail, not allocate a small buffer.
    output.NUMRECS = std::size_t(1) << 31;
    output.NUMSRC = std::size_t(1) << 31;
    EXPECT_THROW(allocateBlockBuffers(output), std::bad_alloc);
}
