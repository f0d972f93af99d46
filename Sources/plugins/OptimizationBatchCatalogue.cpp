/*
 * Builds the shell text of the fixed batches for the requested profile. Bodies that change another
 * application's preferences get the backup function put in front by withBackup, and each checks
 * for its application before touching a file. For the Linux desktop the fixed commands then go
 * through applyOptimizationLinuxSubstitutions. The Caps Lock command is filled in last, because it
 * contains a path supplied by the caller.
 */
#include "plugins/OptimizationBatchCatalogue.h"

#include "plugins/OptimizationBatchIDs.h"

// The batch texts. Each stands alone inside the runner's "set -e" script: a failing command
// ends the run with its status, and the endings a batch chooses itself (44, 45, 46) are written
// out. Paths, keys, values and printed lines are the ones the imported applications and the
// runner's status rules expect.

namespace nuvek {

namespace {

// A preference file is copied beside itself before anything writes it. A copy already made in
// the same second is never overwritten: "-2", "-3", ... follow the stamp.
constexpr std::string_view kBackupFunction = R"SH(nuvek_backup() {
  [ -f "$1" ] || return 0
  local stamp="$(/bin/date +%Y%m%d%H%M%S)"
  local copy="$1.nuvek-backup-$stamp"
  local n=2
  while [ -e "$copy" ]; do
    copy="$1.nuvek-backup-$stamp-$n"
    n=$((n + 1))
  done
  /bin/cp "$1" "$copy"
})SH";

// The second command runs only when the first fails, and its status is then the status of the
// line, so under "set -e" the script stops if both fail.
constexpr std::string_view kTrackpadCommand =
    "open \"x-apple.systempreferences:com.apple.Trackpad-Settings.extension\" >/dev/null 2>&1 "
    "|| open -b com.apple.systempreferences";

// The application check comes before the backup, so exit 45 leaves nothing behind. `defaults write
// -data` takes hexadecimal digits, hence xxd; its 256-byte columns keep each value on one line, as
// the 39 bytes of the first JSON text become 78 digits. cfprefsd caches preferences and is
// restarted by the system after killall; "|| true" keeps "set -e" from ending the script when
// there is no such process.
constexpr std::string_view kCleanShotBody = R"SH(
CLEANSHOT_APP="/Applications/CleanShot X.app"
CLEANSHOT_DOMAIN="pl.maketheweb.cleanshotx"
CLEANSHOT_PLIST="$HOME/Library/Preferences/pl.maketheweb.cleanshotx.plist"
if [ ! -d "$CLEANSHOT_APP" ]; then
  echo "未检测到 CleanShot X。请先自行安装并完成权限设置后再导入规则。"
  exit 45
fi
nuvek_backup "$CLEANSHOT_PLIST"
cleanshot_write() {
  /usr/bin/defaults write "$CLEANSHOT_DOMAIN" "$1" -data "$(/usr/bin/printf "%s" "$2" | /usr/bin/xxd -p -c 256)"
}
cleanshot_write LAVAtakeAreaCopy '{"carbonKey":18,"carbonModifiers":6144}'
cleanshot_write LAVAtakeAreaAnnotate '{"carbonKey":18,"carbonModifiers":6400}'
cleanshot_write LAVAscrollingCapture '{"carbonModifiers":6144,"carbonKey":19}'
cleanshot_write LAVArecordVideo '{"carbonKey":21,"carbonModifiers":6144}'
cleanshot_write LAVApinLastScreenshot '{"carbonKey":17,"carbonModifiers":6400}'
/usr/bin/killall cfprefsd >/dev/null 2>&1 || true
echo "已导入 CleanShot X 快捷键规则。若设置窗口未立即刷新，请重启 CleanShot X。")SH";

// Python runs as the condition of an `if`, so its failure does not trigger "set -e" but reaches
// the branch that prints a reason and exits 44. The other keys of the plist are loaded and written
// back with the three shortcuts. The new content goes to a temporary file that os.replace then
// moves over the old one, so a failed dump leaves the original in place. The quoted 'PY' stops the
// shell from expanding anything in the Python text.
constexpr std::string_view kBobBody = R"SH(
BOB_APP="/Applications/Bob.app"
BOB_PLIST="$HOME/Library/Containers/com.hezongyidev.Bob/Data/Library/Preferences/com.hezongyidev.Bob.plist"
if [ ! -d "$BOB_APP" ]; then
  echo "未检测到 Bob。请先自行安装并完成权限设置后再导入规则。"
  exit 45
fi
nuvek_backup "$BOB_PLIST"
if ! /usr/bin/python3 - "$BOB_PLIST" <<'PY'
import os
import plistlib
import sys

