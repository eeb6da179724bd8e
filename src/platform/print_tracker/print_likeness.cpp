// Telling look-alike prints apart by their whole picture.
#include "platform/print_tracker/print_likeness.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace kivo::vision {

namespace {

cv::Size ThumbnailSize(cv::Size reference) {
    const double s = double(PrintLikeness::kThumbnailLongSide) / std::max(reference.width, reference.height);
    return {std::max(1, int(std::lround(reference.width * s))),
            std::max(1, int(std::lround(reference.height * s)))};
}

// A picture over the pixels `use` marks, less its mean there, with its standard deviation there.
struct Centred {
    cv::Mat pixels;
    double deviation = 0;
};
Centred CentredOver(const cv::Mat& picture, const cv::Mat& use) {
    cv::Scalar mean, deviation;
    cv::meanStdDev(picture, mean, deviation, use);
    return {picture - mean[0], deviation[0]};
}

// The normalised cross-correlation of two pictures over the pixels `use` marks: light, exposure and
// contrast do not count.
double Correlation(const Centred& a, const cv::Mat& b, const cv::Mat& use) {
    const Centred c = CentredOver(b, use);
    if (a.deviation < 1e-6 || c.deviation < 1e-6) return 0;
    return cv::mean(a.pixels.mul(c.pixels), use)[0] / (a.deviation * c.deviation);
}

// The picture less its smooth part: the light across a print (a glare's halo, a shadow, vignetting) does
// not count, the print's own detail does.
cv::Mat Detail(const cv::Mat& thumbnail) {
    cv::Mat f, smooth;
    thumbnail.convertTo(f, CV_32F);
    // Three thumbnail pixels: a tenth of the print. A glare's halo counted as detail lost prints under
    // glare; at 2 pixels, look-alikes passed.
    cv::GaussianBlur(f, smooth, cv::Size(), 3, 3, cv::BORDER_REPLICATE);
    return f - smooth;
}

}  // namespace

void PrintLikeness::Add(const Target& target) {
    cv::Mat shrunk;
    cv::resize(target.data.reference, shrunk, ThumbnailSize(target.data.reference.size()), 0, 0,
               cv::INTER_AREA);
    thumbnails_.push_back({shrunk.size(), Detail(shrunk)});
}

Likeness PrintLikeness::Compare(const cv::Mat& gray, const cv::Matx33d& homography, const Target& target,
                                int slot) {
    const cv::Size size = ThumbnailSize(target.data.reference.size());
    const cv::Mat& reference = target.data.reference;
    // Warped at up to four times the thumbnail's size, as near the print's size in the frame as that
    // allows, then shrunk by averaging, so that a near print's detail does not alias.
    const double seen = LocalScale(homography, target) * std::max(reference.cols, reference.rows);
    const int k = std::clamp(int(seen / kThumbnailLongSide), 1, 4);
    const cv::Size warpedSize(size.width * k, size.height * k);
    // Warped pixels to reference pixels (pixel centres at whole numbers in both), then into the frame.
    const double sx = double(reference.cols) / warpedSize.width,
                 sy = double(reference.rows) / warpedSize.height;
    const cv::Matx33d toReference(sx, 0, (sx - 1) / 2, 0, sy, (sy - 1) / 2, 0, 0, 1);
    cv::warpPerspective(gray, warped_, cv::Mat(homography * toReference), warpedSize,
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
    cv::resize(warped_, shrunk_, size, 0, 0, cv::INTER_AREA);
    shrunk_ = Detail(shrunk_);
    // A thumbnail pixel a quarter glare or more says nothing about the print under it.
    cv::resize(warped_ >= 250, saturated_, size, 0, 0, cv::INTER_AREA);
    const cv::Mat use = saturated_ < 64;
    const Centred shown = CentredOver(shrunk_, use);

    Likeness out;
    out.mostAlike = slot;
    double best = -2;
    for (std::size_t t = 0; t < thumbnails_.size(); ++t) {
        if (thumbnails_[t].size != size) continue;
        const double score = Correlation(shown, thumbnails_[t].pixels, use);
        if (int(t) == slot)
            out.own = score;
        else
            out.rival = std::max(out.rival, score);
        if (score > best) {
            best = score;
            out.mostAlike = int(t);
        }
    }
    return out;
}

}  // namespace kivo::vision
