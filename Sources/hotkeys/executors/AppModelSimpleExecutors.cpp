#include "AppModel.h"
#include "hotkeys/executors/KeyCombinationPost.h"
#include "hotkeys/executors/WebAddress.h"
#include "phrases/PasteboardSwap.h"

// The small executors: open a web address, send a key combination to the front application,
// type a text by pasting it.

namespace nuvek {

namespace {

constexpr std::string_view kPasteCombination = "⌘ V";

}  // namespace

void AppModel::openURL(std::string_view target) {
    const auto url = webAddressToOpen(target);
    if (!url) {
        statusMessage = "网址无效：" + std::string(target);
        return;
    }
    // Whether the desktop accepted it is not looked at, as with the system's own handler.
    if (env_.urlOpener) static_cast<void>(env_.urlOpener->openURL(*url));
}

void AppModel::sendShortcut(std::string_view text) {
    if (!postKeyCombination(*env_.keyEventPoster, text, false)) {
        statusMessage = "快捷键转换无效：" + std::string(text);
    }
}

void AppModel::insertText(std::string_view text) {
    if (text.empty()) {
        statusMessage = "短语内容为空。";
        return;
    }
    auto swap = swapPasteboardText(*env_.pasteboard, text);
    if (!swap.written) {
        // A paste now would put in something else than the phrase.
        statusMessage = "无法输入短语：剪贴板不接受文本。";
        return;
    }
    static_cast<void>(postKeyCombination(*env_.keyEventPoster, kPasteCombination, true));
    statusMessage = "已输入短语。";
    schedulePasteboardRestore(*env_.mainQueue, env_.pasteboard, std::string(text),
                              std::move(swap.previous));
}

}  // namespace nuvek
