#include "AppModel.h"
#include "text/TextCollation.h"
#include "text/TextFolding.h"

// The model's folding and collation, made at first use and kept: their ICU objects are costly
// to open and the first window should not wait for them.

namespace nuvek {

const TextFolding& AppModel::textFolding() const {
    if (!textFolding_) textFolding_ = std::make_unique<TextFolding>();
    return *textFolding_;
}

const TextCollation& AppModel::textCollation() const {
    if (!textCollation_) {
        textCollation_ =
            std::make_unique<TextCollation>(TextCollation::forSetting(env_.collationLocale));
    }
    return *textCollation_;
}

}  // namespace nuvek
