// Included first in every web build file: the C++20 library pieces emscripten's libc++ 13 lacks and the
// program uses. The desktop's standard library has them and never sees this file.
#pragma once

#ifdef __cplusplus
#include <version>
#endif
#if defined(__cplusplus) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <algorithm>
#include <bit>
#include <compare>
#include <iterator>
#include <type_traits>
#include <utility>

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

struct compare_three_way {
    template <class T, class U>
    constexpr auto operator()(T&& t, U&& u) const {
        return std::forward<T>(t) <=> std::forward<U>(u);
    }
    using is_transparent = void;
};

namespace ranges {
// find over a whole range, as the program calls it.
struct FindOverRange {
    template <class Range, class T>
    constexpr auto operator()(Range&& r, const T& value) const {
        return std::find(std::begin(r), std::end(r), value);
    }
};
inline constexpr FindOverRange find{};
// any_of over a whole range, as the program calls it.
struct AnyOfOverRange {
    template <class Range, class Predicate>
    constexpr bool operator()(Range&& r, Predicate pred) const {
        return std::any_of(std::begin(r), std::end(r), pred);
    }
};
inline constexpr AnyOfOverRange any_of{};
}  // namespace ranges

}  // namespace std
#endif
