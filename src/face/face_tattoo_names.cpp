// Converting between the names of a face tattoo.
#include "face/face_tattoo_names.h"

namespace kivo::face {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t at = 0;
    // An empty `from` would match without moving `at` forward, so it skips the loop and the text
    // comes back unchanged. Inserted text is not searched again.
    for (std::size_t hit; !from.empty() && (hit = text.find(from, at)) != std::string_view::npos;
         at = hit + from.size()) {
        out.append(text.substr(at, hit - at));
        out.append(to);
    }
    out.append(text.substr(at));
    return out;
}

bool IsTattooEntry(std::string_view entry) {
    // Without a "_" the whole entry is compared, so plain "Tattoo" counts while "Tattoos_1" does
    // not.
    return entry.substr(0, entry.find('_')) == "Tattoo";
}

}  // namespace kivo::face
