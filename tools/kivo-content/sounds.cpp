// Click, chime and a looping tune: additive synthesis with plain envelopes, mixed to mono 16-bit WAV.
#include "sounds.h"

#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "random.h"

namespace kivo::content {
namespace {

using nlohmann::json;

// "A4" -> 440 Hz; "-" -> 0 (a rest).
Result<double> NoteFrequency(const std::string& name) {
    if (name == "-") return 0.0;
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return Result<double>::Error("note '" + name + "' is not of the form C4, F#3 or -");
    // Sharps add one to the semitone and may run past the octave: B#4 gives 12, which lands on
    // MIDI 72, the same pitch as C5.
    int semitone = kSemitone[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') semitone += 1, ++at;
    // Exactly one digit must remain after the optional sharp, so octaves run from 0 to 9 and flats
    // are refused. The length test comes first and keeps name[at] in range: "A#" leaves at = 2 and
    // fails there.
    if (at + 1 != name.size() || !std::isdigit((unsigned char)name[at]))
        return Result<double>::Error("note '" + name + "' is not of the form C4, F#3 or -");
    // MIDI numbering puts C4 at 60 and A4 at 69. "A4" gives 12 * (4 + 1) + 9 = 69, so the exponent
    // below is 0 and the result 440 Hz.
    int midi = 12 * (name[at] - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

class Mix {
  public:
    Mix(int rate, double seconds, bool loops)
        : rate_(rate), loops_(loops), samples_(size_t(seconds * rate), 0.f) {}

    // A plucked or bell-like tone: partials (ratio, level) under an attack-decay envelope.
    void Tone(double start, double frequency, double length, double level,
              const std::vector<std::pair<double, double>>& partials, double decay) {
        // Rests arrive here as frequency 0 and add nothing, so callers need no test of their own.
        if (frequency <= 0) return;
        size_t first = size_t(start * rate_), count = size_t(length * rate_);
        for (size_t i = 0; i < count; ++i) {
            double t = double(i) / rate_;
            // Three factors multiply: a 5 ms rise, an exponential decay and a 20 ms fade to zero
            // at the end. The rise and fade keep the wave from starting or stopping with a jump,
            // which would be heard as a click.
            double envelope =
                std::min(1.0, t / 0.005) * std::exp(-t * decay) * std::min(1.0, (length - t) / 0.02);
            double v = 0;
            for (auto [ratio, amount] : partials) v += amount * std::sin(2 * M_PI * frequency * ratio * t);
            Add(first + i, v * envelope * level);
        }
    }

    // Unlike Tone, this has no rise, so the burst starts at full level. The decay of 160 leaves
    // about a fifth of it after 10 ms.
    void Noise(double start, double length, double level, Random& rng) {
        size_t first = size_t(start * rate_), count = size_t(length * rate_);
        for (size_t i = 0; i < count; ++i) {
            double t = double(i) / rate_;
            Add(first + i, rng.Uniform(-1, 1) * level * std::exp(-t * 160));
        }
    }

    Status Write(const std::filesystem::path& file) const {
        // The tiny starting peak keeps a silent clip from dividing by zero.
        double peak = 1e-9;
        for (float s : samples_) peak = std::max(peak, double(std::fabs(s)));
        std::vector<short> pcm(samples_.size());
        // The loudest sample of each clip lands at 80% of full scale, about 26214. Levels passed
        // to Tone and Noise therefore only set the balance within one clip, not its final
        // loudness.
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(std::lround(samples_[i] / peak * 0.8 * 32767));
        SF_INFO info{};
        info.samplerate = rate_;
        info.channels = 1;
        // This must agree with the .flac extension that WriteSounds gives the file.
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        if (!out) return Status::Error(file.string() + ": " + sf_strerror(nullptr));
        sf_count_t written = sf_write_short(out, pcm.data(), sf_count_t(pcm.size()));
        sf_close(out);
        // With one channel, items and frames are the same number, so the count compares directly
        // with the buffer size. The file is closed before the test, so both outcomes release it.
        if (written != sf_count_t(pcm.size())) return Status::Error(file.string() + ": short write");
        return Status::Ok();
    }

  private:
    // Sound past the end is dropped in a one-shot clip. In a looping clip of 1000 samples, index
    // 1003 is added to sample 3.
    void Add(size_t i, double v) {
        if (i >= samples_.size()) {
            if (!loops_) return;
            i %= samples_.size();  // a looping clip's tails wrap to its start
        }
        samples_[i] += float(v);
    }

    int rate_;
    bool loops_;
    std::vector<float> samples_;
};

// The bell's upper partials are not whole multiples of the note, which gives a metallic ring;
// kPluck and kPad use whole multiples and sound as one clear pitch.
const std::vector<std::pair<double, double>> kBell = {{1, 1}, {2.76, 0.35}, {5.4, 0.12}};
const std::vector<std::pair<double, double>> kPluck = {{1, 1}, {2, 0.4}, {3, 0.18}, {4, 0.08}};
const std::vector<std::pair<double, double>> kPad = {{1, 1}, {2, 0.2}};

// Missing keys and wrong types throw json exceptions from here, which WriteSounds catches; bad
// notes and failed writes come back as a Status.
Status Render(const std::string& name, const json& clip, int rate, const std::filesystem::path& file) {
    const std::string kind = clip.at("kind").get<std::string>();
    auto note = [&](const std::string& text) -> Result<double> {
        auto f = NoteFrequency(text);
        if (!f) return Result<double>::Error(name + ": " + f.message());
        return f;
    };
    if (kind == "click") {
        Mix mix(rate, clip.at("seconds").get<double>(), false);
        Random rng(name);
        mix.Tone(0, clip.at("frequency").get<double>(), clip.at("seconds").get<double>(), 1.0,
                 {{1, 1}, {1.5, 0.3}}, 90);
        mix.Noise(0, 0.01, 0.5, rng);
        return mix.Write(file);
    }
    if (kind == "chime") {
        double seconds = clip.at("seconds").get<double>(), step = clip.at("step").get<double>();
        Mix mix(rate, seconds, false);
        int i = 0;
        for (const json& n : clip.at("notes")) {
            auto f = note(n.get<std::string>());
            if (!f) return f.status();
            // Each note starts one step after the last and rings to the end of the clip. A rest
            // still advances i, so it leaves a gap and also lowers the level of the notes after
            // it.
            double start = i * step;
            mix.Tone(start, *f, seconds - start, 1.0 - 0.08 * i, kBell, 5);
            // A short, quiet overtone slightly above the octave brightens the strike and is gone
            // within 0.3 s.
            mix.Tone(start, *f * 2.01, std::min(0.3, seconds - start), 0.15, {{1, 1}}, 12);
            ++i;
        }
        return mix.Write(file);
    }
    if (kind == "tune") {
        // Tempo is in beats a minute and a step is half a beat: at 120, a beat lasts 0.5 s, a step
        // 0.25 s and a bar 2 s.
        const double beat = 60.0 / clip.at("tempo").get<double>(), step = beat / 2;
        const json& chords = clip.at("chords");
        const json& melody = clip.at("melody");
        const double seconds = chords.size() * 4 * beat;
        // Two chords need 16 melody steps. The tolerance absorbs floating-point rounding.
        if (std::fabs(melody.size() * step - seconds) > 1e-6)
            return Status::Error(name + ": the melody must last as long as the chords (8 steps a bar)");
        Mix mix(rate, seconds, true);
        for (size_t bar = 0; bar < chords.size(); ++bar) {
            const json& chord = chords[bar];
            for (size_t k = 0; k < chord.size(); ++k) {
                auto f = note(chord[k].get<std::string>());
                if (!f) return f.status();
                if (k == 0) {  // the bass on every beat
                    for (int b = 0; b < 4; ++b)
                        mix.Tone((bar * 4 + b) * beat, *f, beat * 0.9, 0.5, kPluck, 6);
                } else {  // the chord held for the bar, softly, plus an off-beat chop
                    mix.Tone(bar * 4 * beat, *f, 4 * beat, 0.12, kPad, 0.6);
                    for (int b = 0; b < 4; ++b)
                        mix.Tone((bar * 4 + b + 0.5) * beat, *f, beat * 0.4, 0.1, kPluck, 14);
                }
            }
        }
        for (size_t i = 0; i < melody.size(); ++i) {
            auto f = note(melody[i].get<std::string>());
            if (!f) return f.status();
            // Notes ring for 2.5 steps and overlap the next ones. The last note runs 1.5 steps
            // past the end, which the looping mix folds onto the start so the repeat has no gap.
            mix.Tone(i * step, *f, step * 2.5, 0.38, kBell, 4);
        }
        return mix.Write(file);
    }
    return Status::Error(name + ": unknown sound kind '" + kind + "'");
}

}  // namespace

Status WriteSounds(const std::filesystem::path& source, const std::filesystem::path& folder,
                   Manifest& manifest) {
    std::ifstream in(source);
    if (!in) return Status::Error(source.string() + ": cannot be opened");
    try {
        json root = json::parse(in);
        int rate = root.at("sampleRate").get<int>();
        // A json object iterates in key order, so clips are made and listed sorted by name, not as
        // written in the source. The first failure stops the run, and a clip enters the manifest
        // only once its file is written.
        for (auto& [name, clip] : root.at("clips").items()) {
            Status made = Render(name, clip, rate, folder / (name + ".flac"));
            if (!made) return Status::Error(source.string() + ": " + made.message());
            manifest.clips.push_back(name + ".flac");
        }
    } catch (const json::exception& e) {
        return Status::Error(source.string() + ": " + e.what());
    }
    return Status::Ok();
}

}  // namespace kivo::content
