// Writes the content fuzz target's seeds into a folder from a generated content folder: small models,
// sprite lists and a picture as they are made, the same in glTF text, and the damages the loader's own test
// refuses. Each seed is a reader's number (see content_fuzz.cpp) and the file.
#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "support/content_damage.h"

namespace {

namespace fs = std::filesystem;
using kivo::damage::Bytes;
using J = nlohmann::json&;

// The numbers must match the switch in content_fuzz.cpp, which takes the first byte modulo 4 and
// treats 3 as its default case.
enum Reader : std::uint8_t { kGlb = 0, kGltf = 1, kSpriteList = 2, kPicture = 3 };

Bytes Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), {}};
}

// The fuzz target strips the leading byte before decoding, so a seed does not open as a model or
// picture under its own extension.
void Seed(const fs::path& folder, const std::string& name, Reader reader, const Bytes& bytes) {
    std::ofstream out(folder / name, std::ios::binary);
    out.put(char(reader));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string Base64(const Bytes& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        std::uint32_t v = std::uint32_t(bytes[i]) << 16;
        if (n > 1) v |= std::uint32_t(bytes[i + 1]) << 8;
        if (n > 2) v |= bytes[i + 2];
        // A group of n bytes gives n + 1 digits, and the rest is padding. The single byte 0x4D
        // becomes 0x4D0000, whose six-bit pieces start 19 and 16, giving "TQ==".
        for (size_t k = 0; k < 4; ++k) out += k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// The glb as glTF text, its binary chunk as a data: URI.
std::string AsText(const Bytes& glb) {
    std::uint32_t length;
    // A glb has a 12-byte header, then the JSON chunk's length at 12, its type at 16 and its text
    // from 20. The copy avoids reading an integer through a byte pointer.
    std::memcpy(&length, glb.data() + 12, 4);
    nlohmann::json json = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + length);
    // The extra 8 skips the binary chunk's own length and type. What follows runs to the end of
    // the file, so any padding goes along.
    const Bytes bin(glb.begin() + 20 + length + 8, glb.end());
    json["buffers"][0]["uri"] = "data:application/octet-stream;base64," + Base64(bin);
    return json.dump();
}

Bytes SmallPng() {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png.height = 16;
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(16 * 16 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 7);
    png_alloc_size_t size = 0;
    // With no output buffer libpng only reports the room needed; the second call writes, then sets
    // the size to the bytes used, to which the buffer is cut.
    png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr);
    Bytes out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot write a PNG");
    out.resize(size);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: content_seeds CONTENT_FOLDER SEED_FOLDER\n";
        return 2;
    }
    const fs::path content = argv[1], seeds = argv[2];
    try {
        for (const char* model : {"FaceMask", "WispBlaze", "Zephra_1"}) {
            // Each model is seeded in both forms, so the binary and the text reader start from the
            // same content.
            const Bytes glb = Read(content / "models" / (std::string(model) + ".glb"));
            Seed(seeds, std::string(model) + ".glb", kGlb, glb);
            Seed(seeds, std::string(model) + ".gltf", kGltf, Text(AsText(glb)));
        }
        const Bytes item = Read(content / "models/Zephra_1.glb");
        // Each edit changes the JSON in place. The model it starts from is const, so damages do
        // not add up from one seed to the next.
        const std::vector<std::pair<std::string, std::function<void(J)>>> edits = {
            {"count_2_62", [](J j) { j["accessors"][0]["count"] = 1ULL << 62; }},
            {"count_under_cap", [](J j) { j["accessors"][0]["count"] = (1ULL << 22) - 1; }},
            {"offset_2_64", [](J j) { j["accessors"][0]["byteOffset"] = ~0ULL - 3; }},
            {"view_offset_2_64", [](J j) { j["bufferViews"][0]["byteOffset"] = ~0ULL - 7; }},
            {"picture_view_past_buffer",
             [](J j) {
                 // The picture names the view by the list's size before the push, which is the
                 // index the next line's view receives. Swapping the two lines would leave it
                 // pointing one past the end.
                 j["images"] = {{{"bufferView", j["bufferViews"].size()}, {"mimeType", "image/png"}}};
                 j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 1ULL << 40}, {"byteLength", 100}});
             }},
            {"color_99", [](J j) { j["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = 99; }},
            {"color_minus_7", [](J j) { j["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = -7; }},
            {"shared_mesh",
             [](J j) {
                 for (int i = 0; i < 300; ++i) {
                     // The scene takes the new node's index before that node is added, as above.
                     // All 300 copies share mesh 0, so the file grows little while the scene grows
                     // much.
                     j["scenes"][0]["nodes"].push_back(j["nodes"].size());
                     j["nodes"].push_back({{"mesh", 0}, {"name", "Copy" + std::to_string(i)}});
                 }
             }},
            {"child_99", [](J j) { j["nodes"][3]["children"].push_back(99); }},
            {"cycle", [](J j) { j["nodes"][0]["children"] = {3}; }},
            {"material_7", [](J j) { j["meshes"][0]["primitives"][0]["material"] = 7; }},
            {"uri_climbing",
             [](J j) {
                 // Added as a further buffer, so the model's own data stays intact and the path is
                 // the damage.
                 j["buffers"].push_back({{"uri", "../../../../etc/hostname"}, {"byteLength", 4}});
             }},
            {"uri_absolute",
             [](J j) {
                 j["images"] = {{{"uri", "/etc/hostname"}}};
             }},
        };
        for (const auto& [name, edit] : edits)
            Seed(seeds, "damaged_" + name + ".glb", kGlb, kivo::damage::EditGlb(item, edit));
        Seed(seeds, "damaged_deep_extras.glb", kGlb, kivo::damage::GlbWithDeepExtras(item, 1000));

        // The folder's listing order is unspecified, but seeds are named after their files, so the
        // result does not depend on it.
        for (const auto& entry : fs::directory_iterator(content / "sprites"))
            if (entry.path().extension() == ".json")
                Seed(seeds, entry.path().filename().string(), kSpriteList, Read(entry.path()));
        nlohmann::json list = nlohmann::json::parse(Read(content / "sprites/Portraits.json"));
        // This is 47 below the largest 32-bit int, so adding a sprite width of 48 or more would
        // overflow. The list needs at least three sprites.
        list["sprites"][2]["x"] = 2147483600;
        Seed(seeds, "damaged_int_max.json", kSpriteList, Text(list.dump()));
        // This is 2^32 + 5, which cut to 32 bits would pass as a harmless 5. It replaces the
        // previous value in the same list.
        list["sprites"][2]["x"] = 4294967301LL;
        Seed(seeds, "damaged_past_int.json", kSpriteList, Text(list.dump()));
        Seed(seeds, "damaged_deep.json", kSpriteList, Text(kivo::damage::DeepArray(1000)));

        Seed(seeds, "small.png", kPicture, SmallPng());
        // At four bytes a pixel this size would take 40,000,000,000 bytes, more than 32 bits can
        // count. The 8 x 8 one would take 256, so its size alone is no ground for refusal.
        Seed(seeds, "damaged_100000.png", kPicture, kivo::damage::PngDeclaring(100000, 100000));
        Seed(seeds, "damaged_8.png", kPicture, kivo::damage::PngDeclaring(8, 8));
    } catch (const std::exception& e) {
        std::cerr << "content_seeds: " << e.what()
                  << " (build the content first: ./scripts/build.sh build)\n";
        // Seeds written before the failure stay in the folder. Wrong usage returns 2 instead,
        // which tells the two apart.
        return 1;
    }
    return 0;
}
