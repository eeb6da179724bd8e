// Byte surgery on PNG, glb and FLAC files.
#include "support/content_damage.h"

#include <cstring>
#include <stdexcept>

namespace kivo::damage {
namespace {

void Put32be(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void Put32le(Bytes& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(v >> shift));
}

std::uint32_t Get32le(const Bytes& in, size_t at) {
    std::uint32_t v;
    std::memcpy(&v, in.data() + at, 4);
    return v;
}

std::uint32_t Crc32(const std::uint8_t* p, size_t n) {
    std::uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Chunk(Bytes& out, const char* type, const Bytes& data) {
    Put32be(out, std::uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32be(out, Crc32(out.data() + start, out.size() - start));
}

// The glb with `json` as its JSON chunk, padded with spaces as glb wants.
Bytes WithJson(const Bytes& glb, std::string json) {
    if (glb.size() < 20 || std::memcmp(glb.data(), "glTF", 4) != 0) throw std::runtime_error("not a glb");
    const std::uint32_t jsonLength = Get32le(glb, 12);
    const Bytes rest(glb.begin() + 20 + jsonLength, glb.end());  // the binary chunk, header and all
    while (json.size() % 4) json += ' ';
    Bytes out(glb.begin(), glb.begin() + 8);
    Put32le(out, std::uint32_t(20 + json.size() + rest.size()));
    Put32le(out, std::uint32_t(json.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), json.begin(), json.end());
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

nlohmann::json JsonOf(const Bytes& glb) {
    const std::uint32_t length = Get32le(glb, 12);
    return nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + length);
}

}  // namespace

Bytes PngDeclaring(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    Put32be(header, width);
    Put32be(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00});
    Chunk(png, "IEND", {});
    return png;
}

Bytes EditGlb(const Bytes& glb, const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json json = JsonOf(glb);
    edit(json);
    return WithJson(glb, json.dump());
}

std::string DeepArray(int depth) {
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

Bytes GlbWithDeepExtras(const Bytes& glb, int depth) {
    const std::string json = JsonOf(glb).dump();
    return WithJson(glb, "{\"extras\":" + DeepArray(depth) + "," + json.substr(1));
}

Bytes FlacDeclaring(const Bytes& flac, std::uint64_t samples) {
    // "fLaC", the STREAMINFO block's 4-byte header, then 10 bytes of block and frame sizes; the 36 bits of
    // the total follow 20 bits of rate, 3 of channels and 5 of sample size, at byte 21's low nibble.
    if (flac.size() < 26 || std::memcmp(flac.data(), "fLaC", 4) != 0) throw std::runtime_error("not a FLAC");
    Bytes out = flac;
    out[21] = std::uint8_t((out[21] & 0xf0) | ((samples >> 32) & 0x0f));
    for (int i = 0; i < 4; ++i) out[22 + i] = std::uint8_t(samples >> (24 - 8 * i));
    return out;
}

}  // namespace kivo::damage
