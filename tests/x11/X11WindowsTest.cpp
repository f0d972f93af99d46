/*
 * Drives real client windows under a window manager and checks what the window list, the
 * accessibility elements, the workspace and the screens report about them. A typical test starts
 * clients, requests a change through one of these interfaces and then reads the result back, often
 * through another one. The manager and the clients work in their own time, so a changed state is
 * polled with settles before exact values are compared. The last test needs no desktop: it checks
 * which process requests the X11 runner refuses and which it passes on.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <mutex>

#include "WindowDesktopFixture.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/x11/X11KeyEventPoster.h"
#include "platform/x11/X11ProcessRunner.h"

namespace nuvek::test {
namespace {

using Windows = WindowDesktopFixture;

// Position and size are two separate reads, so a frame fetched during a change can mix old and new
// values; callers that wait for a change poll it. If either read fails there is no frame, and
// comparing the empty optional with a WindowRect gives false, which keeps such a poll going.
std::optional<WindowRect> frameOf(const AccessibilityElements& elements, const AXElement& window) {
    const auto position = elements.copyAttributeValue(window, ax::position);
    const auto size = elements.copyAttributeValue(window, ax::size);
    if (!position.succeeded() || !size.succeeded()) return std::nullopt;
    const auto* p = position.value.as<AXPoint>();
    const auto* s = size.value.as<AXSize>();
    return WindowRect{p->x, p->y, s->width, s->height};
}

// A failed read counts as false, so a true result proves both that the attribute could be read and
// that it is set.
bool boolean(const AccessibilityElements& elements, const AXElement& element,
             std::string_view attribute) {
    const auto result = elements.copyAttributeValue(element, attribute);
    return result.succeeded() && *result.value.as<bool>();
}

// Returns a reference into the entry, which must outlive it. The fallback for an absent key is
// static, so that reference stays valid after the return as well.
const WindowInfoValue& field(const WindowInfo& entry, std::string_view key) {
    static const WindowInfoValue missing;
    const auto found = entry.find(key);
    return found == entry.end() ? missing : found->second;
}

// Keeps the order of the list, which the tests compare as stacking order. Each entry must carry a
// string name, since the pointer is dereferenced directly.
std::vector<std::string> titlesOf(const std::vector<WindowInfo>& list) {
    std::vector<std::string> titles;
    for (const auto& entry : list)
        titles.push_back(*field(entry, windowinfo::name).as<std::string>());
    return titles;
}

TEST_F(Windows, ListGivesTheClientsFrontMostFirstWithOwnersTitlesAndDecoratedFrames) {
    const auto alpha = startClient("Alpha", {"Alpha one"});
    const auto beta = startClient("Beta", {"Beta one", "Beta two"});
    // The stacking order is settled once the window started last is active; a list copied earlier
    // could still show another order.
    ASSERT_TRUE(settles([&] { return isActive(beta->windows()[1]); }));

    const auto list = windowList->copyWindowInfo(windowinfo::optionOnScreenOnly |
                                                 windowinfo::optionExcludeDesktopElements);
    ASSERT_TRUE(list);
    EXPECT_EQ(titlesOf(*list), (std::vector<std::string>{"Beta two", "Beta one", "Alpha one"}));
    const WindowInfo& top = list->front();
    EXPECT_EQ(*field(top, windowinfo::ownerPID).as<std::int64_t>(), beta->pid());
    EXPECT_EQ(*field(top, windowinfo::ownerName).as<std::string>(), "Beta");
    EXPECT_EQ(*field(top, windowinfo::number).as<std::int64_t>(), beta->windows()[1]);
    EXPECT_EQ(*field(top, windowinfo::layer).as<std::int64_t>(), 0);
    // The frame holds the client (480 by 320) and openbox's decorations around it.
    const auto& bounds = *field(top, windowinfo::bounds).as<WindowInfoValue::Dictionary>();
    // Strictly greater: a frame of exactly 480 by 320 would mean that the decorations were left
    // out.
    EXPECT_GT(*bounds.at("Width").as<double>(), 480);
    EXPECT_GT(*bounds.at("Height").as<double>(), 320);

    // Bringing the first one forward reorders the list.
    ASSERT_EQ(elements->setAttributeValue(AXElement{alpha->pid(), alpha->windows()[0]}, ax::main,
                                          AXValue(true)),
              AXError::success);
    ASSERT_TRUE(settles([&] { return isActive(alpha->windows()[0]); }));
    EXPECT_EQ(titlesOf(*windowList->copyWindowInfo(windowinfo::optionOnScreenOnly)).front(),
              "Alpha one");
}

TEST_F(Windows, PositionAndSizeMoveTheFrameAndReadBackWhatTheManagerDid) {
    const auto client = startClient("Mover", {"Mover"});
    const AXElement window{client->pid(), client->windows()[0]};
    ASSERT_EQ(elements->setAttributeValue(window, ax::position, AXValue(AXPoint{100, 120})),
              AXError::success);
    ASSERT_EQ(elements->setAttributeValue(window, ax::size, AXValue(AXSize{600, 400})),
              AXError::success);
    // The two requests are carried out one after the other, so the poll waits until position and
    // size both match. Success from the setters alone does not show that the manager has moved
    // anything.
    ASSERT_TRUE(settles([&] {
        return frameOf(*elements, window) == WindowRect{100, 120, 600, 400};
    })) << "frame "
        << frameOf(*elements, window)->x << "," << frameOf(*elements, window)->y << " "
        << frameOf(*elements, window)->width << "x" << frameOf(*elements, window)->height;
    // The client itself is the frame less the decorations.
    xcb_connection_t* c = clients->connection();
    // Asks the server directly for the client window, past the accessibility layer, so the frame
    // is checked against an independent source.
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window.id), nullptr));
    ASSERT_TRUE(geometry);
    EXPECT_LT(geometry->width, 600);
    EXPECT_LT(geometry->height, 400);

    // A fixed-size window keeps its size: the read-back says so, nothing assumes it placed.
    TestWindowClient::Options fixedOptions;
    fixedOptions.wmClass = "Fixed";
    fixedOptions.titles = {"Fixed"};
    fixedOptions.fixedSize = true;
    const auto fixed = startClient(fixedOptions);
    const AXElement fixedWindow{fixed->pid(), fixed->windows()[0]};
    // The starting frame is kept because the expected size is whatever the manager gave this
    // window, decorations included, and not a fixed number.
    const auto before = frameOf(*elements, fixedWindow);
    ASSERT_TRUE(before);
    ASSERT_EQ(elements->setAttributeValue(fixedWindow, ax::size, AXValue(AXSize{900, 700})),
              AXError::success);
    ASSERT_EQ(elements->setAttributeValue(fixedWindow, ax::position, AXValue(AXPoint{10, 10})),
              AXError::success);
    // The position was requested after the size. Once the move shows, the earlier size request has
    // had its turn, so an unchanged size means it was turned down and is not merely late.
    ASSERT_TRUE(settles([&] { return frameOf(*elements, fixedWindow)->x == 10; }));
    EXPECT_EQ(frameOf(*elements, fixedWindow)->width, before->width);
    EXPECT_EQ(frameOf(*elements, fixedWindow)->height, before->height);
}

TEST_F(Windows, MinimisingFullScreenAndClosingGoThroughTheManager) {
    const auto client = startClient("States", {"Back", "Front"});
    const AXElement back{client->pid(), client->windows()[0]};
    const AXElement front{client->pid(), client->windows()[1]};

    ASSERT_EQ(elements->setAttributeValue(front, ax::minimized, AXValue(true)), AXError::success);
    ASSERT_TRUE(settles([&] { return boolean(*elements, front, ax::minimized); }));
    // A minimised window leaves the on-screen list while its client still runs, so just the other
    // title remains.
    EXPECT_EQ(titlesOf(*windowList->copyWindowInfo(windowinfo::optionOnScreenOnly)),
              std::vector<std::string>{"Back"});
    ASSERT_EQ(elements->setAttributeValue(front, ax::minimized, AXValue(false)), AXError::success);
    // Restoring has to bring the window back and also make it active; the full screen step below
    // starts from that state.
    ASSERT_TRUE(
        settles([&] { return !boolean(*elements, front, ax::minimized) && isActive(front.id); }));

    ASSERT_EQ(elements->setAttributeValue(front, ax::fullScreen, AXValue(true)), AXError::success);
    // The full screen frame equals the whole 1024 by 768 screen, with no room left for
    // decorations.
    ASSERT_TRUE(settles([&] { return frameOf(*elements, front) == WindowRect{0, 0, 1024, 768}; }));
    EXPECT_TRUE(boolean(*elements, front, ax::fullScreen));
    ASSERT_EQ(elements->setAttributeValue(front, ax::fullScreen, AXValue(false)), AXError::success);
    ASSERT_TRUE(settles([&] { return !boolean(*elements, front, ax::fullScreen); }));

    ASSERT_TRUE(clients->close(back.id));
    // The window is gone when one entry remains in the mapping order. Reading through the old
    // element before that could still succeed.
    ASSERT_TRUE(settles([&] { return clients->mappingOrder().size() == 1; }));
    EXPECT_EQ(elements->copyAttributeValue(back, ax::title).error, AXError::invalidUIElement);
}

TEST_F(Windows, ApplicationElementListsItsWindowsFrontFirstAndItsFocusedOne) {
    const auto client = startClient("Lister", {"First", "Second"});
    ASSERT_TRUE(settles([&] { return isActive(client->windows()[1]); }));
    const AXElement app = elements->applicationElement(client->pid());
    const auto listed = elements->copyAttributeValue(app, ax::windows);
    ASSERT_TRUE(listed.succeeded());
    const auto& windows = *listed.value.as<AXValue::Array>();
    ASSERT_EQ(windows.size(), 2u);
    // The window started last is in front, so the array runs opposite to the order in which the
    // client created its windows: index 0 here is windows()[1].
    EXPECT_EQ(windows[0], AXValue(AXElement{client->pid(), client->windows()[1]}));
    const auto focused = elements->copyAttributeValue(app, ax::focusedWindow);
    ASSERT_TRUE(focused.succeeded());
    EXPECT_EQ(*focused.value.as<AXElement>(), (AXElement{client->pid(), client->windows()[1]}));
    // as gives a pointer to the element held in the array value, and [0] dereferences it.
    EXPECT_EQ(*elements->copyAttributeValue(windows[1].as<AXElement>()[0], ax::title)
                   .value.as<std::string>(),
              "First");
    EXPECT_EQ(*elements->copyAttributeValue(windows[0].as<AXElement>()[0], ax::role)
                   .value.as<std::string>(),
              "AXWindow");
}

TEST_F(Windows, WorkspaceActivatesHidesAndShowsApplicationsAndHearsActivations) {
    // The observer may run on another thread, so the list is locked both there and in the final
    // poll. Mutex and list are declared before the token and are therefore destroyed after it.
    std::mutex mutex;
    std::vector<std::int32_t> activated;
    const auto token = x11Workspace->observeActivations([&](const RunningApplication& app) {
        const std::lock_guard guard(mutex);
        activated.push_back(app.processIdentifier);
    });
    const auto first = startClient("First", {"First"});
    const auto second = startClient("Second", {"Second"});
    ASSERT_TRUE(settles([&] { return isActive(second->windows()[0]); }));

    const auto running = x11Workspace->runningApplications();
    ASSERT_EQ(running.size(), 2u);
    // Applications are expected in the order they were started, unlike windows, which are listed
    // front first: First stays at index 0 although Second is active.
    EXPECT_EQ(running[0].processIdentifier, first->pid());
    EXPECT_EQ(running[0].localizedName, "First");
    EXPECT_EQ(running[0].activationPolicy, ActivationPolicy::regular);
    EXPECT_TRUE(running[1].isActive);
    EXPECT_EQ(x11Workspace->frontmostApplication()->processIdentifier, second->pid());
    const auto processes = x11Workspace->clientProcesses();
    ASSERT_EQ(processes.size(), 2u);
    EXPECT_EQ(processes[0].wmClassName, "First");
    EXPECT_EQ(processes[0].wmClassInstance, "first");
    EXPECT_EQ(processes[0].executable, std::filesystem::path(NUVEK_TEST_WINDOW_CLIENT));

    // Activation of the one behind, then hide and show again.
    ASSERT_TRUE(x11Workspace->activate(first->pid(), ActivationOptions{}));
    ASSERT_TRUE(settles([&] { return isActive(first->windows()[0]); }));
    ASSERT_TRUE(x11Workspace->hide(first->pid()));
    ASSERT_TRUE(settles([&] { return x11Workspace->runningApplication(first->pid())->isHidden; }));
    // With First hidden there may be no frontmost application at all or a different one; both are
    // accepted.
    EXPECT_FALSE(x11Workspace->frontmostApplication() &&
                 x11Workspace->frontmostApplication()->processIdentifier == first->pid());
    ASSERT_TRUE(x11Workspace->unhide(first->pid()));
    ASSERT_TRUE(settles([&] {
        return !x11Workspace->runningApplication(first->pid())->isHidden &&
               isActive(first->windows()[0]);
    }));
    ASSERT_TRUE(settles([&] {
        const std::lock_guard guard(mutex);
        // First can become active when it starts, through activate and again after unhide. Two
        // notices are enough for the check, and polling allows for those that arrive late.
        return std::count(activated.begin(), activated.end(), first->pid()) >= 2;
    }));
}

TEST_F(Windows, TerminationSignalsTheProcessAndIsHeard) {
    // Atomic because the handler may write it from another thread while the poll reads it. Zero
    // stands for no termination heard yet.
    std::atomic<std::int32_t> ended{0};
    const auto token = x11Workspace->observeTerminations(
        [&](const RunningApplication& app) { ended = app.processIdentifier; });
    auto client = startClient("Doomed", {"Doomed"});
    // The workspace must know the process before it is asked to end it, and the later notice is
    // about an application it had listed.
    ASSERT_TRUE(
        settles([&] { return x11Workspace->runningApplication(client->pid()).has_value(); }));
    ASSERT_TRUE(x11Workspace->requestTerminate(client->pid()));
    ASSERT_TRUE(settles([&] { return client->ended(); }));
    // The process ending and the workspace reporting it are two events, so the notice gets a wait
    // of its own.
    EXPECT_TRUE(settles([&] { return ended == client->pid(); }));
    // Nothing to signal once it is gone, and never the init process.
    EXPECT_FALSE(x11Workspace->requestForceTerminate(client->pid()));
    EXPECT_FALSE(x11Workspace->requestTerminate(1));
}

TEST_F(Windows, CommandWClosesTheFrontClientsWindow) {
    const auto client = startClient("Closer", {"Stays", "Goes"});
    ASSERT_TRUE(settles([&] { return isActive(client->windows()[1]); }));
    const auto keys = X11KeyEventPoster::connect(display());
    ASSERT_NE(keys, nullptr);
    InputEvent down;
    down.type = EventType::keyDown;
    down.keyCode = 13;  // W
    down.flags = 1ull << 20;
    // The smart close's Command-W is the close key equivalent.
    ASSERT_TRUE(keys->postKeyEquivalent(down));
    // Copied from the press, so key code and flags match and the release belongs to the same
    // combination.
    InputEvent up = down;
    up.type = EventType::keyUp;
    ASSERT_TRUE(keys->postKeyEquivalent(up));
    // Closing is up to the client that receives the key, so the list is polled. "Stays" must
    // survive: the shortcut closes one window and does not end the application.
    ASSERT_TRUE(settles([&] {
        const auto list = windowList->copyWindowInfo(windowinfo::optionOnScreenOnly);
        return titlesOf(*list) == std::vector<std::string>{"Stays"};
    }));
}

TEST_F(Windows, ScreensComeFromTheMonitorsAndTheWorkAreaADockLeavesOut) {
    const auto all = screens->screens();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].frame, (WindowRect{0, 0, 1024, 768}));
    EXPECT_EQ(all[0].visibleFrame, (WindowRect{0, 0, 1024, 768}));
    // The single monitor has display number 1, and a number without a monitor gives no bounds.
    EXPECT_EQ(screens->displayBounds(1), (WindowRect{0, 0, 1024, 768}));
    EXPECT_FALSE(screens->displayBounds(2));

    // A panel of 30 pixels along the top: the visible frame (y up) loses its top 30.
    const auto panel = XcbConnection::open(display());
    // The dock belongs to this connection. The server destroys a client's windows when its
    // connection closes, so the panel has to stay open until the last check.
    ASSERT_NE(panel, nullptr);
    xcb_connection_t* c = panel->get();
    const auto& ewmh = clients->ewmh();
    const xcb_window_t dock = xcb_generate_id(c);
    const XcbReply<xcb_generic_error_t> createError(xcb_request_check(
        c, xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, dock, panel->root(), 0, 0, 1024, 30,
                                     0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                                     nullptr)));
    ASSERT_FALSE(createError) << int(createError->error_code);
    const xcb_atom_t dockType = ewmh._NET_WM_WINDOW_TYPE_DOCK;
    // Type and strut are set before the window is mapped, because a manager looks at them when it
    // takes the window on. Requests on one connection are handled in order, so these unchecked
    // ones come before the map request.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock, ewmh._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 32,
                        1, &dockType);
    // The order is left, right, top, bottom, followed by a start and end pair for each side. The
    // third value reserves 30 pixels at the top, and the top pair, 0 and 1023, spans the full
    // width, since the end column is inclusive.
    const std::array<std::uint32_t, 12> strut{0, 0, 30, 0, 0, 0, 0, 0, 0, 1023, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock, ewmh._NET_WM_STRUT_PARTIAL,
                        XCB_ATOM_CARDINAL, 32, strut.size(), strut.data());
    const XcbReply<xcb_generic_error_t> mapError(
        xcb_request_check(c, xcb_map_window_checked(c, dock)));
    ASSERT_FALSE(mapError) << int(mapError->error_code);
    // 768 less 30 leaves a height of 738. The origin stays at y 0 because y counts from the
    // bottom, the edge the panel does not touch.
    ASSERT_TRUE(settles([&] {
        return screens->screens()[0].visibleFrame == WindowRect{0, 0, 1024, 738};
    }));
    const auto list = windowList->copyWindowInfo(windowinfo::optionOnScreenOnly);
    ASSERT_FALSE(list->empty());
    // The dock is listed ahead of other windows and is told apart by its layer; ordinary client
    // windows have layer 0.
    EXPECT_EQ(*field(list->front(), windowinfo::layer).as<std::int64_t>(),
              X11WindowList::dockLayer);
}

TEST(X11ProcessRunner, AppleScriptFailsAtOnceAndEverythingElseRuns) {
    X11ProcessRunner runner(std::make_shared<PosixProcessRunner>());
    ProcessRequest script{"/usr/bin/osascript", {"-e", "tell application \"Finder\" to activate"}};
    EXPECT_FALSE(runner.run(script, std::nullopt));
    // A refusal is told by the return value alone. The completion handler must not run, so it
    // fails the test if it is called.
    EXPECT_FALSE(runner.start(script, [](ProcessResult) { ADD_FAILURE() << "no process ran"; }));
    EXPECT_FALSE(runner.startDetached(script));
    // An ordinary command goes through to the wrapped runner. The line break in the expected
    // output comes from echo itself, which shows that output is handed on untrimmed.
    const auto echoed = runner.run(ProcessRequest{"/bin/echo", {"hello"}}, 5.0);
    ASSERT_TRUE(echoed);
    EXPECT_EQ(echoed->standardOutput, "hello\n");
}

}  // namespace
}  // namespace nuvek::test
