// A share sheet for behaviour tests: records every request in order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/services/share_sheet.h"

namespace kivo {

class FakeShareSheet : public ShareSheet {
  public:
    Status Share(const ShareRequest& request) override {
        requests.push_back(request);
        return failure ? Status::Error(*failure) : Status::Ok();
    }

    std::vector<ShareRequest> requests;
    std::optional<std::string> failure;  // when set, Share returns this error (after recording)
};

}  // namespace kivo
