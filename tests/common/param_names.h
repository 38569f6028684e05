#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace engine::testing {

// A parameterised case names itself: its `name` (letters, digits and underscores, which gtest insists
// on) names the test for ctest -R and --gtest_filter, where the bytes of the struct would differ from
// build to build.
template <class Case>
concept NamedCase = requires(const Case& c) {
    std::string_view(c.name);
};

// The name generator of INSTANTIATE_TEST_SUITE_P for such cases.
inline constexpr auto kCaseName = []<NamedCase Case>(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.name);
};

// For suites over plain numbers: "Level1", "Level2"... after the given prefix.
inline auto NumberedName(std::string prefix) {
    return [prefix = std::move(prefix)](const ::testing::TestParamInfo<int>& info) {
        return prefix + std::to_string(info.param);
    };
}

// Failure messages show the case by its name too. gtest finds this only beside the case struct, so a
// test file brings it into the struct's namespace with `using engine::testing::PrintTo;`.
template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace engine::testing
