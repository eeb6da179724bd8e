// Writer and reader of recognition-data files. The reader checks the magic, version, every count and the
// file's total size against the limits before it allocates, then every value as it reads it, and the
// checksum last; the first fault is reported with its byte offset.
#include "platform/print_tracker/recognition_data.h"

#include <libdeflate.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/desktop/desktop_file_system.h"

namespace kivo::vision {

namespace {

// Put and Get copy values as they lie in memory, so on a big-endian machine every number would be
// written and read with its bytes reversed.
static_assert(std::endian::native == std::endian::little, "the file format is little-endian");

// Eight separate characters with no terminating zero, so sizeof gives exactly the bytes stored in
// the file.
constexpr char kMagic[8] = {'K', 'I', 'V', 'O', 'R', 'E', 'C', '\n'};
// Bytes of the fixed header: magic, version, flags, file size, name length (the name follows).
constexpr std::size_t kFixedHeader = 8 + 2 + 2 + 4 + 1;
// After the name: width, reference width and height, keypoint and track point counts.
constexpr std::size_t kSizesBlock = 4 + 2 + 2 + 4 + 4;
// Five floats (20 bytes), the octave byte and three bytes of zero padding. The writer, the reader
// and both size sums depend on this figure, so a changed field must change it too.
constexpr std::size_t kKeypointBytes = 24;
// One row of the descriptor matrix, stored directly after its keypoint.
constexpr std::size_t kDescriptorBytes = 32;
constexpr std::size_t kTrackPointBytes = 8;
constexpr std::size_t kChecksumBytes = 4;

class ByteWriter {
  public:
    // Copies the raw bytes, so it suits plain numbers only. Callers name the type explicitly
    // because it sets the width in the file: Put<std::uint16_t>(0) writes two bytes, while a bare
    // 0 would write an int.
    template <typename T>
    void Put(T value) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void PutBytes(const std::uint8_t* p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); }
    std::vector<std::uint8_t> bytes;
};

// Reads values in order; after the first fault every later read fails and the fault is kept.
class ByteReader {
  public:
    // The bytes are only viewed, so they must outlive the reader and the pointers Take returns.
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    template <typename T>
    bool Get(T& value, const char* what) {
        if (!error_.empty()) return false;
        // Compares with what is left instead of adding to the offset, which could overflow. The
        // subtraction cannot wrap, because the offset moves only after this check and so never
        // passes the end.
        if (bytes_.size() - offset_ < sizeof(T)) return Fail(std::string("file ends inside ") + what);
        // The fields follow each other without alignment, so the value is copied out and not read
        // through a cast pointer.
        std::memcpy(&value, bytes_.data() + offset_, sizeof(T));
        offset_ += sizeof(T);
        return true;
    }
    // Returns a pointer into the input, not a copy, and null after any earlier fault. One null
    // check therefore also covers the Get calls before it.
    const std::uint8_t* Take(std::size_t n, const char* what) {
        if (!error_.empty()) return nullptr;
        if (bytes_.size() - offset_ < n) {
            Fail(std::string("file ends inside ") + what);
            return nullptr;
        }
        const std::uint8_t* p = bytes_.data() + offset_;
        offset_ += n;
        return p;
    }
    // Records a fault at the offset of the value just read.
    bool Fail(const std::string& reason, std::size_t valueSize = 0) {
        // The first fault wins, since later ones may only follow from it. The size steps back to
        // the value's start: after the version is read the offset is 10, and with size 2 the
        // message says byte 8.
        if (error_.empty()) error_ = reason + " (at byte " + std::to_string(offset_ - valueSize) + ")";
        return false;
    }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t offset() const { return offset_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
    std::string error_;
};

// Spelled out instead of using isalnum, whose answer depends on the locale. The tracker builds the
// path of the colour picture from the name, so dots and slashes must stay out.
bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Both bounds are included; infinities and NaN are refused.
bool InRange(float v, float lo, float hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

std::uint32_t Checksum(const std::uint8_t* p, std::size_t n) {
    return libdeflate_crc32(0, p, n);
}

}  // namespace

bool IsValidTrackableName(const std::string& name) {
    if (name.empty() || name.size() > RecognitionDataLimits::kMaxNameLength) return false;
    for (char c : name)
        if (!IsNameCharacter(c)) return false;
    return true;
}

// Checks nothing itself. The caller supplies a name of at most 255 bytes, an 8-bit single-channel
// reference, sides that fit 16 bits and one 32-byte descriptor row per keypoint; data outside the
// limits makes a file that the reader refuses.
std::vector<std::uint8_t> EncodeRecognitionData(const RecognitionData& data) {
    ByteWriter w;
    w.PutBytes(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof(kMagic));
    w.Put<std::uint16_t>(kRecognitionDataVersion);
    w.Put<std::uint16_t>(0);
    // Must equal the bytes written below, as the reader compares it with the real size. A 4-letter
    // name, a 320 by 200 reference, 100 keypoints and 50 track points give 17 + 4 + 16 + 64000 +
    // 5600 + 400 + 4 = 70041.
    const std::size_t total = kFixedHeader + data.name.size() + kSizesBlock + data.reference.total() +
                              data.keypoints.size() * (kKeypointBytes + kDescriptorBytes) +
                              data.trackPoints.size() * kTrackPointBytes + kChecksumBytes;
    w.Put<std::uint32_t>(std::uint32_t(total));
    w.Put<std::uint8_t>(std::uint8_t(data.name.size()));
    w.PutBytes(reinterpret_cast<const std::uint8_t*>(data.name.data()), data.name.size());
    w.Put<float>(data.widthMetres);
    w.Put<std::uint16_t>(std::uint16_t(data.reference.cols));
    w.Put<std::uint16_t>(std::uint16_t(data.reference.rows));
    w.Put<std::uint32_t>(std::uint32_t(data.keypoints.size()));
    w.Put<std::uint32_t>(std::uint32_t(data.trackPoints.size()));
    // Written row by row because a cv::Mat may have unused bytes between its rows, which must not
    // reach the file.
    for (int y = 0; y < data.reference.rows; ++y)
        w.PutBytes(data.reference.ptr(y), std::size_t(data.reference.cols));
    for (std::size_t i = 0; i < data.keypoints.size(); ++i) {
        const cv::KeyPoint& k = data.keypoints[i];
        w.Put<float>(k.pt.x);
        w.Put<float>(k.pt.y);
        w.Put<float>(k.size);
        w.Put<float>(k.angle);
        w.Put<float>(k.response);
        w.Put<std::uint8_t>(std::uint8_t(k.octave));
        // Three zero bytes fill the record up to 24; the reader refuses any other value.
        w.Put<std::uint8_t>(0);
        w.Put<std::uint16_t>(0);
        w.PutBytes(data.descriptors.ptr(int(i)), kDescriptorBytes);
    }
    for (const cv::Point2f& p : data.trackPoints) {
        w.Put<float>(p.x);
        w.Put<float>(p.y);
    }
    // Covers everything written so far. It is computed before Put appends it, so the checksum does
    // not include itself.
    w.Put<std::uint32_t>(Checksum(w.bytes.data(), w.bytes.size()));
    // A member of a local is not moved by a plain return, so without the move the whole file would
    // be copied.
    return std::move(w.bytes);
}

// Faults collect in the reader and are looked at after each block, not after each value. Once one
// is recorded every Get returns false, which skips the range checks that follow and keeps the
// first message.
Result<RecognitionData> DecodeRecognitionData(std::span<const std::uint8_t> bytes) {
    using L = RecognitionDataLimits;
    ByteReader r(bytes);
    auto fail = [&r]() { return Result<RecognitionData>::Error(r.error()); };

    const std::uint8_t* magic = r.Take(sizeof(kMagic), "the magic");
    if (!magic) return fail();
    if (std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) {
        r.Fail("not recognition data (wrong magic)", sizeof(kMagic));
        return fail();
    }
    std::uint16_t version = 0, flags = 0;
    std::uint32_t declaredSize = 0;
    std::uint8_t nameLength = 0;
    if (r.Get(version, "the version") && version != kRecognitionDataVersion)
        r.Fail("unsupported version " + std::to_string(version) + " (this reader knows " +
                   std::to_string(kRecognitionDataVersion) + ")",
               2);
    if (r.Get(flags, "the flags") && flags != 0) r.Fail("unknown flags " + std::to_string(flags), 2);
    // Catches a file that was cut short or padded here, before any of the counts is trusted.
    if (r.Get(declaredSize, "the file size") && declaredSize != bytes.size())
        r.Fail("file size " + std::to_string(bytes.size()) + " differs from the " +
                   std::to_string(declaredSize) + " bytes it declares (cut short or padded)",
               4);
    if (r.Get(nameLength, "the name length") && (nameLength == 0 || nameLength > L::kMaxNameLength))
        r.Fail("name length " + std::to_string(nameLength) + " outside 1 to " +
                   std::to_string(L::kMaxNameLength),
               1);
    // The name length must be known to be good before it is used to take the name.
    if (!r.ok()) return fail();

    const std::uint8_t* nameBytes = r.Take(nameLength, "the name");
    if (!nameBytes) return fail();
    std::string name(reinterpret_cast<const char*>(nameBytes), nameLength);
    if (!IsValidTrackableName(name)) {
        r.Fail("name holds a character other than a letter, digit, '_' or '-'", nameLength);
        return fail();
    }

    float width = 0;
    std::uint16_t refWidth = 0, refHeight = 0;
    std::uint32_t keypointCount = 0, trackPointCount = 0;
    if (r.Get(width, "the width") && !InRange(width, L::kMinWidthMetres, L::kMaxWidthMetres))
        r.Fail("printed width " + std::to_string(width) + " m outside " + std::to_string(L::kMinWidthMetres) +
                   " to " + std::to_string(L::kMaxWidthMetres) + " m",
               4);
    if (r.Get(refWidth, "the reference width") && (refWidth < L::kMinSide || refWidth > L::kMaxSide))
        r.Fail("reference width " + std::to_string(refWidth) + " outside " + std::to_string(L::kMinSide) +
                   " to " + std::to_string(L::kMaxSide),
               2);
    if (r.Get(refHeight, "the reference height") && (refHeight < L::kMinSide || refHeight > L::kMaxSide))
        r.Fail("reference height " + std::to_string(refHeight) + " outside " + std::to_string(L::kMinSide) +
                   " to " + std::to_string(L::kMaxSide),
               2);
    if (r.Get(keypointCount, "the keypoint count") &&
        (keypointCount < L::kMinKeypoints || keypointCount > L::kMaxKeypoints))
        r.Fail("keypoint count " + std::to_string(keypointCount) + " outside " +
                   std::to_string(L::kMinKeypoints) + " to " + std::to_string(L::kMaxKeypoints),
               4);
    if (r.Get(trackPointCount, "the track point count") &&
        (trackPointCount < L::kMinTrackPoints || trackPointCount > L::kMaxTrackPoints))
        r.Fail("track point count " + std::to_string(trackPointCount) + " outside " +
                   std::to_string(L::kMinTrackPoints) + " to " + std::to_string(L::kMaxTrackPoints),
               4);
    if (!r.ok()) return fail();

    // Every count is known: the file must be exactly that long before anything is allocated.
    const std::size_t expected = r.offset() + std::size_t(refWidth) * refHeight +
                                 std::size_t(keypointCount) * (kKeypointBytes + kDescriptorBytes) +
                                 std::size_t(trackPointCount) * kTrackPointBytes + kChecksumBytes;
    // The offset here is 33 plus the name length, so 37 for a name of four letters. Once this
    // holds, the picture, the keypoints, the track points and the checksum fill the rest exactly.
    if (expected != bytes.size()) {
        r.Fail("the counts need " + std::to_string(expected) + " bytes but the file has " +
               std::to_string(bytes.size()));
        return fail();
    }

    RecognitionData data;
    data.name = std::move(name);
    data.widthMetres = width;
    // Cannot be null: no fault is recorded so far, and the size check above has shown that the
    // pixels are there.
    const std::uint8_t* pixels = r.Take(std::size_t(refWidth) * refHeight, "the reference picture");
    data.reference = cv::Mat(refHeight, refWidth, CV_8UC1);
    // A newly allocated matrix has no gaps between its rows, so one copy fills it.
    std::memcpy(data.reference.data, pixels, std::size_t(refWidth) * refHeight);

    data.keypoints.reserve(keypointCount);
    // Row i belongs to keypoint i, so the loop must fill both under the same index.
    data.descriptors = cv::Mat(int(keypointCount), int(kDescriptorBytes), CV_8UC1);
    for (std::uint32_t i = 0; i < keypointCount && r.ok(); ++i) {
        float x = 0, y = 0, size = 0, angle = 0, response = 0;
        std::uint8_t octave = 0, pad8 = 0;
        std::uint16_t pad16 = 0;
        r.Get(x, "a keypoint");
        r.Get(y, "a keypoint");
        // Both coordinates have been read by now, so stepping back 8 bytes reports the place of x.
        // A point exactly on the far edge is accepted.
        if (r.ok() && !(InRange(x, 0, refWidth) && InRange(y, 0, refHeight)))
            r.Fail("keypoint " + std::to_string(i) + " lies outside the reference picture", 8);
        if (r.Get(size, "a keypoint") && !InRange(size, 1, 4.0f * L::kMaxSide))
            r.Fail("keypoint " + std::to_string(i) + " has size " + std::to_string(size), 4);
        // -1 is what OpenCV uses for a keypoint without an orientation.
        if (r.Get(angle, "a keypoint") && !InRange(angle, -1, 360))
            r.Fail("keypoint " + std::to_string(i) + " has angle " + std::to_string(angle), 4);
        if (r.Get(response, "a keypoint") && !std::isfinite(response))
            r.Fail("keypoint " + std::to_string(i) + " has a response that is not a number", 4);
        if (r.Get(octave, "a keypoint") && octave > 31)
            r.Fail("keypoint " + std::to_string(i) + " has octave " + std::to_string(octave), 1);
        // Steps back over both paddings, one byte and two, to where they begin.
        if (r.Get(pad8, "a keypoint") && r.Get(pad16, "a keypoint") && (pad8 != 0 || pad16 != 0))
            r.Fail("keypoint " + std::to_string(i) + " has non-zero padding", 3);
        const std::uint8_t* d = r.Take(kDescriptorBytes, "a descriptor");
        // Also leaves the loop when any value of this keypoint was bad, so a faulty one is never
        // added.
        if (!d) break;
        std::memcpy(data.descriptors.ptr(int(i)), d, kDescriptorBytes);
        data.keypoints.emplace_back(cv::Point2f(x, y), size, angle, response, int(octave));
    }
    if (!r.ok()) return fail();

    data.trackPoints.reserve(trackPointCount);
    for (std::uint32_t i = 0; i < trackPointCount && r.ok(); ++i) {
        float x = 0, y = 0;
        r.Get(x, "a track point");
        r.Get(y, "a track point");
        if (r.ok() && !(InRange(x, 0, refWidth) && InRange(y, 0, refHeight)))
            r.Fail("track point " + std::to_string(i) + " lies outside the reference picture", 8);
        // A bad point may still be added here, but the check after the loop then discards all of
        // the data.
        data.trackPoints.emplace_back(x, y);
    }
    std::uint32_t stored = 0;
    // Covers all but the last four bytes, as in the writer. Coming last, it lets a value out of
    // range be reported by name, and it catches damage that left every value within its limits.
    if (r.Get(stored, "the checksum") && stored != Checksum(bytes.data(), bytes.size() - kChecksumBytes))
        r.Fail("checksum mismatch: the file is damaged", 4);
    if (!r.ok()) return fail();
    return data;
}

Result<RecognitionData> ReadRecognitionDataFile(const std::string& path) {
    // The largest file the limits allow, so a huge foreign file is refused before it is read.
    using L = RecognitionDataLimits;
    // The spare 4096 bytes cover what the counts leave out: 33 bytes of header and sizes, a name
    // of at most 255 bytes and the 4-byte checksum.
    constexpr std::size_t kMaxFileSize = std::size_t(L::kMaxSide) * L::kMaxSide +
                                         L::kMaxKeypoints * (kKeypointBytes + kDescriptorBytes) +
                                         L::kMaxTrackPoints * kTrackPointBytes + 4096;
    Result<Bytes> bytes = DesktopFileSystem().ReadAll(path, kMaxFileSize);
    if (!bytes) return Result<RecognitionData>::Error(bytes.message());
    // The decoded data holds copies of the pixels and descriptors, so the file's bytes can be
    // freed on return.
    Result<RecognitionData> data = DecodeRecognitionData(*bytes);
    if (!data) return Result<RecognitionData>::Error(path + ": " + data.message());
    return data;
}

Result<RecognitionData> ReadNamedRecognitionDataFile(const std::string& path) {
    Result<RecognitionData> data = ReadRecognitionDataFile(path);
    // Drops the folder and the last extension: markers/lion.dat gives 'lion'. The comparison is
    // case-sensitive, so Lion.dat does not match the name 'lion'.
    const std::string fileName = std::filesystem::path(path).stem().string();
    // A failed read goes through unchanged with its own message; its name must not be looked at,
    // hence the order of the test.
    if (data && data->name != fileName)
        return Result<RecognitionData>::Error(path + ": holds the recognition data of '" + data->name +
                                              "', not of '" + fileName + "' as its file name says");
    return data;
}

// The complete file is built in memory before anything is written. No limits are checked on the
// way, so the data has to keep them already for the file to be readable again.
Status WriteRecognitionDataFile(const RecognitionData& data, const std::string& path) {
    return DesktopFileSystem().WriteAtomic(path, EncodeRecognitionData(data));
}

}  // namespace kivo::vision
