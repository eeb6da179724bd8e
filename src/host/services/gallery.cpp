// The rules every gallery shares for album names and file-name patterns.
#include "host/services/gallery.h"

#include <string_view>

namespace kivo {

namespace {

// Vets an album name and a file-name pattern, and turns a vetted pattern into concrete file names.
// Both strings pass the same folder check, and the pattern must also hold the marker below, since
// it is the only part of a name that differs between numbers.
constexpr std::string_view kNumber = "{0}";

// A name that stays inside its folder: not empty, no "/", no "..", not ".", no NUL.
bool StaysInFolder(const std::string& name) {
    // The search for ".." matches anywhere in the name, so "a..b" is refused as well as "..".
    return !name.empty() && name != "." && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

Status CheckAlbumAndPattern(const std::string& album, const std::string& fileNamePattern) {
    if (!StaysInFolder(album))
        return Status::Error("Gallery: album name " + Quoted(album) +
                             " must be a plain folder name (no \"/\", \"..\" or \".\")");
    if (!StaysInFolder(fileNamePattern))
        return Status::Error("Gallery: file name pattern " + Quoted(fileNamePattern) + " for album " +
                             Quoted(album) + " must be a plain file name (no \"/\" or \"..\")");
    if (fileNamePattern.find(kNumber) == std::string::npos)
        return Status::Error("Gallery: file name pattern " + Quoted(fileNamePattern) + " for album " +
                             Quoted(album) + " has no \"{0}\" for the photo's number");
    return Status::Ok();
}

// Scans the pattern rather than the growing output: "{0}_{0}" with 7 gives "7_7", and the return
// adds whatever follows the last marker.
std::string NumberedName(const std::string& fileNamePattern, unsigned long number) {
    std::string out;
    const std::string digits = std::to_string(number);
    std::size_t from = 0;
    for (std::size_t at; (at = fileNamePattern.find(kNumber, from)) != std::string::npos;
         from = at + kNumber.size())
        out.append(fileNamePattern, from, at - from).append(digits);
    return out.append(fileNamePattern, from);
}

}  // namespace kivo
