// The system share sheet: hands a file, with a subject and a text, to whatever the user shares it with.
#pragma once

#include <string>

#include "host/result.h"

namespace kivo {

struct ShareRequest {
    std::string filePath;  // no content type is given; the receiver tells it from the file
    std::string subject;
    std::string text;

    friend bool operator==(const ShareRequest&, const ShareRequest&) = default;
};

class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    // Opens the share sheet and returns at once; what the user then does is not observed. An error when
    // the file is missing or no share sheet could be opened (the app ignores it; it is for the log).
    virtual Status Share(const ShareRequest& request) = 0;
};

}  // namespace kivo
