#pragma once

#include <memory>
#include <string>

#include "platform/ImageHandle.h"

namespace nuvek {

// One screenshot of the feedback form: an identifier of its own (names may repeat), the image
// and its label ("clipboard-3.png", or the name of the file it came from).
struct FeedbackAttachment {
    std::string id;
    std::shared_ptr<const ImageHandle> image;
    std::string name;

    bool operator==(const FeedbackAttachment&) const = default;
};

}  // namespace nuvek
