// The debug log's shared sink and the recording log's queries.
#include "host/services/debug_log.h"

namespace kivo {

namespace {
// Passes lines from the static Debug calls to one shared sink, and answers a recording log's
// queries by scanning its kept lines in order. The sink pointer is not owned: a sink must outlive
// its use here, or be replaced or cleared with null first.
DebugLog* g_sink = nullptr;
}

void Debug::Write(LogLevel level, std::string_view line) {
    if (g_sink) g_sink->Write(level, line);
}

void Debug::SetSink(DebugLog* sink) {
    g_sink = sink;
}

DebugLog* Debug::Sink() {
    return g_sink;
}

// Returns copies, so the result stays valid after Clear or further writes.
std::vector<std::string> RecordingLog::Texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

std::vector<std::string> RecordingLog::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

// Compares whole lines at every level: with "ab" and "abc" kept, Count("ab") gives 1.
int RecordingLog::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

// Matches any part of a line, so an empty fragment is found as soon as one line is kept.
bool RecordingLog::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace kivo
