// tinygltf's implementation for the web build (the desktop links Debian's libtinygltf), without stb: the
// program reads a model's pictures with its own PNG reader (platform/content/model_file.cpp sets the
// callbacks), so the default picture callbacks only refuse.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

namespace tinygltf {

bool LoadImageData(Image*, const int, std::string* err, std::string*, int, int, const unsigned char*, int,
                   void*) {
    if (err) *err += "pictures in models are read by the program's own reader\n";
    return false;
}

bool WriteImageData(const std::string*, const std::string*, const Image*, bool, std::string*, void*) {
    return false;
}

}  // namespace tinygltf
