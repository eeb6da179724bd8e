// Recognition-data files: what is written reads back the same, every damage is refused with its reason,
// and the tracker loads the good files beside a damaged one.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "platform/print_tracker/print_tracker.h"
#include "platform/print_tracker/recognition_data_builder.h"
#include "platform/print_tracker/synthetic_views.h"
#include "support/temp_folder.h"

namespace kivo::vision {
namespace {

// Built on the first call and then handed out by const reference, so the tests below share one
// print. A test that needs damage changes the bytes of its own fresh encoding, never this object.
const RecognitionData& Sample() {
    static const RecognitionData data =
        *BuildRecognitionData(testing::SyntheticPrint(1), "Kartu_Zephra_1", 0.063f);
    return data;
}

TEST(RecognitionData, WrittenDataReadsBackTheSame) {
    const std::vector<std::uint8_t> bytes = EncodeRecognitionData(Sample());
    Result<RecognitionData> read = DecodeRecognitionData(bytes);
    ASSERT_TRUE(read) << read.message();
    EXPECT_EQ(read->name, "Kartu_Zephra_1");
    // Exact equality is right for this float: the file holds its bits, not a rounded text.
    EXPECT_EQ(read->widthMetres, 0.063f);
    EXPECT_EQ(cv::norm(read->reference, Sample().reference, cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(read->descriptors, Sample().descriptors, cv::NORM_INF), 0);
    // Fatal on a mismatch, so that index 7 below is not read from a shorter list.
    ASSERT_EQ(read->keypoints.size(), Sample().keypoints.size());
    EXPECT_EQ(read->keypoints[7].pt, Sample().keypoints[7].pt);
    EXPECT_EQ(read->trackPoints, Sample().trackPoints);
    // Encoding again covers what the lines above leave out, such as the keypoints other than
    // number 7.
    EXPECT_EQ(EncodeRecognitionData(*read), bytes);
}

// One way to spoil a good file: `apply` changes the encoded bytes in place, and `reason` is a part
// of the message that the refusal must contain.
struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    const char* reason;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Damage; without it a failing case would be listed by its raw bytes.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.what;
}

// Byte offsets of the header: magic 0, version 8, flags 10, size 12, name length 16, name 17.
constexpr std::size_t kNameAt = 17, kNameLength = 14, kWidthAt = kNameAt + kNameLength;
// The caller names T because it sets how many bytes are overwritten: Put<std::uint16_t> at 8
// changes bytes 8 and 9 only. memcpy allows offsets that are not aligned, such as the width at 17
// + 14 = 31. Nothing checks the end, so at + sizeof v must lie within b.
template <typename T>
void Put(std::vector<std::uint8_t>& b, std::size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

class DamagedRecognitionData : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRecognitionData, IsRefusedWithItsReason) {
    std::vector<std::uint8_t> bytes = EncodeRecognitionData(Sample());
    GetParam().apply(bytes);
    Result<RecognitionData> read = DecodeRecognitionData(bytes);
    ASSERT_FALSE(read);
    EXPECT_NE(read.message().find(GetParam().reason), std::string::npos) << read.message();
}

// No case renews the checksum, so each one but the last also expects its own reason to be reported
// ahead of a checksum mismatch.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedRecognitionData,
    ::testing::Values(
        Damage{"empty", [](auto& b) { b.clear(); }, "file ends inside the magic"},
        Damage{"a PNG file", [](auto& b) { std::memcpy(b.data(), "\x89PNG\r\n\x1a\n", 8); }, "wrong magic"},
        Damage{"a later version", [](auto& b) { Put<std::uint16_t>(b, 8, 2); }, "unsupported version 2"},
        Damage{"unknown flags", [](auto& b) { Put<std::uint16_t>(b, 10, 1); }, "unknown flags 1"},
        Damage{"cut short", [](auto& b) { b.resize(b.size() / 2); }, "cut short or padded"},
        Damage{"padded", [](auto& b) { b.push_back(0); }, "cut short or padded"},
        Damage{"empty name", [](auto& b) { b[16] = 0; }, "name length 0"},
        Damage{"a slash in the name", [](auto& b) { b[kNameAt + 2] = '/'; }, "name holds a character"},
        Damage{"width not a number", [](auto& b) { Put<float>(b, kWidthAt, std::nanf("")); },
               "printed width"},
        Damage{"width of 5 m", [](auto& b) { Put<float>(b, kWidthAt, 5.f); }, "printed width 5.0"},
        Damage{"reference 4 pixels wide", [](auto& b) { Put<std::uint16_t>(b, kWidthAt + 4, 4); },
               "reference width 4"},
        Damage{"a billion keypoints", [](auto& b) { Put<std::uint32_t>(b, kWidthAt + 8, 1000000000u); },
               "keypoint count 1000000000"},
        Damage{"counts that do not fit the size", [](auto& b) { Put<std::uint32_t>(b, kWidthAt + 8, 100u); },
               "the counts need"},
        Damage{"a keypoint outside the picture",
               [](auto& b) {
                   // The picture starts at 31 + 16 = 47 with one byte per pixel, and keypoint 0
                   // follows it, beginning with the float overwritten here.
                   const std::size_t at = kWidthAt + 16 + std::size_t(Sample().reference.total());
                   Put<float>(b, at, 9999.f);
               },
               "keypoint 0 lies outside"},
        Damage{"one flipped descriptor bit", [](auto& b) { b[b.size() - 200] ^= 4; }, "checksum mismatch"}));

TEST(RecognitionData, TrackerLoadsTheGoodFilesBesideADamagedOne) {
    kivo::TempFolder folder;
    const std::string good = folder.path() + "/Kartu_Zephra_1.kvrd",
                      bad = folder.path() + "/Kartu_Vesper_1.kvrd";
    ASSERT_TRUE(WriteRecognitionDataFile(Sample(), good));
    std::vector<std::uint8_t> bytes = EncodeRecognitionData(Sample());
    // 100 bytes keep the whole 47-byte header and end inside the picture.
    bytes.resize(100);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the tracker opens it.
    std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 100);

