/*
 * Recognises three script shapes by their text and carries each out on the simulated desktop.
 * run() splits the script into lines, picks the shape from the first ones, and hands over to
 * activate(), placeWindow() or closeTab(), which turn the outcome into a process result. The
 * helpers work on views into the script, so the script's text must outlive the parsing. A script
 * that matches no shape, or only part of one, ends in a failure result.
 */
#include "platform/sim/SimAppleScript.h"

#include <charconv>
#include <optional>
#include <vector>

namespace nuvek {

namespace {

ProcessResult success() {
    return ProcessResult{};
}

ProcessResult failure(std::string message) {
    ProcessResult result;
    result.terminationStatus = 1;
    result.standardError = "execution error: " + std::move(message) + "\n";
    return result;
}

// Keeps empty lines, and a final newline adds one more: "a\n" gives "a" and "". Even an empty text
// gives one line, which is why run() may call front() unchecked.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// An AppleScript string literal at the start of `text` (backslash escapes); the rest follows.
std::optional<std::string> quoted(std::string_view& text) {
    if (text.empty() || text.front() != '"') return std::nullopt;
    std::string value;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        // The character after a backslash is taken as it stands, so \" gives a quote and \n gives
        // the letter n.
        if (c == '\\' && i + 1 < text.size()) {
            value.push_back(text[++i]);
        } else if (c == '"') {
            // The caller's view moves past the closing quote only on success; a missing quote at
            // either end leaves it unchanged.
            text.remove_prefix(i + 1);
            return value;
        } else {
            value.push_back(c);
        }
    }
    return std::nullopt;
}

std::optional<long long> integer(std::string_view text) {
    text = trimmed(text);
    long long value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole trimmed text must be one number: "12 px" fails because parsing stops early, and a
    // value too large for long long fails through ec.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// "{a, b}" at the end of a line after `prefix`.
std::optional<std::pair<long long, long long>> pairAfter(std::string_view line,
                                                         std::string_view prefix) {
    if (!startsWith(line, prefix)) return std::nullopt;
    std::string_view rest = line.substr(prefix.size());
    if (rest.empty() || rest.front() != '{' || rest.back() != '}') return std::nullopt;
    // The first and last characters differ, so there are at least two and the subtraction cannot
    // wrap. "{800, 600}" becomes "800, 600" and then the pair 800 and 600; "{1, 2, 3}" is refused
    // because "2, 3" is not an integer.
    rest = rest.substr(1, rest.size() - 2);
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto first = integer(rest.substr(0, comma));
    const auto second = integer(rest.substr(comma + 1));
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

}  // namespace

ProcessResult SimAppleScript::run(std::string_view script) const {
    const auto lines = linesOf(script);
    std::string_view first = lines.front();
    constexpr std::string_view activatePrefix = "tell application id ";
    constexpr std::string_view tellPrefix = "tell application ";
    // Tested before the plain tell form, whose prefix also matches this line. The comparisons are
    // exact: any text after "to activate" is refused, and a closing script must have just three
    // lines, so a trailing newline is refused as well.
    if (startsWith(first, activatePrefix)) {
        std::string_view rest = first.substr(activatePrefix.size());
        const auto bundleID = quoted(rest);
        if (bundleID && rest == " to activate") return activate(*bundleID);
    } else if (first == "tell application \"System Events\"" && lines.size() > 1 &&
               startsWith(lines[1], "  set matches to application processes whose unix id is ")) {
        // The condition above has established that a second line with the expected prefix exists;
        // placeWindow() reads it without checking again.
        return placeWindow(script);
    } else if (startsWith(first, tellPrefix) && lines.size() == 3 &&
               lines[1] == "  if (count of windows) > 0 then close active tab of front window" &&
               lines[2] == "end tell") {
        std::string_view rest = first.substr(tellPrefix.size());
        const auto name = quoted(rest);
        if (name && rest.empty()) return closeTab(*name);
    }
    return failure("the simulated desktop does not understand this script");
}

ProcessResult SimAppleScript::activate(std::string_view bundleID) const {
    SimWorkspace& workspace = desktop_->workspace();
    std::optional<std::int32_t> pid;
    for (const auto& app : workspace.runningApplications()) {
        // Takes the first live match, so a terminated entry with the same identifier does not hide
        // a running one.
        if (!app.isTerminated && app.bundleIdentifier == bundleID) {
            pid = app.processIdentifier;
            break;
        }
    }
    if (!pid) return failure("Can’t get application id \"" + std::string(bundleID) + "\".");
    // The application activates itself; then System Events makes it frontmost, up to four times.
    workspace.activate(*pid, ActivationOptions{false, true});
    // The check comes before each attempt, so an application already in front is not activated
    // again. Running out of attempts still counts as success.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const auto front = workspace.frontmostApplication();
        if (front && front->processIdentifier == *pid) break;
        workspace.activate(*pid, ActivationOptions{false, true});
    }
    return success();
}

ProcessResult SimAppleScript::placeWindow(std::string_view script) const {
    const auto lines = linesOf(script);
    const auto pid = integer(lines[1].substr(
        std::string_view("  set matches to application processes whose unix id is ").size()));
    std::optional<std::pair<long long, long long>> size;
    std::optional<std::pair<long long, long long>> position;
    for (std::string_view line : lines) {
        // If a line occurs more than once, the last well-formed one wins; a malformed one is
        // ignored and leaves the earlier value.
        if (auto value = pairAfter(line, "  set size of bestWindow to ")) size = value;
        if (auto value = pairAfter(line, "  set position of bestWindow to ")) position = value;
    }
    // Nothing on the desktop moves unless the process id, the size and the position were all read.
    if (!pid || !size || !position) return failure("the window script is incomplete");
    const auto outcome = desktop_->placeLargestWindowThroughSystemEvents(
        static_cast<std::int32_t>(*pid),
        AXSize{static_cast<double>(size->first), static_cast<double>(size->second)},
        AXPoint{static_cast<double>(position->first), static_cast<double>(position->second)});
    switch (outcome) {
        case SimDesktop::SystemEventsOutcome::placed:
            return success();
        case SimDesktop::SystemEventsOutcome::processNotFound:
            return failure("process not found");
        case SimDesktop::SystemEventsOutcome::windowNotFound:
            return failure("window not found");
    }
    return failure("unknown outcome");
}

ProcessResult SimAppleScript::closeTab(std::string_view name) const {
    // A false result from the desktop is reported as the application not running.
    if (!desktop_->closeActiveTab(std::string(name))) {
        return failure("application \"" + std::string(name) + "\" is not running");
    }
    return success();
}

}  // namespace nuvek
