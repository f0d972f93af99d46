#include "shell/InstallerScripts.h"

#include <string_view>

namespace nuvek {

namespace {

namespace fs = std::filesystem;

std::string quotedPath(const fs::path& path) {
    return shellQuoted(path.string());
}

// ---------------------------------------------------------------- macOS reference

constexpr std::string_view kMacSelfInstallHead = R"sh(#!/bin/zsh
set -u
LOG_DIR="$HOME/Library/Logs/nuvek-hotkeys"
/bin/mkdir -p "$LOG_DIR"
LOG="$LOG_DIR/install.log"
exec >> "$LOG" 2>&1
echo "== self install $(/bin/date) =="
)sh";

constexpr std::string_view kMacSelfInstallBody = R"sh(
for _ in {1..80}; do
  if ! /bin/kill -0 "$PID" 2>/dev/null; then
    break
  fi
  /bin/sleep 0.1
done
if /bin/kill -0 "$PID" 2>/dev/null; then
  /bin/kill "$PID" 2>/dev/null || true
  /bin/sleep 0.5
fi
if /bin/kill -0 "$PID" 2>/dev/null; then
  /bin/kill -9 "$PID" 2>/dev/null || true
fi

/bin/mkdir -p "/Applications"
BACKUP="${INSTALLED_APP}.backup.$(/bin/date +%s)"
if [[ -d "$INSTALLED_APP" ]]; then
  /bin/mv "$INSTALLED_APP" "$BACKUP"
fi
if /usr/bin/ditto "$CURRENT_APP" "$INSTALLED_APP" && /usr/bin/codesign --verify --deep --strict "$INSTALLED_APP"; then
  /usr/bin/xattr -dr com.apple.quarantine "$INSTALLED_APP" 2>/dev/null || true
  /bin/rm -rf "$BACKUP"
  /usr/bin/open "$INSTALLED_APP"
  /bin/rm -rf "$WORK_DIR"
  echo "self install complete"
  exit 0
fi

echo "self install failed"
if [[ -d "$BACKUP" && ! -d "$INSTALLED_APP" ]]; then
  /bin/mv "$BACKUP" "$INSTALLED_APP"
fi
/usr/bin/open "$CURRENT_APP" --args "$SKIP_ARG"
exit 1)sh";

constexpr std::string_view kMacUpdateHead = R"sh(#!/bin/zsh
set -u
LOG_DIR="$HOME/Library/Logs/nuvek-hotkeys"
/bin/mkdir -p "$LOG_DIR"
LOG="$LOG_DIR/update.log"
exec >> "$LOG" 2>&1
echo "== update $(/bin/date) =="
)sh";

constexpr std::string_view kMacUpdateBody = R"sh(
for _ in {1..100}; do
  if ! /bin/kill -0 "$PID" 2>/dev/null; then
    break
  fi
  /bin/sleep 0.1
done
if /bin/kill -0 "$PID" 2>/dev/null; then
  echo "terminating old process $PID"
  /bin/kill "$PID" 2>/dev/null || true
  for _ in {1..50}; do
    if ! /bin/kill -0 "$PID" 2>/dev/null; then
      break
    fi
    /bin/sleep 0.1
  done
fi
if /bin/kill -0 "$PID" 2>/dev/null; then
  echo "force terminating old process $PID"
  /bin/kill -9 "$PID" 2>/dev/null || true
fi

BACKUP="${APP}.backup.$(/bin/date +%s)"
if [[ -d "$APP" ]]; then
  /bin/mv "$APP" "$BACKUP"
fi
/bin/mkdir -p "/Applications"
if /usr/bin/ditto "$NEW_APP" "$APP" && /usr/bin/codesign --verify --deep --strict "$APP"; then
  /usr/bin/xattr -dr com.apple.quarantine "$APP" 2>/dev/null || true
  /bin/rm -rf "$BACKUP"
  /usr/bin/open "$APP"
  /bin/rm -rf "$WORK_DIR"
  echo "update installed"
  exit 0
fi

echo "direct install failed"
if [[ -d "$BACKUP" && ! -d "$APP" ]]; then
  /bin/mv "$BACKUP" "$APP"
fi
/usr/bin/open "$APP"
exit 1)sh";

std::string macSelfInstallScript(const SelfInstallScriptValues& v) {
    std::string text(kMacSelfInstallHead);
    text += "CURRENT_APP=" + quotedPath(v.currentApp) + "\n";
    text += "INSTALLED_APP=" + quotedPath(v.installedApp) + "\n";
    text += "WORK_DIR=" + quotedPath(v.workFolder) + "\n";
    text += "SKIP_ARG='--skip-self-install'\n";
    text += "PID=" + std::to_string(v.pid) + "\n";
    text += kMacSelfInstallBody;
    return text;
}

