/*
 * Builds the environment a model runs in from the fixture's simulated parts, and writes the files
 * it starts from below the temporary folder. Tests first arrange bundles, rules and defaults, then
 * call makeModel(), which takes a new environment over the same shared parts. The clock, defaults
 * and paths also go to the process-wide diagnostics, which are configured in the constructor and
 * reset in the destructor.
 */
#include "support/ModelFixture.h"

#include "platform/PlistCodec.h"
#include "rules/ShortcutItemJson.h"
#include "shell/AppDiagnostics.h"

namespace nuvek::test {

namespace {

// The aliasing constructor with an empty owner gives a pointer that never deletes the queue. The
// queue is part of the fixture's `time`, so nothing may use this pointer after the fixture is
// gone.
std::shared_ptr<MainQueue> unowned(MainQueue& queue) {
    return std::shared_ptr<MainQueue>(std::shared_ptr<void>(), &queue);
}

}  // namespace

// The hot-key center needs the queue, so `time` must stay declared before `hotKeys`.
ModelFixture::ModelFixture() : hotKeys(std::make_shared<SimHotKeyCenter>(time.queue)) {
    AppDiagnosticsConfig config;
    config.defaults = defaults;
    config.clock = time.clock;
    config.paths = paths;
    // Reports every variable as unset, so the environment the tests are run from has no influence.
    config.environment = [](const std::string&) { return std::optional<std::string>(); };
    AppDiagnostics::configure(std::move(config));
}

ModelFixture::~ModelFixture() {
    // The model goes first, so that anything it logs on its way out still finds the diagnostics
    // configured.
    model_.reset();
    AppDiagnostics::reset();
}

AppModelEnvironment ModelFixture::environment() {
    AppModelEnvironment env;
    env.clock = time.clock;
    env.mainQueue = unowned(time.queue);
    env.paths = paths;
    // The same root that systemApplications() uses, so bundles placed there lie below the model's
    // system root.
    env.systemRoot = folder.path() / "root";
    env.collationLocale = "en_US";
    env.mainBundlePath = bundlePath;
    env.defaults = defaults;
    env.uuids = uuids;
    env.workspace = workspace;
    env.bundles = std::make_shared<ApplicationBundleFileReader>();
    env.accessibility = accessibility;
    env.hotKeyCenter = hotKeys;
    env.eventTapFactory = taps;
    env.threads = std::make_shared<SystemThreadFactory>();
    // Both centers are made anew for each environment, unlike the fixture's members, so a second
    // model does not get the first one's.
    env.notificationCenter = std::make_shared<LocalNotificationCenter>();
    env.distributedNotificationCenter = std::make_shared<LocalNotificationCenter>();
    env.urlOpener = opener;
    env.pasteboard = pasteboard;
    env.updater = updater;
    env.processActivities = processActivities;
    env.powerAssertions = powerAssertions;
    env.systemStatistics = systemStatistics;
    return env;
}

AppModel& ModelFixture::makeModel(bool withEngine) {
    // The earlier model is gone before the next is built, so two never exist at once; references
    // to the old one end here.
    model_.reset();
    model_ = std::make_unique<AppModel>(environment());
    if (withEngine) model_->createHotkeyManager();
    return *model_;
}

std::filesystem::path ModelFixture::makeBundle(const std::filesystem::path& parent,
                                               const std::string& fileName,
                                               const PlistValue::Dictionary& info) {
    const auto bundle = parent / fileName;
    // writeTextFile() creates the missing folders, so `parent` need not exist yet.
    writeTextFile(bundle / "Contents" / "Info.plist", xmlPropertyList(PlistValue(info)));
    return bundle;
}

std::filesystem::path ModelFixture::makeApp(const std::filesystem::path& parent,
                                            const std::string& fileName,
                                            const std::string& bundleID,
                                            const std::string& displayName) {
    PlistValue::Dictionary info{{"CFBundleIdentifier", bundleID}};
    // Without a display name the key is left out rather than written empty.
    if (!displayName.empty()) info["CFBundleDisplayName"] = displayName;
    return makeBundle(parent, fileName, info);
}

std::filesystem::path ModelFixture::installApp(const std::filesystem::path& parent,
                                               const std::string& fileName,
                                               const std::string& bundleID,
                                               const std::string& displayName) {
    auto bundle = makeApp(parent, fileName, bundleID, displayName);
    // The files alone do not tell the simulated workspace about the bundle; this does.
    workspace->installApplication(bundle, bundleID);
    return bundle;
}

std::filesystem::path ModelFixture::systemApplications() const {
    return folder.path() / "root" / "System" / "Applications";
}

std::filesystem::path ModelFixture::rulesFile() const {
    return paths.applicationSupport / "nuvek-hotkeys" / "shortcuts.json";
}

void ModelFixture::writeRules(const std::vector<ShortcutItem>& rules) {
    writeTextFile(rulesFile(), encodeShortcutItems(rules));
}

// Take one stamp before a step and one after: equal stamps mean that the step registered nothing
// anew.
std::vector<std::uint64_t> ModelFixture::registrationStamp() const {
    std::vector<std::uint64_t> stamp;
    for (const auto& registered : hotKeys->registrations()) stamp.push_back(registered.ref.value);
    return stamp;
}

ShortcutItem makeRule(std::string name, std::string key, std::vector<std::string> modifiers,
                      ShortcutAction action, std::string target, std::string note) {
    ShortcutItem item;
    // Built before `name` is moved from. Rules with the same name get the same id: "Mail" always
    // gives "id-Mail".
    item.id = "id-" + name;
    item.name = std::move(name);
    item.scope = "App";
    item.key = std::move(key);
    item.modifiers = std::move(modifiers);
    item.action = action;
    item.target = std::move(target);
    item.enabled = true;
    item.note = std::move(note);
    return item;
}

}  // namespace nuvek::test
