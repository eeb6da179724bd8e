/*
 * Turns the checked cast into lines of C++ source and stores them in a file. The rows are first
 * built in memory and compared with the file's present bytes, and equal content ends the work
 * there. Otherwise they go to a neighbouring ".new" file that is then renamed over the target, so
 * a failed write leaves the old rows in place.
 */
#include "cast_rows.h"

#include <fstream>
#include <sstream>
#include <string>

namespace kivo::content {
namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Keeps the result a valid C++ literal: the text a"b becomes "a\"b".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Status WriteCastRows(const Cast& cast, const std::filesystem::path& file) {
    std::string rows =
        "// Made from content/cast.json by kivo-content --cast-rows; edit the roster, not this file.\n";
    for (const Character& c : cast.characters)
        rows += "CastMember{" + Quoted(c.token) + ", " + Quoted(c.fragment) + ", " + Quoted(c.displayName) +
                ", " + std::to_string(c.cards) + ", " + std::to_string(c.tattoos) + "},\n";
    std::error_code error;
    if (std::filesystem::exists(file, error) && Slurp(file) == rows) return Status::Ok();
    std::filesystem::create_directories(file.parent_path(), error);
    const std::filesystem::path next = file.string() + ".new";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(next, std::ios::binary | std::ios::trunc);
        if (!(out << rows) || !out.flush()) return Status::Error(next.string() + ": cannot be written");
    }
    std::filesystem::rename(next, file, error);
    if (error) return Status::Error(file.string() + ": " + error.message());
    return Status::Ok();
}

}  // namespace kivo::content
