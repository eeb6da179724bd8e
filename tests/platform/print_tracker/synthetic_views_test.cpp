// The synthetic views are the same pictures whichever compiler builds the tests: the desktop (GCC) and
// the web build (clang) evaluate a call's arguments in opposite orders, and a picture drawn from several
// random draws in one call came out different, so the tracker's tests saw other frames in the browser.
#include "platform/print_tracker/synthetic_views.h"

#include <gtest/gtest.h>

namespace kivo::vision::testing {
namespace {

TEST(SyntheticViews, DrawTheSamePicturesOnEveryCompiler) {
    // Sums of the pictures as the desktop build has always drawn them.
    const struct {
        const char* what;
        cv::Mat picture;
        cv::Scalar sum;
    } cases[] = {
        {"table", ClutteredTable(9, {1600, 480}), cv::Scalar(83753429, 74941454, 82284150)},
        {"print", SyntheticPrint(3), cv::Scalar(57828891, 57135957, 76577009)},
    };
    for (const auto& c : cases) {
        const cv::Scalar sum = cv::sum(c.picture);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(sum[k], c.sum[k]) << c.what << " channel " << k;
    }
}

}  // namespace
}  // namespace kivo::vision::testing
