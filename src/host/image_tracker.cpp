// Names of the tracker camera's result codes, as they appear in the log.
#include "host/image_tracker.h"

namespace kivo {

const char* ToString(ResultCode code) {
    switch (code) {
        case ResultCode::Success:
            return "Success";
        case ResultCode::Fail:
            return "Fail";
    }
    return "Unknown";
}

}  // namespace kivo
