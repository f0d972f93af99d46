/*
 * Covers how the phrase list is loaded, edited, saved and kept when its file cannot be read. Tests
 * put a file in place, load a model, change the list and then compare memory, disk and status
 * line. Saves are either immediate or put off by 0.35 s, and a change of the file's inode shows
 * that a write took place. Memory and disk may differ after a failed save: the edit stays in the
 * list and the file stays as it was.
 */
#include <sys/stat.h>

#include "platform/FileIO.h"
#include "support/phrases/PhraseFixture.h"

namespace nuvek::test {
namespace {

class PhraseStore : public PhraseFixture {
  protected:
    // Calls loadPhrases alone, so the status line can be checked as loading left it. Tests that
    // need the expander use startModel instead.
    AppModel& loadedModel() {
        AppModel& m = makeDesktopModel(desktopEnvironment(true));
        m.loadPhrases();
        return m;
    }
    std::vector<std::filesystem::path> keptCopies() const {
        std::vector<std::filesystem::path> copies;
        // The iterator throws if the folder does not exist, so the phrase file's folder must be
        // there before this is called.
        for (const auto& entry : std::filesystem::directory_iterator(phrasesFile().parent_path())) {
            if (entry.path().filename().string().starts_with("phrases.unreadable-")) {
                copies.push_back(entry.path());
            }
        }
        return copies;
    }
    // Every atomic write puts a new file in place.
    ino_t fileIdentity() const {
        struct stat info {};
        // A missing file gives 0, which differs from the number of a written one.
        return ::stat(phrasesFile().c_str(), &info) == 0 ? info.st_ino : 0;
    }
    // Edits the first phrase's trigger through the page's binding.
    void editTrigger(AppModel& m, const std::string& trigger) {
        auto binding = m.bindingForPhrase(m.phrases->front().id);
        // In a helper a failed ASSERT leaves only the helper; the calling test goes on with the
        // trigger unchanged.
        ASSERT_TRUE(binding);
        PhraseItem edited = binding->get();
        edited.trigger = trigger;
        binding->set(edited);
    }
};

TEST_F(PhraseStore, FirstRunWritesTheSampleAndSelectsIt) {
    AppModel& m = loadedModel();
    ASSERT_EQ(m.phrases->size(), 1u);
    const PhraseItem& sample = m.phrases->front();
    EXPECT_EQ(sample.trigger, "ppdz");
    EXPECT_EQ(sample.output, "通讯地址");
    EXPECT_TRUE(sample.enabled);
    EXPECT_EQ(sample.note, "示例：输入 ppdz 自动替换成通讯地址。");
    EXPECT_EQ(*m.selectedPhraseID, sample.id);
    // The sample is on disk as soon as it is loaded, without a save by the user, and the status
    // line says nothing about it.
    EXPECT_EQ(phrasesOnDisk(), *m.phrases);
    EXPECT_EQ(*m.statusMessage, "正在启动...");
}

TEST_F(PhraseStore, AnEmptyArrayIsAnEmptyListWithoutSample) {
    writeTextFile(phrasesFile(), "[]");
    AppModel& m = loadedModel();
    EXPECT_TRUE(m.phrases->empty());
    // The star reads the model's property, whose value is itself an optional, so this is a
    // comparison and not an access to an empty value.
    EXPECT_EQ(*m.selectedPhraseID, std::nullopt);
    // An empty list is a valid choice of the user. Only a missing file brings the sample; this one
    // is not rewritten.
    EXPECT_EQ(readTextFile(phrasesFile()), "[]");
}

TEST_F(PhraseStore, ExtraMembersAreDroppedAndMembersAreWrittenInSortedOrder) {
    writeTextFile(phrasesFile(),
                  R"([{"trigger":"Addr ","colour":"red","output":"地址\n第二行","id":"A",)"
                  R"("enabled":false,"note":"备注"}])");
    AppModel& m = loadedModel();
    ASSERT_EQ(m.phrases->size(), 1u);
    // The blank after "Addr" survives loading. Triggers are trimmed for matching, not in the
    // stored list.
    EXPECT_EQ(m.phrases->front(), (PhraseItem{"A", "Addr ", "地址\n第二行", false, "备注"}));
    m.savePhrasesOnly();
    const std::string written = readTextFile(phrasesFile());
    EXPECT_EQ(written.find("colour"), std::string::npos);
    std::vector<std::size_t> places;
    for (const char* key : {"\"enabled\"", "\"id\"", "\"note\"", "\"output\"", "\"trigger\""}) {
        // There is one phrase in the file, so the first place of each key is its place in that
        // phrase, and rising places mean sorted keys.
        places.push_back(written.find(key));
        EXPECT_NE(places.back(), std::string::npos) << key;
    }
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << written;
}

// A bad element fails the whole read: the sample is shown, the file is kept as it was until the
// first save, which first keeps a copy of it beside it.
TEST_F(PhraseStore, AnUnreadableFileIsKeptAsideBeforeTheFirstSave) {
    const std::string unreadable =
        R"([{"enabled":true,"id":"A","note":"","output":"甲","trigger":"aa"},)"
        R"({"enabled":true,"id":"B","output":"乙","trigger":"bb"}])";
    // The reasons count phrases from 1: in the first case the element at index 1 lacks its note
    // and is reported as the second phrase.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {unreadable, "第 2 条短语缺少“note”。"},
        {R"([{"enabled":"yes","id":"A","note":"","output":"甲","trigger":"aa"}])",
         "第 1 条短语的“enabled”应为布尔值（true 或 false）。"},
        {R"({"phrases":[]})", "文件内容应为短语列表（JSON 数组）。"},
        {"[{", "文件不是有效的 JSON。"},
    };
    for (const auto& c : cases) {
        // Removes the copies kept by the case before, which would otherwise spoil the counts
        // below.
        std::filesystem::remove_all(phrasesFile().parent_path());
        writeTextFile(phrasesFile(), c.text);
        AppModel& m = loadedModel();
        EXPECT_EQ(*m.statusMessage, "快捷短语读取失败，已载入默认值：" + c.reason);
        ASSERT_EQ(m.phrases->size(), 1u);
        EXPECT_EQ(m.phrases->front().trigger, "ppdz");
        EXPECT_EQ(*m.selectedPhraseID, m.phrases->front().id);
        // Loading alone neither changes the file nor copies it; both wait for the first save,
        // which addPhrase makes at once.
        EXPECT_EQ(readTextFile(phrasesFile()), c.text);
        EXPECT_TRUE(keptCopies().empty());

        m.addPhrase();
        const auto copies = keptCopies();
        ASSERT_EQ(copies.size(), 1u) << c.text;
        EXPECT_EQ(readTextFile(copies.front()), c.text);
        EXPECT_EQ(phrasesOnDisk(), *m.phrases);
        m.savePhrasesOnly();  // one copy is enough
        EXPECT_EQ(keptCopies().size(), 1u);
    }
}

// Start-up reloads the hot keys right after loading; the phrase file's complaint stays in
// front of whatever that reload says.
TEST_F(PhraseStore, StartUpKeepsTheLoadFailureVisible) {
    writeTextFile(phrasesFile(), "[{");
    AppModel& m = startModel();
    EXPECT_TRUE(
        m.statusMessage->starts_with("快捷短语读取失败，已载入默认值：文件不是有效的 JSON。"))
        << *m.statusMessage;
    keyboard.type("ppdz");
    time.advance(1);
    EXPECT_EQ(editorText(), "通讯地址");  // the sample works meanwhile
}

TEST_F(PhraseStore, WhenTheCopyCannotBeKeptTheSaveIsRefused) {
    // Valid JSON, but its element is no phrase, so the read fails and the next save has to keep a
    // copy first.
    writeTextFile(phrasesFile(), "[1]");
    AppModel& m = loadedModel();
    // The copy's place is taken by a folder that cannot be overwritten.
    const auto copy = phrasesFile().parent_path() /
                      ("phrases.unreadable-" + fileTimestamp(time.clock->now()) + ".json");
    // A folder with something in it cannot be replaced by a file. The name is built from the test
    // clock, which stands still until the save, so both arrive at the same path.
    std::filesystem::create_directories(copy / "blocker");
    m.addPhrase();
    EXPECT_TRUE(m.statusMessage->starts_with("快捷短语保存失败：")) << *m.statusMessage;
    // Writing without a copy would destroy the only text of the unreadable file, so it stays
    // untouched.
    EXPECT_EQ(readTextFile(phrasesFile()), "[1]");
    EXPECT_EQ(m.phrases->size(), 2u);  // memory keeps the edit
}

TEST_F(PhraseStore, AWriteFailureIsReportedAndTheListStays) {
    AppModel& m = loadedModel();
    std::filesystem::remove(phrasesFile());
    // The same obstacle at the phrase file's own path: a folder that is not empty makes the write
    // fail.
    std::filesystem::create_directories(phrasesFile() / "blocker");
    m.addPhrase();
    EXPECT_TRUE(m.statusMessage->starts_with("快捷短语保存失败：")) << *m.statusMessage;
    EXPECT_EQ(m.phrases->size(), 2u);
    // The added phrase is selected even though it did not reach the disk.
    EXPECT_EQ(*m.selectedPhraseID, m.phrases->back().id);
}

// Ten edits 0.1 s apart: one write and one reload, 0.35 s after the last; the reload is what
// makes the new trigger expand.
TEST_F(PhraseStore, ABurstOfEditsGivesOneWriteAndOneReload) {
    AppModel& m = startModel();
    const ino_t before = fileIdentity();
    for (int i = 0; i < 10; ++i) {
        editTrigger(m, "qq" + std::string(1, static_cast<char>('a' + i)));
        // The later calls pass false, yet the reload still happens: a request once made is kept
        // until the put-off save runs.
        m.schedulePhrasesSave(i == 0);  // only the first asks for the reload
        time.advance(0.1);
    }
    // The loop ended 0.1 s after the last edit, so this makes 0.34 s, just short of the save. The
    // 0.01 s below completes the 0.35 s.
    time.advance(0.24);
    EXPECT_EQ(fileIdentity(), before);
    keyboard.type("qqj");
    EXPECT_EQ(editorText(), "qqj");  // the expander still has the old list
    time.advance(0.01);
    EXPECT_NE(fileIdentity(), before);
    EXPECT_EQ(phrasesOnDisk().front().trigger, "qqj");
    const ino_t written = fileIdentity();
    // A second write, left over from one of the other nine edits, would show up as a new inode
    // here.
    time.advance(5);
    EXPECT_EQ(fileIdentity(), written);

    desktop->setText(editorPid, "");
    keyboard.type("qqj");
    time.advance(1);
    EXPECT_EQ(editorText(), "通讯地址");
}

TEST_F(PhraseStore, AnImmediateSaveReplacesAPendingOne) {
    AppModel& m = loadedModel();
    editTrigger(m, "xy");
    m.schedulePhrasesSave(true);
    time.advance(0.2);
    // Comes 0.2 s into the 0.35 s wait. The immediate save writes the whole list, so the pending
    // edit "xy" goes to disk with it.
    m.addPhrase();
    const auto onDisk = phrasesOnDisk();
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(onDisk.front().trigger, "xy");
    const ino_t written = fileIdentity();
    time.advance(1);
    EXPECT_EQ(fileIdentity(), written);
    // The put-off save is taken out of the queue, not left to run without effect.
    EXPECT_EQ(time.queue.pendingCount(), 0u);
}

// Edits of the last 0.35 s are written at quit; the expander, which ends with the process, is
// not reloaded for them.
TEST_F(PhraseStore, QuittingWritesAPendingSaveWithoutAReload) {
    AppModel& m = startModel();
    editTrigger(m, "bye");
    m.schedulePhrasesSave(true);
    m.shutdown();
    EXPECT_EQ(phrasesOnDisk().front().trigger, "bye");
    time.advance(1);
    // The expander still has the list from the start: "bye" stays as typed, while the sample's old
    // trigger expands.
    keyboard.type("bye ppdz");
    time.advance(1);
    EXPECT_EQ(editorText(), "bye 通讯地址");
}

TEST_F(PhraseStore, DeletingMovesTheSelection) {
    // The selection moves to the phrase that takes the deleted one's place, or to the last if
    // there is none after it. An unknown id or no selection deletes nothing. With two phrases of
    // id "A" only the first goes, and the other is then selected.
    const struct {
        std::vector<std::string> ids;
        std::optional<std::string> selected;
        std::vector<std::string> left;
        std::optional<std::string> selectedAfter;
    } cases[] = {
        {{"A", "B", "C"}, "B", {"A", "C"}, "C"},
        {{"A", "B", "C"}, "C", {"A", "B"}, "B"},
        {{"A", "B", "C"}, "A", {"B", "C"}, "B"},
        {{"A"}, "A", {}, std::nullopt},
        {{"A", "B"}, "Z", {"A", "B"}, "Z"},
        {{"A", "B"}, std::nullopt, {"A", "B"}, std::nullopt},
        {{"A", "A", "B"}, "A", {"A", "B"}, "A"},
    };
    for (const auto& c : cases) {
        std::vector<PhraseItem> list;
        for (const auto& id : c.ids) list.push_back(phrase(id, "t" + id, "o" + id));
        writePhrases(list);
        AppModel& m = loadedModel();
        m.selectedPhraseID = c.selected;
        const ino_t before = fileIdentity();
        m.deleteSelectedPhrase();
        std::vector<std::string> left;
        for (const auto& p : *m.phrases) left.push_back(p.id);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(*m.selectedPhraseID, c.selectedAfter);
        const bool deleted = left.size() < c.ids.size();
        EXPECT_EQ(fileIdentity() != before, deleted) << "written only when something went";
        if (deleted) {
            EXPECT_EQ(phrasesOnDisk(), *m.phrases);
        }
    }
}

TEST_F(PhraseStore, ABindingToAVanishedPhraseReadsBlankAndWritesNothing) {
    writePhrases({phrase("A", "aa", "甲"), phrase("B", "bb", "乙")});
    AppModel& m = loadedModel();
    auto binding = m.bindingForPhrase("A");
    ASSERT_TRUE(binding);
    m.selectedPhraseID = "A";
    m.deleteSelectedPhrase();
    // The binding outlives its phrase because it looks it up by id on each use. It keeps the id
    // and gives empty, disabled values.
    EXPECT_EQ(binding->get(), (PhraseItem{"A", "", "", false, ""}));
    // A late write from an open editor must not bring the deleted phrase back into the list.
    binding->set(phrase("A", "zz", "丙"));
    EXPECT_EQ(*m.phrases, (std::vector<PhraseItem>{phrase("B", "bb", "乙")}));
    EXPECT_FALSE(m.bindingForPhrase("A"));
}

}  // namespace
}  // namespace nuvek::test
