// What a test holds the numbers to, recorded with its result (gtest's --gtest_output=json carries the
// properties), so that scripts/validation-report writes docs/validation.md from the tests' own runs rather
// than from figures typed by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace brindle::testing {

// The independent reference of the running test, and the tolerance it allows.
inline void RecordValidation(const std::string& reference, const std::string& tolerance) {
    ::testing::Test::RecordProperty("reference", reference);
    ::testing::Test::RecordProperty("tolerance", tolerance);
}

// One more value or case of the running test held to its reference; the count is its "cases" property.
inline void CountValidationCase() {
    static const ::testing::TestInfo* counted = nullptr;
    static long long cases = 0;
    const ::testing::TestInfo* running = ::testing::UnitTest::GetInstance()->current_test_info();
    if (running != counted) {
        counted = running;
        cases = 0;
    }
    ::testing::Test::RecordProperty("cases", std::to_string(++cases));
}

}  // namespace brindle::testing
