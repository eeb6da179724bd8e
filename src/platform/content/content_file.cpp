// The content folder's file reads, worded for a person fixing the folder.
#include "platform/content/content_file.h"

#include <system_error>

#include "host/json_depth.h"
#include "platform/desktop/regular_file.h"

namespace kivo {

Result<Bytes> ReadContentFile(const std::string& file, std::size_t maxBytes) {
    RegularFileRead read = ReadRegularFile(file, maxBytes);
    using F = RegularFileRead::Failure;
    switch (read.failure) {
        case F::None:
            // The bytes are a member of a local, which a return does not move by itself; without
            // std::move the whole file would be copied.
            return std::move(read.bytes);
        case F::System:
            // LoadListed compares the message with this exact ": missing" to add its hint about
            // the build, so the two wordings must change together.
            return Result<Bytes>::Error(
                file + ": " +
                (read.error == ENOENT ? "missing" : std::generic_category().message(read.error)));
        case F::NotRegular:
            return Result<Bytes>::Error(file + ": not a regular file (" + FileKindOf(read.mode) + ")");
        case F::TooLarge:
            return Result<Bytes>::Error(file + ": too large (" + std::to_string(read.size) +
                                        " bytes, at most " + std::to_string(maxBytes) + ")");
        case F::OutOfMemory:
            break;
    }
    return Result<Bytes>::Error(file + ": out of memory");
}

Status CheckJsonDepth(std::string_view text) {
    // A result of 0 means that no line nests too deep.
    if (const std::size_t line = LineNestedTooDeep(text, kMaxJsonDepth); line != 0)
        return Status::Error("line " + std::to_string(line) + ": nested deeper than " +
                             std::to_string(kMaxJsonDepth) + " levels");
    return Status::Ok();
}

Result<nlohmann::json> ReadContentJson(const std::string& file, const std::string& what) {
    auto bytes = ReadContentFile(file, kMaxListBytes);
    if (!bytes) return bytes.status();
    // The view borrows from `bytes`, which must stay alive and unchanged until parse has returned.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (Status depth = CheckJsonDepth(text); !depth)
        return Result<nlohmann::json>::Error(file + ": not " + what + " (" + depth.message() + ")");
    // Only the JSON library's own exceptions become an error here; another one, such as a failed
    // allocation, passes on to the caller, and LoadContent catches it for the manifest.
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return Result<nlohmann::json>::Error(file + ": not " + what + " (" + e.what() + ")");
    }
}

}  // namespace kivo
