// A gallery for behaviour tests: records every save and keeps the saved files in memory.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/services/gallery.h"

namespace kivo {

class FakeGallery : public Gallery {
  public:
    struct Request {
        Bytes picture;
        std::string album;
        std::string fileNamePattern;
    };

    // Numbers "{0}" as the real gallery does (the smallest number whose file is not in `files`) and
    // returns "album/name"; fails, storing nothing, on a pattern without "{0}" or when `failure` is set.
    Result<std::string> SaveImage(const Bytes& picture, const std::string& album,
                                  const std::string& fileNamePattern) override;

    std::vector<Request> requests;       // every call, in order, failed ones included
    std::map<std::string, Bytes> files;  // saved files by "album/name"; a test may remove some
    std::optional<std::string> failure;
};

}  // namespace kivo
