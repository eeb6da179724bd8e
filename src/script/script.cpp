// The script parser: words and quoted texts per line, one step per line.
#include "script/script.h"

#include <cmath>
#include <limits>

#include "host/services/file_system.h"

namespace kivo {

namespace {

// Splits a line into words; "..." is one word with \" \\ and \n escapes; a word starting with # ends the
// line.
Result<std::vector<std::string>> Words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // A # counts here alone, where a word would begin: `a#b` stays one word, and a # inside
        // quotes is plain text.
        if (line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash that ends the line is not an escape and is kept as it stands; the
                // closing quote is then missing too, so the line still fails below.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    if (e == 'n') {
                        word += '\n';
                    } else if (e == '"' || e == '\\') {
                        word += e;
                    } else {
                        return Result<std::vector<std::string>>::Error(std::string("unknown escape \\") + e);
                    }
                    continue;
                }
                word += c;
            }
            if (!closed) return Result<std::vector<std::string>>::Error("a quoted text is not closed");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        // An empty pair of quotes gives an empty word rather than none. A closing quote ends the
        // word without a blank after it, so `"a"b` gives the two words a and b.
        words.push_back(std::move(word));
    }
    return words;
}

// A finite number written whole: "inf", "nan" and "1e999" are not numbers a step can use.
bool IsNumber(const std::string& w, double& out) {
    // std::stod throws when no number starts the text and when the number is out of range; both
    // come out as false. Exponents are accepted, so 1e3 is a number.
    try {
        std::size_t used = 0;
        out = std::stod(w, &used);
        // `used` is how far std::stod read: for "12px" it is 2 of 4 characters, so the word is
        // refused. `out` has been written by then, so its value means nothing after a false.
        return used == w.size() && std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}

// Seconds as a step writes them, "1.5" or "1.5s": more than 0 and at most kMaxStepSeconds.
Status Seconds(std::string word, double& out) {
    const std::string written = word;
    // The length test leaves a lone "s" whole, which then fails as a number; "1.5s" becomes "1.5".
    if (word.size() > 1 && word.back() == 's') word.pop_back();
    if (!IsNumber(word, out) || out <= 0 || out > kMaxStepSeconds)
        return Status::Error("expected seconds (more than 0, at most " +
                             std::to_string(int(kMaxStepSeconds)) + "), got '" + written + "'");
    return Status::Ok();
}

// A whole number from `low` to `high`, checked before it is made an int.
bool IsWholeNumber(const std::string& word, double low, double high, int& out) {
    double n = 0;
    // The range is tested while the value is still a double, because converting one that does not
    // fit an int is undefined. "2.5" fails against its floor of 2, while "1e3" passes as 1000.
    if (!IsNumber(word, n) || n < low || n > high || n != std::floor(n)) return false;
    out = int(n);
    return true;
}

// Reads the words of one step in order; every read says what it expected when the word is missing or wrong.
class Reader {
  public:
    explicit Reader(std::vector<std::string> words) : words_(std::move(words)) {}

    bool Done() const { return at_ >= words_.size(); }
    bool Next(std::string_view word) const { return !Done() && words_[at_] == word; }
    bool NextIsNumber() const {
        double unused;
        return !Done() && IsNumber(words_[at_], unused);
    }

    // Takes whatever word comes next, even an empty one or one that reads like a keyword, so it
    // fails at the end of the line and nowhere else.
    Status Word(std::string& out, std::string_view what) {
        if (Done()) return Status::Error("expected " + std::string(what));
        out = words_[at_++];
        return Status::Ok();
    }
    Status Keyword(std::string_view word) {
        // A mismatch leaves at_ where it is, so Seen() can name the word that stood in the
        // keyword's place.
        if (!Next(word)) return Status::Error("expected '" + std::string(word) + "'" + Seen());
        ++at_;
        return Status::Ok();
    }
    Status Number(double& out, std::string_view what) {
        if (Done() || !IsNumber(words_[at_], out))
            return Status::Error("expected " + std::string(what) + Seen());
        ++at_;
        return Status::Ok();
    }
    Status Number(float& out, std::string_view what) {
        double d = 0;
        Status s = Number(d, what);
        out = float(d);
        return s;
    }
    Status Point(Vec2& out) {
        if (Status s = Number(out.x, "x (pixels)"); !s) return s;
        return Number(out.y, "y (pixels)");
    }
    // " in S" or " within S": how long a gesture takes or a wait may last, `fallback` when not given.
    Status Duration(double& out, std::string_view keyword, double fallback) {
        // The fallback is set before looking, and without the keyword no word is used up: in `drag
        // 1 2 to 3 4 and hold` the "and" is left for the caller to read.
        out = fallback;
        if (!Next(keyword)) return Status::Ok();
        ++at_;
        std::string word;
        if (Status s = Word(word, "seconds"); !s) return s;
        return Seconds(word, out);
    }
    // Without this check extra words would pass unnoticed: `back now` parses as a back step and
    // fails here on 'now'.
    Status End() const {
        return Done() ? Status::Ok()
                      : Status::Error("unexpected '" + words_[at_] + "' at the end of the step");
    }

  private:
    std::string Seen() const { return Done() ? "" : ", got '" + words_[at_] + "'"; }
    std::vector<std::string> words_;
    std::size_t at_ = 0;
};

constexpr double kGestureSeconds = 0.5;
constexpr double kWaitUntilSeconds = 10.0;

// "12", "12s" or "12 frames" after wait; "until PATH active|inactive [within S]" or
// "until PATH text "TEXT" [within S]".
Status ParseWait(Reader& r, Step& step) {
    if (r.Next("until")) {
        (void)r.Keyword("until");
        step.kind = StepKind::WaitUntil;
        if (Status s = r.Word(step.path, "a node path"); !s) return s;
        std::string state;
        if (Status s = r.Word(state, "'active', 'inactive' or 'text'"); !s) return s;
        if (state == "text") {
            step.kind = StepKind::WaitUntilText;
            if (Status s = r.Word(step.text, "the awaited text"); !s) return s;
        } else if (state != "active" && state != "inactive") {
            return Status::Error("expected 'active', 'inactive' or 'text', got '" + state + "'");
        }
        // Also true after 'text', where the step's path and text say what to wait for and the
        // runner does not read this field.
        step.active = state != "inactive";
        return r.Duration(step.seconds, "within", kWaitUntilSeconds);
    }
    // The amount is kept as a word until the one after it tells the unit: `12 frames` is a count,
    // while `12` and `12s` are seconds. `12s frames` fails, since a count takes no s.
    std::string amount;
    if (Status s = r.Word(amount, "seconds, 'N frames' or 'until'"); !s) return s;
    if (r.Next("frames") || r.Next("frame")) {
        if (!IsWholeNumber(amount, 1, kMaxStepFrames, step.count))
            return Status::Error("expected a whole number of frames from 1 to " +
                                 std::to_string(kMaxStepFrames) + ", got '" + amount + "'");
        std::string unused;
        (void)r.Word(unused, "frames");
        step.kind = StepKind::WaitFrames;
        return Status::Ok();
    }
    step.kind = StepKind::WaitSeconds;
    return Seconds(amount, step.seconds);
}

// The first word picks the kind, and each branch then reads that kind's own words in order; fields
// the kind does not use keep the defaults of Step. Words left over are refused by ParseScript, not
// here.
Status ParseExpect(Reader& r, Step& step) {
    std::string what;
    if (Status s = r.Word(what,
                          "what to expect (active, inactive, text, file, screen, slider, toggle, material, "
                          "sprites, volume, log, no)");
        !s)
        return s;
    if (what == "active" || what == "inactive") {
        step.kind = StepKind::ExpectActive;
        step.active = what == "active";
        return r.Word(step.path, "a node path");
    }
    if (what == "text") {
        step.kind = StepKind::ExpectText;
        if (Status s = r.Word(step.path, "a node path"); !s) return s;
        return r.Word(step.text, "the expected text");
    }
    if (what == "file") {
        step.kind = StepKind::ExpectFile;
        return r.Word(step.path, "a file");
    }
    if (what == "screen") {
        step.kind = StepKind::ExpectScreen;
        return r.Word(step.text, "a screen name");
    }
    if (what == "slider") {
        step.kind = StepKind::ExpectSlider;
        if (Status s = r.Word(step.path, "a node path"); !s) return s;
        return r.Number(step.amount, "the slider's value");
    }
    if (what == "volume") {
        step.kind = StepKind::ExpectVolume;
        if (Status s = r.Word(step.path, "a node path"); !s) return s;
        return r.Number(step.amount, "the player's volume");
    }
    if (what == "toggle") {
        step.kind = StepKind::ExpectToggle;
        if (Status s = r.Word(step.path, "a node path"); !s) return s;
        std::string state;
        if (Status s = r.Word(state, "'on' or 'off'"); !s) return s;
        if (state != "on" && state != "off")
            return Status::Error("expected 'on' or 'off', got '" + state + "'");
        step.active = state == "on";
        return Status::Ok();
    }
    if (what == "material") {
        step.kind = StepKind::ExpectMaterial;
        if (Status s = r.Word(step.path, "a node path"); !s) return s;
        return r.Word(step.text, "a material's name");
    }
    if (what == "sprites") {
        step.kind = StepKind::ExpectSprites;
        if (Status s = r.Word(step.path, "a node path"); !s) return s;
        return r.Word(step.text, "the sprite names");
    }
    if (what == "log") {
        step.kind = StepKind::ExpectLog;
        if (Status s = r.Word(step.text, "the log line"); !s) return s;
        // -1 stands for a line without a count and means at least once. A written 0 is kept apart
        // from it and asks that the line was not logged.
        step.count = -1;
        if (r.Done()) return Status::Ok();
        std::string times;
        if (Status s = r.Word(times, "how many times"); !s) return s;
        if (!IsWholeNumber(times, 0, std::numeric_limits<int>::max(), step.count))
            return Status::Error("expected a whole number of times, got '" + times + "'");
        return Status::Ok();
    }
    if (what == "no") {
        step.kind = StepKind::ExpectNoErrors;
        return r.Keyword("errors");
    }
    return Status::Error("unknown expectation '" + what + "'");
}

// ParseScript skips lines without words, so the verb is there and the result of reading it can be
// dropped. Each branch stops at the first word that does not fit, and ParseScript puts the file
// and line in front of its message.
Status ParseStep(Reader& r, Step& step) {
    std::string verb;
    (void)r.Word(verb, "a step");
    if (verb == "tap") {
        // Two forms share this verb, and the look ahead uses up no word: `tap 120 80` is a point,
        // `tap Canvas/Play` a node. A node whose path reads as a number is taken for a point,
        // quoted or not, as the quotes are gone by now.
        if (r.NextIsNumber()) {
            step.kind = StepKind::TapPoint;
            return r.Point(step.from);
        }
        step.kind = StepKind::TapNode;
        return r.Word(step.path, "a node path or a point");
    }
    if (verb == "drag") {
        step.kind = StepKind::Drag;
        if (Status s = r.Point(step.from); !s) return s;
        if (Status s = r.Keyword("to"); !s) return s;
        if (Status s = r.Point(step.to); !s) return s;
        if (Status s = r.Duration(step.seconds, "in", kGestureSeconds); !s) return s;
        // The hold comes after the optional duration: `drag 1 2 to 3 4 in 2 and hold`. Once "and"
        // is there, "hold" must follow, or the step fails.
        if (!r.Next("and")) return Status::Ok();
        step.kind = StepKind::DragAndHold;
        if (Status s = r.Keyword("and"); !s) return s;
        return r.Keyword("hold");
    }
    if (verb == "lift") {
        step.kind = StepKind::Lift;
        return Status::Ok();
    }
    if (verb == "pinch") {
        step.kind = StepKind::Pinch;
        if (Status s = r.Point(step.from); !s) return s;
        if (Status s = r.Keyword("from"); !s) return s;
        if (Status s = r.Number(step.amount, "the fingers' distance at the start"); !s) return s;
        if (Status s = r.Keyword("to"); !s) return s;
        if (Status s = r.Number(step.amount2, "the fingers' distance at the end"); !s) return s;
        if (step.amount <= 0 || step.amount2 <= 0)
            return Status::Error("the fingers' distances must be more than 0");
        return r.Duration(step.seconds, "in", kGestureSeconds);
    }
    if (verb == "turn") {
        step.kind = StepKind::Turn;
        if (Status s = r.Point(step.from); !s) return s;
        if (Status s = r.Keyword("by"); !s) return s;
        if (Status s = r.Number(step.amount, "degrees"); !s) return s;
        return r.Duration(step.seconds, "in", kGestureSeconds);
    }
    if (verb == "back") {
        step.kind = StepKind::Back;
        return Status::Ok();
    }
    if (verb == "slide") {
        step.kind = StepKind::Slide;
        if (Status s = r.Word(step.path, "a slider's node path"); !s) return s;
        return r.Number(step.amount, "the value to slide to");
    }
    if (verb == "wait") return ParseWait(r, step);
    if (verb == "screenshot") {
        step.kind = StepKind::Screenshot;
        return r.Word(step.path, "a file");
    }
    if (verb == "expect") return ParseExpect(r, step);
    return Status::Error("unknown step '" + verb + "'");
}

}  // namespace

