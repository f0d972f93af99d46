#include "AppModel.h"

namespace nuvek {

// The phrase expander is not built yet: the reload keeps the permission flag current.
void AppModel::reloadPhraseExpander() {
    advancedListeningAuthorized = env_.accessibility->isProcessTrusted();
}

void AppModel::showPhraseWindow() {
    selectedModuleName = std::string(ModuleNames::phrases);
    if (showWindowHandler) showWindowHandler();
}

}  // namespace nuvek
