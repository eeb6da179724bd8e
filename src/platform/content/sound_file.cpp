// Sound files through libsndfile, mixed down to mono floats.
#include "platform/content/sound_file.h"

#include <sndfile.h>

#include <filesystem>
#include <vector>

namespace kivo {

// Opens the sound, reads all its frames in one call and averages the channels of each frame into
// one float, so the clip keeps the file's sample rate and frame count. A missing, unreadable or
// short file gives an error instead of a clip.
Result<std::shared_ptr<AudioClip>> ReadSound(const std::string& name, const std::string& file) {
    using R = Result<std::shared_ptr<AudioClip>>;
    if (!std::filesystem::exists(file)) return R::Error(file + ": missing");
    // libsndfile wants the format field zero when opening for reading.
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (!in) return R::Error(file + ": not a readable sound (" + sf_strerror(nullptr) + ")");
    std::vector<float> interleaved(size_t(info.frames) * size_t(info.channels));
    sf_count_t read = sf_readf_float(in, interleaved.data(), info.frames);
    sf_close(in);
    if (read != info.frames || info.frames <= 0 || info.channels <= 0)
        return R::Error(file + ": damaged sound (read " + std::to_string(read) + " of " +
                        std::to_string(info.frames) + " frames)");
    std::vector<float> mono(size_t(info.frames));
    for (size_t f = 0; f < mono.size(); ++f) {
        float sum = 0;
        // Frame f starts at f * channels: a stereo frame of 0.5 and 0.1 becomes 0.3.
        for (int c = 0; c < info.channels; ++c) sum += interleaved[f * info.channels + c];
        mono[f] = sum / float(info.channels);
    }
    return std::make_shared<AudioClip>(name, info.samplerate, std::move(mono));
}

}  // namespace kivo
