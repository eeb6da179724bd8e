// The two head-anchored model component types. They behave identically; each keeps its own class-level
// face-found flag, so an Object3D and an Object3D1 never share it.
#pragma once

#include <string_view>

#include "face/head_anchored_model.h"

namespace kivo {

class Object3D final : public HeadAnchoredModel {
  public:
    static constexpr std::string_view kTypeName = "Object3D";
    static void Describe(Schema<Object3D>& s) { DescribeModel(s); }
    Object3D() : HeadAnchoredModel(faceDetected) {}

    // A face was tracked in the last frame that had a picture; outlives the screen.
    static bool faceDetected;
};

class Object3D1 final : public HeadAnchoredModel {
  public:
    static constexpr std::string_view kTypeName = "Object3D1";
    static void Describe(Schema<Object3D1>& s) { DescribeModel(s); }
    Object3D1() : HeadAnchoredModel(faceDetected) {}

    static bool faceDetected;
};

}  // namespace kivo
