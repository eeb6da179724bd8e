// The debug log: information, warning and error lines, written by any part of the app.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kivo {

enum class LogLevel { Info, Warning, Error };

// Where log lines go. The program writes them to the terminal; tests keep them to read back.
class DebugLog {
  public:
    virtual ~DebugLog() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

// A log that keeps every line, in order.
class RecordingLog : public DebugLog {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view line) override {
        lines_.push_back({level, std::string(line)});
    }
    const std::vector<Line>& Lines() const { return lines_; }
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel level) const;
    int Count(std::string_view text) const;
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
};

// The app-wide entry point. Plain classes (the notification center, codecs) log through it too, so it is
// the one service reached without a scene; the program and the test host choose its sink.
class Debug {
  public:
    static void Log(std::string_view line) { Write(LogLevel::Info, line); }
    static void LogWarning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void LogError(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);
    // Lines written while no sink is set go nowhere.
    static void SetSink(DebugLog* sink);
    static DebugLog* Sink();
};

}  // namespace kivo