path = os.path.expanduser(sys.argv[1])
os.makedirs(os.path.dirname(path), exist_ok=True)
data = {}
if os.path.exists(path):
    with open(path, "rb") as handle:
        data = plistlib.load(handle)
for key, letter, modifiers in (
    ("shortcut_key_selectionTranslate", "h", 6144),
    ("shortcut_key_snipTranslate", "a", 6400),
    ("shortcut_key_snipImageTranslate", "s", 6400),
):
    data[key] = {"doubledModifiers": 0, "key": letter, "modifiers": modifiers}
temporary = path + ".tmp"
with open(temporary, "wb") as handle:
    plistlib.dump(data, handle, fmt=plistlib.FMT_BINARY)
os.replace(temporary, path)
print("已写入 Bob 快捷键配置：" + path)
PY
then
  echo "写入 Bob 快捷键配置失败：本机缺少 /usr/bin/python3 或 plist 文件损坏。"
  exit 44
fi
/usr/bin/killall cfprefsd >/dev/null 2>&1 || true
echo "已导入 Bob 快捷键规则。若设置窗口未立即刷新，请重启 Bob。")SH";

// A major version of two or more digits ends the batch with 46 before the backup. "10.2" gives
// "10", length 2, and stops; "7.1" gives "7" and goes on; leading zeros are stripped first, so
// "007" counts as "7". An empty or non-numeric version skips this test. Python then checks the
// type of all four keys before it changes one, and also exits with 46 on a non-string. "||
// ALTTAB_STATUS=$?" catches that status, which "set -e" would otherwise act on before 46 and other
// failures are told apart.
constexpr std::string_view kAltTabBody = R"SH(
ALTTAB_APP="/Applications/AltTab.app"
ALTTAB_PLIST="$HOME/Library/Preferences/com.lwouis.alt-tab-macos.plist"
if [ ! -d "$ALTTAB_APP" ]; then
  echo "未检测到 AltTab。请先自行安装并完成权限设置后再导入规则。"
  exit 45
fi
ALTTAB_VERSION="$(/usr/libexec/PlistBuddy -c "Print :CFBundleShortVersionString" "$ALTTAB_APP/Contents/Info.plist" 2>/dev/null || true)"
ALTTAB_MAJOR="${ALTTAB_VERSION%%.*}"
case "$ALTTAB_MAJOR" in
  ''|*[!0-9]*) ;;
  *)
    ALTTAB_MAJOR="${ALTTAB_MAJOR#"${ALTTAB_MAJOR%%[!0]*}"}"
    if [ "${#ALTTAB_MAJOR}" -ge 2 ]; then
      echo "当前 AltTab 版本可能使用新版快捷键存储格式，已停止导入，避免写坏配置。"
      exit 46
    fi
    ;;
esac
nuvek_backup "$ALTTAB_PLIST"
ALTTAB_STATUS=0
/usr/bin/python3 - "$ALTTAB_PLIST" <<'PY' || ALTTAB_STATUS=$?
import os
import plistlib
import sys

path = os.path.expanduser(sys.argv[1])
os.makedirs(os.path.dirname(path), exist_ok=True)
data = {}
if os.path.exists(path):
    with open(path, "rb") as handle:
        data = plistlib.load(handle)
values = (
    ("holdShortcut", "⌘"),
    ("nextWindowShortcut", "⇥"),
    ("nextWindowShortcut2", ""),
    ("nextWindowShortcut3", ""),
)
for key, _ in values:
    if key in data and not isinstance(data[key], str):
        print("当前 AltTab 快捷键配置不是字符串格式，已停止导入：" + key)
        sys.exit(46)
for key, value in values:
    data[key] = value
temporary = path + ".tmp"
with open(temporary, "wb") as handle:
    plistlib.dump(data, handle, fmt=plistlib.FMT_BINARY)
os.replace(temporary, path)
print("已写入 AltTab 快捷键配置：" + path)
PY
if [ "$ALTTAB_STATUS" -eq 46 ]; then
  exit 46
fi
if [ "$ALTTAB_STATUS" -ne 0 ]; then
  echo "写入 AltTab 快捷键配置失败：本机缺少 /usr/bin/python3 或 plist 文件损坏。"
  exit 44
fi
/usr/bin/killall cfprefsd >/dev/null 2>&1 || true
echo "已导入 AltTab 快捷键规则。若设置窗口未立即刷新，请重启 AltTab。")SH";

// Each entry is a command of its own, joined by line feeds in the script. The killall needs its
// "|| true" because it fails when no process matches.
constexpr std::string_view kGlobeKeyCommands[] = {
    "defaults write com.apple.HIToolbox AppleFnUsageType -int 0",
    "killall cfprefsd >/dev/null 2>&1 || true",
    "open \"x-apple.systempreferences:com.apple.Keyboard-Settings.extension\" >/dev/null 2>&1 "
    "|| open -b com.apple.systempreferences",
};