std::string macUpdateScript(const UpdateScriptValues& v) {
    std::string text(kMacUpdateHead);
    text += "APP=" + quotedPath(v.installedApp) + "\n";
    text += "NEW_APP=" + quotedPath(v.newApp) + "\n";
    text += "WORK_DIR=" + quotedPath(v.workFolder) + "\n";
    text += "PID=" + std::to_string(v.pid) + "\n";
    text += kMacUpdateBody;
    return text;
}

// ---------------------------------------------------------------- Linux
//
// The same steps, log lines and waits as the macOS scripts, made sound:
// - A process counts as quit when it is gone or a zombie: the program's parent may not reap it
//   at once, and kill -0 succeeds on a zombie. A process id of 0 or 1 is never waited for nor
//   signalled: kill would reach the script's own process group or init.
// - The installed copy is moved to a backup name nobody holds yet (a counter is added when the
//   time-stamped one is taken), and the move is checked: when it fails, nothing is copied over
//   the installed copy.
// - A copy that fails to copy or to verify is removed and the backup moved back, so the
//   installation path never keeps an unverified bundle, and only verified code runs from it.
// - The signature is checked by trusted code, the program's own "--verify-bundle", run from a
//   copy the script never replaces.
// - `open` becomes the bundle's executable started in a session of its own, its output
//   discarded, so that it outlives the script.

std::string linuxLogFolder(const LinuxScriptTools& tools) {
    return tools.logsFolder.empty() ? std::string("\"$HOME/Library/Logs/nuvek-hotkeys\"")
                                    : quotedPath(tools.logsFolder / "nuvek-hotkeys");
}

std::string linuxHead(const LinuxScriptTools& tools, std::string_view logName,
                      std::string_view banner) {
    std::string text = "#!/bin/zsh\nset -u\n";
    text += "LOG_DIR=" + linuxLogFolder(tools) + "\n";
    text += "/bin/mkdir -p \"$LOG_DIR\"\n";
    text += "LOG=\"$LOG_DIR/" + std::string(logName) + "\"\n";
    text += "exec >> \"$LOG\" 2>&1\n";
    text += "echo \"== " + std::string(banner) + " $(/bin/date) ==\"\n";
    return text;
}

std::string linuxTools(const LinuxScriptTools& tools) {
    std::string text;
    text += "APPLICATIONS_DIR=" + quotedPath(tools.applicationsFolder) + "\n";
    text += "VERIFIER=" + quotedPath(tools.verifierExecutable) + "\n";
    text += "APP_EXECUTABLE=" + quotedPath(tools.bundleExecutable) + "\n";
    return text;
}

// Helpers both Linux scripts share; they follow the PID line and its empty line.
constexpr std::string_view kLinuxFunctions = R"sh(
still_running() {
  (( PID > 1 )) || return 1
  kill -0 "$PID" 2>/dev/null || return 1
  local stat_line
  read -r stat_line 2>/dev/null < "/proc/$PID/stat" || return 1
  local after_name="${stat_line##*) }"
  [[ "${after_name%% *}" != "Z" ]]
}

open_bundle() {
  local bundle="$1"
  shift
  /usr/bin/setsid -f "$bundle/$APP_EXECUTABLE" "$@" </dev/null >/dev/null 2>&1
}

free_backup_name() {
  local base="$1"
  local candidate="$base"
  local counter=1
  while [[ -e "$candidate" || -L "$candidate" ]]; do
    candidate="$base.$counter"
    counter=$((counter + 1))
  done
  print -r -- "$candidate"
}

)sh";

constexpr std::string_view kLinuxSelfInstallWait = R"sh(for _ in {1..80}; do
  if ! still_running; then
    break
  fi
  /bin/sleep 0.1
done
if still_running; then
  kill "$PID" 2>/dev/null || true
  /bin/sleep 0.5
fi
if still_running; then
  kill -9 "$PID" 2>/dev/null || true
fi

)sh";

constexpr std::string_view kLinuxUpdateWait = R"sh(for _ in {1..100}; do
  if ! still_running; then
    break
  fi
  /bin/sleep 0.1
done
if still_running; then
  echo "terminating old process $PID"
  kill "$PID" 2>/dev/null || true
  for _ in {1..50}; do
    if ! still_running; then
      break
    fi
    /bin/sleep 0.1
  done
fi
if still_running; then
  echo "force terminating old process $PID"
  kill -9 "$PID" 2>/dev/null || true
fi

)sh";

// Moves the installed copy aside. Sets MOVED=1 when the backup holds it, and MOVE_FAILED=1
// when it could not be moved (it then stays where it was, untouched).
constexpr std::string_view kLinuxMoveAside =
    R"sh(BACKUP="$(free_backup_name "${TARGET}.backup.$(/bin/date +%s)")"
