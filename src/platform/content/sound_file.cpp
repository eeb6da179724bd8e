// Sound files through libsndfile from memory, mixed down to mono floats. The length a file declares is only
// checked against the cap, never trusted to size a buffer: FLAC may declare 0 ("unknown") or anything.
#include "platform/content/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/content/content_file.h"

namespace kivo {
namespace {

// libsndfile's virtual I/O over a byte array.
struct Reader {
    const Bytes& bytes;
    // Stays between 0 and the byte count: Seek refuses anything outside and Read stops at the end.
    sf_count_t at = 0;
};

sf_count_t Length(void* user) {
    return sf_count_t(static_cast<Reader*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto& r = *static_cast<Reader*>(user);
    const sf_count_t base = whence == SEEK_CUR ? r.at : whence == SEEK_END ? sf_count_t(r.bytes.size()) : 0;
    // Comparing the offset with the room on either side avoids adding first, which could overflow
    // on an extreme offset. With 100 bytes and `at` 90, moving by 10 lands on the end and is
    // allowed; 11 returns -1 and leaves `at` alone.
    if (offset < -base || offset > sf_count_t(r.bytes.size()) - base) return -1;
    r.at = base + offset;
    return r.at;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto& r = *static_cast<Reader*>(user);
    // A request past the end is cut short: with 10 bytes left, asking for 4096 gives 10, and the
    // next call gives 0, which tells libsndfile the data is over.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, sf_count_t(r.bytes.size()) - r.at);
    if (n > 0) std::memcpy(out, r.bytes.data() + r.at, size_t(n));
    r.at += n;
    return n;
}

// The table needs a function here, but the sound is opened with SFM_READ, so there is nothing to
// store and it reports 0 bytes written.
sf_count_t Write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t Tell(void* user) {
    return static_cast<Reader*>(user)->at;
}

}  // namespace

Result<std::shared_ptr<AudioClip>> ReadSound(const std::string& name, const std::string& file) {
    auto bytes = ReadContentFile(file, kMaxSoundBytes);
    if (!bytes) return bytes.status();
    return DecodeSound(name, file, *bytes);
}

Result<std::shared_ptr<AudioClip>> DecodeSound(const std::string& name, const std::string& file,
                                               const Bytes& bytes) {
    using R = Result<std::shared_ptr<AudioClip>>;
    Reader reader{bytes};
    // Filled by position, so the order must stay that of SF_VIRTUAL_IO: length, seek, read, write,
    // tell.
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    // libsndfile wants the format field zero when opening for reading; it fills in the rest.
    SF_INFO info{};
    SNDFILE* in = sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (!in) return R::Error(file + ": not a readable sound (" + sf_strerror(nullptr) + ")");
    // Closes the handle on every return below, errors included. Being declared after `reader` and
    // `io`, it is destroyed before them, so they are still there during sf_close.
    struct Closer {
        SNDFILE* in;
        ~Closer() { sf_close(in); }
    } closer{in};
    // The channel count sizes the chunk and divides each sum below, so it has to be positive and
    // bounded first.
    if (info.channels <= 0 || info.channels > kMaxSoundChannels || info.samplerate <= 0)
        return R::Error(file + ": a sound of " + std::to_string(info.channels) + " channels at " +
                        std::to_string(info.samplerate) + " Hz is not read");
    // SF_COUNT_MAX and 0 are what libsndfile reports for an unknown length.
    const bool known = info.frames > 0 && info.frames != SF_COUNT_MAX;
    if (known && info.frames > kMaxSoundFrames)
        return R::Error(file + ": says it is " + std::to_string(info.frames) + " frames long, at most " +
                        std::to_string(kMaxSoundFrames) + " are read");
    constexpr sf_count_t kChunkFrames = 4096;
    std::vector<float> mono;
    try {
        std::vector<float> chunk(size_t(kChunkFrames) * size_t(info.channels));
        for (;;) {
            const sf_count_t read = sf_readf_float(in, chunk.data(), kChunkFrames);
            if (read <= 0) break;
            // The header may have given no length, so the cap is enforced again on what is really
            // decoded, before the chunk is added. `mono` never exceeds the cap, so the subtraction
            // cannot go negative.
            if (read > kMaxSoundFrames - sf_count_t(mono.size()))
                return R::Error(file + ": longer than " + std::to_string(kMaxSoundFrames) + " frames");
            for (sf_count_t f = 0; f < read; ++f) {
                float sum = 0;
                // Samples are interleaved: in stereo, frame 3 is chunk[6] and chunk[7]. Averaging
                // rather than summing keeps the mix within the range of its channels, so 0.5 and
                // -0.1 give 0.2.
                for (int c = 0; c < info.channels; ++c) sum += chunk[size_t(f) * info.channels + c];
                mono.push_back(sum / float(info.channels));
            }
        }
    } catch (const std::bad_alloc&) {
        return R::Error(file + ": out of memory for its samples");
    }
    // A declared length must match exactly: 900 frames decoded out of 1000 is an error, not a
    // shorter clip. With an unknown length any count but zero is accepted.
    if (mono.empty() || (known && sf_count_t(mono.size()) != info.frames))
        return R::Error(file + ": damaged sound (read " + std::to_string(mono.size()) + " of " +
                        (known ? std::to_string(info.frames) : std::string("an unknown number of")) +
                        " frames)");
    return std::make_shared<AudioClip>(name, info.samplerate, std::move(mono));
}

}  // namespace kivo