// The function's text ends at its closing brace without a line feed. The bodies begin with one,
// and a new body must too, or its first command would land on the brace's line.
std::string withBackup(std::string_view body) {
    return std::string(kBackupFunction) + std::string(body);
}

}  // namespace

std::string applyOptimizationLinuxSubstitutions(std::string text) {
    // Each pair works on the result of the pair before it. The trackpad command comes out as
    // xdg-open with the same address, followed by "||" and the group that prints a line and fails.
    for (const auto& [from, to] : kOptimizationLinuxSubstitutions) {
        std::string result;
        std::size_t start = 0;
        for (std::size_t found = text.find(from); found != std::string::npos;
             found = text.find(from, start)) {
            result.append(text, start, found - start);
            result += to;
            // The search goes on in the source text after the match, never in the inserted text.
            // That matters because the xdg-open replacement contains its own pattern and would
            // match again without end. Patterns must not be empty, or `start` would not advance.
            start = found + from.size();
        }
        result.append(text, start);
        text = std::move(result);
    }
    return text;
}

// Only an absent value selects the installed path. An empty string is used as given, fails the -x
// test and ends with 44. optimizationRunStatusText searches for the start of the message printed
// here, so the two texts must change together.
std::string capsLockEntryKeyDeploymentCommand(const std::optional<std::string>& executablePath) {
    const std::string path = executablePath.value_or(std::string(kInstalledExecutablePath));
    return "NUVEK_APP_CLI=" + shellQuoted(path) +
           "\n"
           "\n"
           "if [ ! -x \"$NUVEK_APP_CLI\" ]; then\n"
           "  echo \"没有找到云杉 工坊 App 执行文件，请从 App 内重新运行导入。\"\n"
           "  exit 44\n"
           "fi\n"
           "\n"
           "\"$NUVEK_APP_CLI\" --import-caps-entry-key";
}

std::vector<OptimizationBatchItem> optimizationBatchCatalogue(
    ScriptProfile profile, const std::optional<std::string>& executablePath) {
    // Guards the number of ids, not their order: the indices below pair each id with its texts by
    // position, so reordering the ids means reordering the items. The Caps Lock item must stay at
    // index 1, where its command is set at the end.
    static_assert(kOptimizationBatchIDs.size() == 6);
    std::vector<OptimizationBatchItem> items{
        {std::string(kOptimizationBatchIDs[0]),
         "触控板调取",
         "只打开系统设置里的触控板页面，不自动修改任何触控板或鼠标参数。",
         "触控板",
         "hand.tap.fill",
         {std::string(kTrackpadCommand)}},
        {std::string(kOptimizationBatchIDs[1]),
         "导入 Caps Lock 入口键规则",
         "需要先自行安装并授权 Karabiner-Elements；本 App 只写入 Caps Lock -> Control + Option "
         "规则。",
         "规则导入",
         "capslock.fill",
         {}},
        {std::string(kOptimizationBatchIDs[2]),
         "CleanShot X 快捷键",
         "只把云杉常用截图快捷键规则导入 CleanShot X，不处理下载安装和权限。",
         "规则导入",
         "camera.viewfinder",
         {withBackup(kCleanShotBody)}},
        {std::string(kOptimizationBatchIDs[3]),
         "Bob 快捷键",
         "只把云杉常用 Bob 快捷键规则导入 Bob，不处理下载安装、权限和翻译服务配置。",
         "规则导入",
         "text.bubble.fill",
         {withBackup(kBobBody)}},
        {std::string(kOptimizationBatchIDs[4]),
         "AltTab 快捷键",
         "只把云杉常用 AltTab 快捷键规则导入 AltTab，不处理下载安装和权限。",
         "规则导入",
         "rectangle.stack.fill",
         {withBackup(kAltTabBody)}},
        {std::string(kOptimizationBatchIDs[5]),
         "地球键不动作",
         "把键盘设置里的「按下地球键时」改为「不执行任何操作」，并打开键盘设置页方便确认。",
         "键盘",
         "keyboard.fill",
         {std::begin(kGlobeKeyCommands), std::end(kGlobeKeyCommands)}},
    };
    if (profile == ScriptProfile::linuxDesktop) {
        for (auto& item : items) {
            for (auto& command : item.commands) {
                command = applyOptimizationLinuxSubstitutions(std::move(command));
            }
        }
    }
    // Built after the substitutions: the path is the user's, never a fixed text to rewrite.
    items[1].commands = {capsLockEntryKeyDeploymentCommand(executablePath)};
    return items;
}

}  // namespace nuvek
