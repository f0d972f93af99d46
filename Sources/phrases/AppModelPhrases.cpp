#include "AppModel.h"

namespace nuvek {

// The phrase expander is not built yet: the reload keeps the permission flag current.
void AppModel::reloadPhraseExpander() {
    advancedListeningAuthorized = env_.accessibility->isProcessTrusted();
}

void AppModel::showPhraseWindow() {
    selectedModuleName = std::string("快捷短语");
    if (showWindowHandler) showWindowHandler();
}

}  // namespace nuvek
