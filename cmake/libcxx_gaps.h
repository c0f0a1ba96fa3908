// The range algorithms that the C++ library of the browser build (libc++ 14) lacks, given to
// every source of that build by the toolchain (-include); other builds never see this file.
#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000

namespace std::ranges {
namespace sorvane_gaps {

// all_of, any_of and none_of over a range or an iterator pair, with an optional projection.
template <bool kWantedHit, bool kResultOnHit>
struct FindsFirst {
  template <class I, class S, class Pred, class Proj = std::identity>
  constexpr bool operator()(I first, S last, Pred pred, Proj proj = {}) const {
    for (; first != last; ++first) {
      if (static_cast<bool>(std::invoke(pred, std::invoke(proj, *first))) == kWantedHit) {
        return kResultOnHit;
      }
    }
    return !kResultOnHit;
  }
  template <class R, class Pred, class Proj = std::identity>
  constexpr bool operator()(R&& range, Pred pred, Proj proj = {}) const {
    return (*this)(std::begin(range), std::end(range), std::move(pred), std::move(proj));
  }
};

}  // namespace sorvane_gaps

inline constexpr sorvane_gaps::FindsFirst<false, false> all_of{};
inline constexpr sorvane_gaps::FindsFirst<true, true> any_of{};
inline constexpr sorvane_gaps::FindsFirst<true, false> none_of{};

}  // namespace std::ranges

#endif
