#pragma once

#include <memory>
#include <vector>

#include "platform/ImageHandle.h"
#include "platform/Pasteboard.h"

namespace nuvek {

// The desktop clipboard: its plain text, and every format it offers with its bytes. Main thread
// only (after the application object exists).
class QtPasteboard final : public Pasteboard {
  public:
    std::optional<std::string> string() const override;
    void clearContents() override;
    [[nodiscard]] bool setString(std::string_view text) override;
    PasteboardSnapshot snapshot() const override;
    [[nodiscard]] bool restore(const PasteboardSnapshot& snapshot) override;

    // The image on the clipboard, decoded by Qt from whichever image format its owner offers
    // (a desktop clipboard holds one image at most); empty when there is none.
    std::vector<std::shared_ptr<const ImageHandle>> images() const;
};

}  // namespace nuvek