MOVED=0
MOVE_FAILED=0
if [[ -e "$TARGET" || -L "$TARGET" ]]; then
  if /bin/mv -T -- "$TARGET" "$BACKUP"; then
    MOVED=1
  else
    echo "could not move $TARGET aside"
    MOVE_FAILED=1
  fi
fi
)sh";

// Copies SOURCE to TARGET and verifies the copy; on success opens it, removes the backup and
// the work folder and exits 0.
std::string linuxInstall(std::string_view successLine) {
    std::string text = R"sh(if (( ! MOVE_FAILED )); then
  COPIED=1
  if /bin/cp -a -T -- "$SOURCE" "$TARGET" && "$VERIFIER" --verify-bundle "$TARGET"; then
    if (( MOVED )); then
      /bin/rm -rf -- "$BACKUP"
    fi
    open_bundle "$TARGET"
    /bin/rm -rf -- "$WORK_DIR"
    echo ")sh";
    text += successLine;
    text += R"sh("
    exit 0
  fi
fi

)sh";
    return text;
}

// Undoes a failed installation: the failed copy goes, the backup comes back. Sets RESTORED=1
// when the previous copy is at TARGET again (or never left it).
std::string linuxRestore(std::string_view failureLine) {
    std::string text = "echo \"";
    text += failureLine;
    text += R"sh("
RESTORED=$MOVE_FAILED
if (( COPIED )) && ! /bin/rm -rf -- "$TARGET"; then
  echo "could not remove the failed copy at $TARGET"
fi
if (( MOVED )) && [[ ! -e "$TARGET" && ! -L "$TARGET" ]]; then
  if /bin/mv -T -- "$BACKUP" "$TARGET"; then
    RESTORED=1
  else
    echo "could not move $BACKUP back"
  fi
fi
)sh";
    return text;
}

std::string linuxSelfInstallScript(const SelfInstallScriptValues& v) {
    std::string text = linuxHead(v.linuxTools, "install.log", "self install");
    text += "CURRENT_APP=" + quotedPath(v.currentApp) + "\n";
    text += "INSTALLED_APP=" + quotedPath(v.installedApp) + "\n";
    text += "WORK_DIR=" + quotedPath(v.workFolder) + "\n";
    text += "SKIP_ARG='--skip-self-install'\n";
    text += linuxTools(v.linuxTools);
    text += "PID=" + std::to_string(v.pid) + "\n";
    text += kLinuxFunctions;
    text += kLinuxSelfInstallWait;
    text += "SOURCE=\"$CURRENT_APP\"\nTARGET=\"$INSTALLED_APP\"\nCOPIED=0\n";
    text += "/bin/mkdir -p -- \"$APPLICATIONS_DIR\"\n";
    text += kLinuxMoveAside;
    text += linuxInstall("self install complete");
    text += linuxRestore("self install failed");
    // The started copy reopens in place and must not try again.
    text += "open_bundle \"$CURRENT_APP\" \"$SKIP_ARG\"\nexit 1";
    return text;
}

std::string linuxUpdateScript(const UpdateScriptValues& v) {
    std::string text = linuxHead(v.linuxTools, "update.log", "update");
    text += "APP=" + quotedPath(v.installedApp) + "\n";
    text += "NEW_APP=" + quotedPath(v.newApp) + "\n";
    text += "WORK_DIR=" + quotedPath(v.workFolder) + "\n";
    text += linuxTools(v.linuxTools);
    text += "PID=" + std::to_string(v.pid) + "\n";
    text += kLinuxFunctions;
    text += kLinuxUpdateWait;
    text += "SOURCE=\"$NEW_APP\"\nTARGET=\"$APP\"\nCOPIED=0\n";
    text += kLinuxMoveAside;
    text += "/bin/mkdir -p -- \"$APPLICATIONS_DIR\"\n";
    text += linuxInstall("update installed");
    text += linuxRestore("direct install failed");
    // Only the previous copy may run again: it was verified when it was installed. Without
    // one nothing is opened.
    text += "if (( RESTORED )); then\n  open_bundle \"$APP\"\nfi\nexit 1";
    return text;
}

}  // namespace

std::string shellQuoted(const std::string& value) {
    std::string quoted = "'";
    for (const char c : value) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::string selfInstallScript(ScriptProfile profile, const SelfInstallScriptValues& values) {
    return profile == ScriptProfile::macOSReference ? macSelfInstallScript(values)
                                                    : linuxSelfInstallScript(values);
}

std::string updateInstallScript(ScriptProfile profile, const UpdateScriptValues& values) {
    return profile == ScriptProfile::macOSReference ? macUpdateScript(values)
                                                    : linuxUpdateScript(values);
}

}  // namespace nuvek
