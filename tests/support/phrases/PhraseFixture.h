#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "phrases/PhraseItemJson.h"
#include "platform/sim/SimKeyboard.h"
#include "support/DesktopModelFixture.h"

namespace nuvek::test {

// A model with its phrases on the simulated desktop: an editor application in front holding a
// text, and a keyboard whose keys (typed by the test or posted by the program) pass the session
// taps before they reach the front application.
class PhraseFixture : public DesktopModelFixture {
  protected:
    PhraseFixture() {
        RunningApplication editor;
        editor.bundleIdentifier = "com.example.editor";
        editor.localizedName = "编辑器";
        editor.isActive = true;
        editorPid = workspace->addRunning(editor);
        RunningApplication self;
        self.bundleIdentifier = "cn.vorn.nuvek.hotkeys";
        self.localizedName = "云杉工坊";
        selfPid = workspace->addRunning(self);
        workspace->setCurrentApplication(self);
        keyboard.listenTo(*keys);
    }

    // The model, started as the program starts it (rules, phrases, engines).
    AppModel& startModel() {
        AppModel& m = makeDesktopModel(desktopEnvironment(true));
        m.start();
        time.queue.runReady();
        return m;
    }

    std::filesystem::path phrasesFile() const {
        return paths.applicationSupport / "nuvek-hotkeys" / "phrases.json";
    }
    void writePhrases(const std::vector<PhraseItem>& phrases) {
        writeTextFile(phrasesFile(), encodePhraseItems(phrases));
    }
    std::vector<PhraseItem> phrasesOnDisk() const {
        auto decoded = decodePhraseItemsDocument(readTextFile(phrasesFile()));
        EXPECT_TRUE(decoded.hasValue()) << readTextFile(phrasesFile());
        return decoded ? *decoded : std::vector<PhraseItem>{};
    }
    std::string editorText() const { return desktop->text(editorPid); }
    // The text of the events log ("" when there is none).
    std::string eventsLog() const {
        std::ifstream in(paths.logs / "nuvek-hotkeys" / "events.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    SimKeyboard keyboard{taps, desktop};
    std::int32_t editorPid = 0;
    std::int32_t selfPid = 0;
};

inline PhraseItem phrase(std::string id, std::string trigger, std::string output,
                         bool enabled = true) {
    return PhraseItem{std::move(id), std::move(trigger), std::move(output), enabled, ""};
}

}  // namespace nuvek::test
