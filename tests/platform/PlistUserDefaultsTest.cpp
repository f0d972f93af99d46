/*
 * Exercises a preferences store that keeps each domain in one property list file. Most tests write
 * through one instance and then call open() again on the same folder, which stands in for a
 * restart: the second instance knows only what reached the file. Others plant a damaged, foreign
 * or blocking file first and check what is loaded, what is reported and what is left on disk. Load
 * errors and write errors are separate, and the write error describes the latest change or batch.
 */
#include "platform/linux/PlistUserDefaults.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/sim/ManualClock.h"
#include "support/TemporaryFolder.h"
#include "support/platform/BinaryPlistBytes.h"

namespace nuvek {
namespace {

namespace fs = std::filesystem;
namespace bplist = test::bplist;
using namespace std::string_literals;
using Date = PlistValue::Date;

// The cast drops anything below the clock's tick but keeps fractions of a second, so -0.25 stays a
// quarter second before 1970 and the rounding to whole seconds is left to the store.
Date dateAt(double secondsSince1970) {
    return Date(std::chrono::duration_cast<Date::duration>(
        std::chrono::duration<double>(secondsSince1970)));
}

// The folder must exist, because directory_iterator throws without an error_code argument. The
// order of the result is unspecified, so callers look at an entry only where a single copy is
// expected.
std::vector<fs::path> unreadableCopies(const fs::path& folder) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".unreadable-") != std::string::npos) copies.push_back(entry.path());
    }
    return copies;
}

// Every test gets its own fixture object and with it its own temporary folder, so nothing stored
// by one test is seen by another. Instances opened within a test share the folder and the clock.
class PlistUserDefaultsTest : public ::testing::Test {
  protected:
    std::shared_ptr<PlistUserDefaults> open() const {
        return PlistUserDefaults::open(paths, PlistUserDefaults::standardDomain, clock);
    }
    fs::path file() const {
        return PlistUserDefaults::fileFor(paths, PlistUserDefaults::standardDomain);
    }