    PrintTracker tracker({.stepMode = true});
    ASSERT_TRUE(tracker.AddTrackerData(bad, false));
    Status s = tracker.LoadTrackerData();
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find(bad + ": file size"), std::string::npos) << s.message();
    // The damaged file was accepted when added and refused only at the load; this second load must
    // succeed, so that earlier failure may not be reported again.
    ASSERT_TRUE(tracker.AddTrackerData(good, false));
    EXPECT_TRUE(tracker.LoadTrackerData());
    EXPECT_EQ(tracker.loadedCount(), 1);
    EXPECT_FALSE(tracker.AddTrackerData(folder.path() + "/missing.kvrd", false));
    EXPECT_FALSE(tracker.AddTrackerData(good, true));
}

// A copy of one print's data under another print's file name was loaded as the first print, and the genuine
// file then refused as loaded already: the copy is what is refused, naming it and both names.
TEST(RecognitionData, TrackerRefusesAFileHoldingAnotherPrintsData) {
    kivo::TempFolder folder;
    const std::string genuine = folder / "Kartu_Zephra_1.kvrd", copy = folder / "Kartu_Vesper_1.kvrd";
    ASSERT_TRUE(WriteRecognitionDataFile(Sample(), genuine));
    ASSERT_TRUE(WriteRecognitionDataFile(Sample(), copy));

    PrintTracker tracker({.stepMode = true});
    // The copy goes first on purpose: a tracker going by the name inside the data would take it
    // and then refuse the genuine file.
    ASSERT_TRUE(tracker.AddTrackerData(copy, false));
    ASSERT_TRUE(tracker.AddTrackerData(genuine, false));
    Status s = tracker.LoadTrackerData();
    EXPECT_EQ(s.message(), copy +
                               ": holds the recognition data of 'Kartu_Zephra_1', not of 'Kartu_Vesper_1' as "
                               "its file name says");
    EXPECT_EQ(tracker.loadedCount(), 1);
    // Reading a file directly does not compare its name with the data; that check belongs to the
    // tracker's load.
    EXPECT_TRUE(ReadRecognitionDataFile(copy)) << "the data itself is sound";
}

}  // namespace
}  // namespace kivo::vision
