/*
 * Compares the generated installer scripts with complete expected texts and checks the quoting
 * that puts values into them. The self-install script copies a started application into
 * /Applications; the update script replaces the installed one with a newly extracted copy. Both
 * wait for the old process to end, keep a backup until the copy and its signature check succeed,
 * and then start the installed application. An intended edit to either script has to be repeated
 * here.
 */
#include "shell/InstallerScripts.h"

#include <gtest/gtest.h>

#include <string>

namespace nuvek {
namespace {

// The macOS scripts as the maker ships them, character for character, with the values below
// put in: a started copy whose path holds a single quote and Chinese, and no final line feed.
constexpr const char* kExpectedSelfInstall = R"script(#!/bin/zsh
set -u
LOG_DIR="$HOME/Library/Logs/nuvek-hotkeys"
/bin/mkdir -p "$LOG_DIR"
LOG="$LOG_DIR/install.log"
exec >> "$LOG" 2>&1
echo "== self install $(/bin/date) =="
CURRENT_APP='/Users/云杉/Down'\''loads/./云杉工坊.app'
INSTALLED_APP='/Applications/云杉工坊.app'
WORK_DIR='/private/var/folders/T/nuvek-self-install-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0'
SKIP_ARG='--skip-self-install'
PID=4242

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
exit 1)script";

// The old process gets 100 waits of 0.1 s, about 10 s, to leave by itself, then about 5 s after a
// plain kill, and only then kill -9. The old application is moved aside under a name with the
// current time, and that backup is deleted only after both ditto and codesign have succeeded.
// WORK_DIR holds the new copy, so it is removed only once that copy is in place.
constexpr const char* kExpectedUpdate = R"script(#!/bin/zsh
set -u
LOG_DIR="$HOME/Library/Logs/nuvek-hotkeys"
/bin/mkdir -p "$LOG_DIR"
LOG="$LOG_DIR/update.log"
exec >> "$LOG" 2>&1
echo "== update $(/bin/date) =="
APP='/Applications/云杉工坊.app'
NEW_APP='/private/var/folders/T/nuvek-update-ABC/extract/云杉工坊.app'
WORK_DIR='/private/var/folders/T/nuvek-update-ABC'
PID=77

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
exit 1)script";

TEST(InstallerScriptsTest, MacOSReferenceScriptsAreTheShippedTextsByteForByte) {
    SelfInstallScriptValues self;
    // The single quote in this path has to come out as '\'' in the script, and the ./ stays as
    // given.
    self.currentApp = "/Users/云杉/Down'loads/./云杉工坊.app";
    self.installedApp = "/Applications/云杉工坊.app";
    self.workFolder =
        "/private/var/folders/T/nuvek-self-install-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    self.pid = 4242;
    EXPECT_EQ(selfInstallScript(ScriptProfile::macOSReference, self), kExpectedSelfInstall);

    UpdateScriptValues update;
    update.installedApp = "/Applications/云杉工坊.app";
    update.newApp = "/private/var/folders/T/nuvek-update-ABC/extract/云杉工坊.app";
    update.workFolder = "/private/var/folders/T/nuvek-update-ABC";
    update.pid = 77;
    EXPECT_EQ(updateInstallScript(ScriptProfile::macOSReference, update), kExpectedUpdate);
}

// The shell expands nothing inside single quotes, so $, backquotes and backslashes stay as they
// are. Only the single quote needs work: it closes the text, adds an escaped quote and opens
// again, so it's becomes 'it'\''s'. An empty value still gives '' and so remains an argument.
TEST(InstallerScriptsTest, ShellQuotingKeepsEveryValueOneWord) {
    const struct {
        std::string value;
        std::string quoted;
    } cases[] = {
        {"", "''"},
        {"plain", "'plain'"},
        {"it's", R"('it'\''s')"},
        {"''", R"(''\'''\''')"},
        {R"($HOME `x` "y" \ *)", R"('$HOME `x` "y" \ *')"},
        {"云杉 工坊", "'云杉 工坊'"},
    };
    for (const auto& c : cases) EXPECT_EQ(shellQuoted(c.value), c.quoted) << c.value;
}

}  // namespace
}  // namespace nuvek