    // The declaration order matters: paths is computed from folder, which must be constructed
    // before it and outlive its use.
    test::TemporaryFolder folder;
    Paths paths = folder.paths();
    // The clock is set by hand and shared by the instances, so a file name that depends on the
    // time comes out the same for each of them.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(PlistUserDefaultsTest, EveryValueTypeReadsBackFromAFreshInstanceWithItsType) {
    // The text holds markup characters, the end mark of a CDATA section, line breaks and trailing
    // spaces, which careless XML escaping or trimming would change. The integers include both ends
    // of the 64-bit range, and the empty values must not come back as absent.
    const std::map<std::string, PlistValue> values{
        {"true", true},
        {"false", false},
        {"negative", std::int64_t{-5}},
        {"smallest", std::numeric_limits<std::int64_t>::min()},
        {"largest", std::numeric_limits<std::int64_t>::max()},
        {"tenth", 0.1},
        {"negativeReal", -2.5},
        {"text", std::string("云杉 <a&b> ]]> \"q\"\n\tend  ")},
        {"emptyText", std::string()},
        {"bytes", PlistValue::Data{0, 1, 0, 255}},
        {"noBytes", PlistValue::Data{}},
        {"date", dateAt(1'800'000'000)},
        {"before2001", dateAt(-86'400)},
        {"array", PlistValue::Array{std::string("a"), std::int64_t{-1}, PlistValue::Array{}}},
        {"dictionary", PlistValue::Dictionary{{"inner", PlistValue::Dictionary{{"x", 1.5}}},
                                              {"empty", PlistValue::Dictionary{}}}},
    };
    {
        // The inner scope releases this instance before the file is read, so the values below
        // cannot come from its memory.
        auto defaults = open();
        for (const auto& [key, value] : values) defaults->set(key, value);
        EXPECT_FALSE(defaults->lastWriteError());
    }
    // Reads the raw file, since an instance would accept either form and hide which one was
    // written.
    EXPECT_EQ(test::readTextFile(file()).rfind("<?xml", 0), 0u) << "stored in XML form";

    auto reopened = open();
    for (const auto& [key, value] : values) {
        auto read = reopened->object(key);
        ASSERT_TRUE(read) << key;
        EXPECT_EQ(*read, value) << key;
    }
    EXPECT_TRUE(reopened->boolValue("true").valueOr(false));
    EXPECT_EQ(reopened->integerValue("negative").valueOr(0), -5);
}

TEST_F(PlistUserDefaultsTest, DatesKeepWholeSecondsSoTheyReadTheSameBeforeAndAfterARestart) {
    auto defaults = open();
    defaults->set("later", dateAt(1'800'000'000.75));
    defaults->set("earlier", dateAt(-0.25));  // rounds down, not towards zero
    defaults->set("farFuture", dateAt(5'000'000'000.0));
    // Read from the instance that set them, before any reload: the adjustment must happen on
    // setting, not only when the file is written. Otherwise a value would change at the next
    // start. The fraction .75 is dropped, -0.25 becomes -1, and 5 billion seconds is pulled back
    // to the end of the span.
    const auto later = defaults->dateValue("later");
    const auto earlier = defaults->dateValue("earlier");
    const auto farFuture = defaults->dateValue("farFuture");
    EXPECT_EQ(later.value(), dateAt(1'800'000'000));
    EXPECT_EQ(earlier.value(), dateAt(-1));
    EXPECT_LT(farFuture.value(), dateAt(5'000'000'000.0));  // the latest date the file holds

    auto reopened = open();
    EXPECT_EQ(reopened->dateValue("later").value(), later.value());
    EXPECT_EQ(reopened->dateValue("earlier").value(), earlier.value());
    EXPECT_EQ(reopened->dateValue("farFuture").value(), farFuture.value());
}

// A lookup has three outcomes: present, absent, or present with another type. The integer 1 is not
// taken for a boolean, so valueOr falls back to false, but it does read as the double 1.0.
TEST_F(PlistUserDefaultsTest, AValueOfAnotherTypeIsToldApartFromAnAbsentOneAfterReloading) {
    open()->set("flag", 1);
    auto defaults = open();
    EXPECT_TRUE(defaults->boolValue("flag").isWrongType());
    EXPECT_FALSE(defaults->boolValue("flag").valueOr(false));
    EXPECT_TRUE(defaults->boolValue("missing").isAbsent());
    EXPECT_EQ(defaults->integerValue("flag").valueOr(0), 1);
    EXPECT_EQ(defaults->doubleValue("flag").valueOr(0), 1.0);
}

TEST_F(PlistUserDefaultsTest, RemovalIsWrittenAtOnce) {
    auto defaults = open();
    defaults->set("kept", std::string("a"));
    defaults->set("dropped", std::string("b"));
    defaults->remove("dropped");
    // Removing a key that was never set must leave the rest of the domain alone.
    defaults->remove("neverSet");
    auto reopened = open();
    EXPECT_TRUE(reopened->hasValue("kept"));
    EXPECT_FALSE(reopened->hasValue("dropped"));
}

TEST_F(PlistUserDefaultsTest, ReadsAnotherApplicationsDomainInBinaryForm) {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "smooth", plist_new_bool(1));
    // The unsigned argument is 2^64 - 3, the same 64 bits as -3, and the store must give it back
    // as the signed number.
    plist_dict_set_item(root, "step", plist_new_uint(static_cast<std::uint64_t>(-3)));
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    test::writeTextFile(PlistUserDefaults::fileFor(paths, "com.example.scroller"),
                        std::string(bytes, length));
    // The encoded buffer is separate from the tree and freed on its own; the string handed to
    // writeTextFile was built with an explicit length because binary data may hold zero bytes. The
    // dictionary owns the nodes set in it, so freeing root frees them too.
    std::free(bytes);
    plist_free(root);

    auto other = PlistUserDefaults::open(paths, "com.example.scroller");
    EXPECT_FALSE(other->loadError());
    EXPECT_TRUE(other->boolValue("smooth").valueOr(false));
    EXPECT_EQ(other->integerValue("step").valueOr(0), -3);
}

TEST_F(PlistUserDefaultsTest, AnUnreadableFileStartsEmptyAndIsCopiedAsideOnceBeforeTheFirstWrite) {
    // Unreadable covers more than broken syntax: a well-formed list whose root is an array is no
    // domain either, and a date 1e12 seconds after 2001 is beyond what Date can count.
    const std::string contents[] = {
        "not a plist",
        "",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><true/></array></plist>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><integer>1",
        // These once aborted the process at every start.
        bplist::oneEntry(bplist::utf16(u"a\0é"s), bplist::ascii("v")),
        bplist::oneEntry(bplist::ascii("a"), bplist::utf16(u"a\0é"s)),
        bplist::oneEntry(bplist::ascii("a"), bplist::date(1e12)),
    };
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        // Clears the copy left by the previous content, which would otherwise be counted in this
        // round.
        fs::remove_all(paths.preferences);
        test::writeTextFile(file(), content);

        auto defaults = open();
        // Several of the contents do hold the key a, so this shows that nothing is salvaged from a
        // file that failed to load.
        EXPECT_FALSE(defaults->hasValue("a"));
        ASSERT_TRUE(defaults->loadError());
        EXPECT_NE(defaults->loadError()->description.find("无法读取"), std::string::npos);
        // Opening only reads. The copy waits for the first write, because that is when the
        // original content would be lost.
        EXPECT_TRUE(unreadableCopies(paths.preferences).empty()) << "nothing happens on reading";

        defaults->set("first", true);
        defaults->set("second", true);  // the copy is not made again over the first one
        EXPECT_FALSE(defaults->lastWriteError());
        const auto copies = unreadableCopies(paths.preferences);
        ASSERT_EQ(copies.size(), 1u);
        // The copy must match byte for byte, including contents with zero bytes, since it is the
        // only remaining trace of the old file.
        EXPECT_EQ(test::readTextFile(copies[0]), content);
        EXPECT_EQ(copies[0].extension(), ".plist");
        EXPECT_EQ(copies[0].filename().string().rfind("cn.vorn.nuvek.hotkeys.unreadable-", 0), 0u);
        // The write after the copy replaced the damaged file, so the next start loads normally.
        EXPECT_TRUE(open()->hasValue("second"));
    }
}

// XML has no way to hold U+0000, so one such value let into memory would spoil the later writes of
// the domain. It is therefore turned away by set itself.
TEST_F(PlistUserDefaultsTest, ValuesHoldingNulAreRefusedSoTheDomainStaysWritable) {
    auto defaults = open();
    defaults->set("kept", std::string("before"));
    // The character is tried in a value, in a key, at the end of a string in an array and in a
    // nested dictionary's key, so the check has to go through the whole value.
    const std::pair<std::string, PlistValue> refused[] = {
        {"kept", "a\0b"s},
        {"a\0b"s, true},
        {"list", PlistValue::Array{"x\0"s}},
        {"map", PlistValue::Dictionary{{"\0"s, 1}}},
    };
    for (const auto& [key, value] : refused) {
        defaults->set(key, value);
        const auto error = defaults->lastWriteError();
        ASSERT_TRUE(error) << key;
        EXPECT_NE(error->description.find("U+0000"), std::string::npos) << error->description;
    }
    // A refused set leaves the earlier value in place instead of removing or shortening it.
    EXPECT_EQ(defaults->stringValue("kept").valueOr(""), "before");
    EXPECT_FALSE(defaults->hasValue("list"));

    // An acceptable change clears the error left by the refusals and is written as usual.
    defaults->set("next", true);
    EXPECT_FALSE(defaults->lastWriteError());
    auto reopened = open();
    EXPECT_FALSE(reopened->loadError());
    EXPECT_EQ(reopened->stringValue("kept").valueOr(""), "before");
    EXPECT_TRUE(reopened->boolValue("next").valueOr(false));
}

TEST_F(PlistUserDefaultsTest, SeveralValuesSetTogetherAreKeptOrRefusedOneByOne) {
    auto defaults = open();
    defaults->set("kept", std::string("before"));
    // One bad value among four: the other three are stored, kept retains its old text, and the
    // error quotes the key so that the caller knows which one was left out.
    defaults->setValues({{"flag", true}, {"count", 3}, {"kept", "a\0b"s}, {"name", "新"s}});
    const auto error = defaults->lastWriteError();
    ASSERT_TRUE(error);
    EXPECT_NE(error->description.find("“kept”"), std::string::npos) << error->description;

    auto reopened = open();
    EXPECT_TRUE(reopened->boolValue("flag").valueOr(false));
    EXPECT_EQ(reopened->integerValue("count").valueOr(0), 3);
    EXPECT_EQ(reopened->stringValue("name").valueOr(""), "新");
    EXPECT_EQ(reopened->stringValue("kept").valueOr(""), "before");

    // The error belongs to the latest call, so a call without refusals resets it.
    defaults->setValues({{"flag", false}});
    EXPECT_FALSE(defaults->lastWriteError());
    EXPECT_FALSE(open()->boolValue("flag").valueOr(true));
}

TEST_F(PlistUserDefaultsTest, DatesAnotherWriterStoredAreKeptAsTheFileWillHoldThem) {
    // Sub-second and out-of-span dates, as a binary domain written elsewhere can hold them.
    test::writeTextFile(file(), bplist::document({bplist::dictionary({1, 2, 3}, {4, 5, 6}),
                                                  bplist::ascii("fraction"), bplist::ascii("late"),
                                                  bplist::ascii("early"), bplist::date(-0.25),
                                                  bplist::date(3e9), bplist::date(-3e9)}));
    // The planted dictionary refers to its keys and values by position: object 0 is the
    // dictionary, 1 to 3 are the keys and 4 to 6 the dates. These dates are readable, so they are
    // adjusted on loading and the file does not count as damaged.
    auto defaults = open();
    EXPECT_FALSE(defaults->loadError());
    using std::chrono::seconds;
    constexpr std::int64_t since1970 = 978'307'200;
    // A quarter second before 2001 rounds down to a full second before it. The offsets of 3
    // billion seconds either way exceed 32 bits and stop at the ends, 2147483647 and -2147483648.
    const std::pair<const char*, Date> expected[] = {
        {"fraction", Date(seconds(since1970 - 1))},
        {"late", Date(seconds(since1970 + std::numeric_limits<std::int32_t>::max()))},
        {"early", Date(seconds(since1970 + std::numeric_limits<std::int32_t>::min()))},
    };
    for (const auto& [key, date] : expected)
        EXPECT_EQ(defaults->dateValue(key).value(), date) << key;

    // Setting an unrelated key writes the whole domain again, dates included, so the reload below
    // compares the adjusted dates with their stored form.
    defaults->set("other", 1);
    EXPECT_FALSE(defaults->lastWriteError());
    auto reopened = open();
    for (const auto& [key, date] : expected)
        EXPECT_EQ(reopened->dateValue(key).value(), date) << key;
}

TEST_F(PlistUserDefaultsTest, WhileTheUnreadableFileCannotBeCopiedItIsNotOverwritten) {
    // Learn the copy's name with the same clock in another folder, then block that name with a
    // folder so that the copy fails (this holds even for root).
    test::TemporaryFolder other;
    test::writeTextFile(PlistUserDefaults::fileFor(other.paths(), "d"), "junk");
    PlistUserDefaults::open(other.paths(), "d", clock)->set("x", 1);
    std::string blockedName = unreadableCopies(other.paths().preferences).at(0).filename().string();
    // Swaps the domain d at the front for the standard one and keeps the rest, which the shared
    // clock makes identical. The literal has to match the standard domain, or the wrong name would
    // be blocked.
    blockedName.replace(0, blockedName.find(".unreadable-"), "cn.vorn.nuvek.hotkeys");
    // The folder gets a child so that it is not empty and cannot simply be replaced or removed to
    // make room for the copy.
    fs::create_directories(paths.preferences / blockedName / "inside");
    test::writeTextFile(file(), "junk");

    auto defaults = open();
    defaults->set("kept", std::string("in memory"));
    ASSERT_TRUE(defaults->lastWriteError());
    // Keeping the only original comes before saving: without a copy the file is left as it was,
    // and the new value lives in memory until a write succeeds.
    EXPECT_EQ(test::readTextFile(file()), "junk");
    EXPECT_EQ(defaults->stringValue("kept").valueOr(""), "in memory");

    fs::remove_all(paths.preferences / blockedName);
    // With the name free again, any later change retries both steps, first the copy and then the
    // write, which also saves the value set during the failure.
    defaults->set("next", true);
    EXPECT_FALSE(defaults->lastWriteError());
    EXPECT_EQ(test::readTextFile(paths.preferences / blockedName), "junk");
    EXPECT_EQ(open()->stringValue("kept").valueOr(""), "in memory");
}

TEST_F(PlistUserDefaultsTest, AFailedWriteIsReportedKeepsTheValueAndTheNextWriteSavesIt) {
    // A regular file where the Preferences folder should be fails even for root.
    test::writeTextFile(paths.preferences, "blocker");
    auto defaults = open();
    EXPECT_FALSE(defaults->loadError()) << "a missing domain is not an error";

    // Opening succeeds because nothing is stored yet; the blocked folder only matters once
    // something has to be written.
    defaults->set("kept", 7);
    const auto error = defaults->lastWriteError();
    ASSERT_TRUE(error);
    EXPECT_NE(error->description.find("无法"), std::string::npos) << error->description;
    EXPECT_EQ(defaults->integerValue("kept").valueOr(0), 7);

    fs::remove(paths.preferences);
    // The write covers everything in memory, so setting another key also saves kept, and the
    // folder that was missing is made on the way.
    defaults->set("later", true);
    EXPECT_FALSE(defaults->lastWriteError());
    EXPECT_EQ(open()->integerValue("kept").valueOr(0), 7);
}

// Changes inside a batch read back at once but reach the file once, when the outermost batch
// ends; how that write went, or a value the batch refused, is the last write's error then.
TEST_F(PlistUserDefaultsTest, ABatchOfChangesIsWrittenOnceWhenTheOutermostBatchEnds) {
    auto defaults = open();
    defaults->set("before", 1);
    {
        UserDefaultsBatch outer(*defaults);
        {
            // Batches nest by scope. When this one is destroyed the outer one is still open, so no
            // write takes place.
            UserDefaultsBatch inner(*defaults);
            defaults->set("first", 2);
            defaults->setValues({{"second", 3}, {"third", std::string("三")}});
            defaults->remove("before");
            // Reads inside a batch see its changes although the file does not have them yet.
            EXPECT_EQ(defaults->integerValue("second").valueOr(0), 3);
        }
        // A second instance reads the file in the middle of the batch and finds the old state,
        // which shows that the end of the inner batch wrote nothing.
        const auto unchanged = open();
        EXPECT_EQ(unchanged->integerValue("before").valueOr(0), 1);
        EXPECT_FALSE(unchanged->hasValue("first"));
        // The refusal is remembered until the batch ends; the other changes still go through.
        defaults->set("refused", "a\0b"s);
    }
    const auto reopened = open();
    EXPECT_FALSE(reopened->hasValue("before"));
    EXPECT_EQ(reopened->integerValue("first").valueOr(0), 2);
    EXPECT_EQ(reopened->stringValue("third").valueOr(""), "三");
    // The write itself succeeded, as the reopened values show, yet the refusal must still be
    // reported and not be covered up by that success.
    const auto refused = defaults->lastWriteError();
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->description.find("U+0000"), std::string::npos) << refused->description;

    // A refusal belongs to its own batch: one that changed nothing else does not carry it over.
    {
        // With its only change refused, this batch has nothing to save. If its error were cleared
        // only by a write, it could leak into the batch that follows.
        UserDefaultsBatch refusedOnly(*defaults);
        defaults->set("refusedAgain", "a\0b"s);
    }
    {
        UserDefaultsBatch clean(*defaults);
        defaults->set("clean", true);
    }
    EXPECT_FALSE(defaults->lastWriteError());

    // A batch whose write fails says so, and keeps its values for the next write.
    fs::remove_all(paths.preferences);
    test::writeTextFile(paths.preferences, "blocker");
    {
        UserDefaultsBatch batch(*defaults);
        defaults->set("late", true);
    }
    ASSERT_TRUE(defaults->lastWriteError());
    fs::remove(paths.preferences);
    // A change outside any batch is written at once and takes the value from the failed batch with
    // it.
    defaults->set("after", true);
    EXPECT_TRUE(open()->boolValue("late").valueOr(false));
}

}  // namespace
}  // namespace nuvek