Result<Script> ParseScript(std::string_view text, std::string file) {
    Script script{file, {}};
    int lineNumber = 0;
    std::size_t start = 0;
    // `<=` gives one last pass when start equals the size, so an empty text or one that ends in a
    // line break sees a final empty line, which adds no step. For "back\n" the passes start at 0
    // and 5, and 6 ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        auto where = [&] { return file + ":" + std::to_string(lineNumber) + ": "; };
        auto words = Words(line);
        if (!words) return Result<Script>::Error(where() + words.message());
        // Blank lines and lines with just a comment make no step but have been counted, so
        // messages name the line an editor shows.
        if (words->empty()) continue;
        Step step;
        step.line = lineNumber;
        step.source = std::string(line);
        while (!step.source.empty() && (step.source.back() == '\r' || step.source.back() == ' '))
            step.source.pop_back();
        step.source.erase(0, step.source.find_first_not_of(" \t"));
        Reader r(std::move(*words));
        Status s = ParseStep(r, step);
        // Leftover words are looked for once the step itself has parsed; otherwise its own, more
        // exact message would be overwritten.
        if (s) s = r.End();
        if (!s) return Result<Script>::Error(where() + s.message());
        script.steps.push_back(std::move(step));
    }
    return script;
}

Result<Script> LoadScript(const FileSystem& files, const std::string& file) {
    Result<Bytes> bytes = files.ReadAll(file, kMaxScriptBytes);
    if (!bytes) return Result<Script>::Error(bytes.message());
    // The view looks into `bytes`, which lives until the parse is done; the steps keep copies of
    // their texts.
    return ParseScript(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), file);
}

}  // namespace kivo
