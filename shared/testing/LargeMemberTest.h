#pragma once
// What the memory tests of the package readers share: the heap bytes of what a reader holds
// afterwards, and a test over kLargeMembers with each row's small package written to a folder.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/testing/AllocationCounter.h"
#include "shared/testing/LargeMembers.h"
#include "shared/testing/TempFolder.h"

namespace orvalis::testing {

template <class T> size_t HeapBytes(const std::vector<T>& v) { return v.capacity() * sizeof(T); }

// A short text lives inside the string itself and takes no heap block.
inline size_t HeapBytes(const std::string& text) {
    constexpr size_t kShortStringBytes = 15;
    return text.capacity() > kShortStringBytes ? text.capacity() + 1 : 0;
}

// Skipped where the allocations are not counted (the sanitizer build); path() holds the row's
// package, itself small, so what a reader allocates comes from inflating it.
class LargeMemberTest : public ::testing::TestWithParam<LargeMember> {
  protected:
    void SetUp() override {
        if (!AllocationCountingAvailable()) GTEST_SKIP() << "the sanitizer's allocator is not counted";
        ASSERT_TRUE(WriteLargeMemberPackage(path(), GetParam()));
        EXPECT_LT(std::filesystem::file_size(path()), 1024 * 1024u) << "the package itself is small";
    }
    const TempFolder& folder() const { return folder_; }
    std::filesystem::path path() const { return folder_ / "small.lnd"; }

  private:
    TempFolder folder_;
};

struct ByLargeMemberName {
    std::string operator()(const ::testing::TestParamInfo<LargeMember>& info) const { return info.param.name; }
};

} // namespace orvalis::testing
