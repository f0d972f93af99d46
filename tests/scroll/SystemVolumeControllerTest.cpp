/*
 * Checks how SystemVolumeController turns a device's volume elements into one percentage and back,
 * using a simulated device in which element 0 is the main one and 1 and 2 are the channels. The
 * controller speaks in percent while the device holds scalars from 0 to 1. Each case sets up a
 * fresh SimAudioVolume, calls the controller once or a few times, then compares the result and,
 * for writes, the simulator's log of attempts in order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/sim/SimAudioVolume.h"
#include "scroll/SystemVolumeController.h"

namespace nuvek {
namespace {

using Element = SimAudioVolume::ElementState;
using Write = SimAudioVolume::Write;
// Zero means success in these tables, so a nonzero status is enough to make a call fail.
constexpr AudioVolume::Status failure = -50;

Element channel(float scalar) {
    Element state;
    state.present = true;
    state.scalar = scalar;
    return state;
}

// A readable main element wins outright: 0.25 gives 25 although both channels hold 0.9. Otherwise
// the mean is taken over the channels that read, so 0.4 and 0.6 give 50, and a lone 0.3 gives 30
// rather than 15.
TEST(SystemVolumeController, ReadsTheMainElementElseTheMeanOfTheChannelsThatRead) {
    struct Case {
        const char* name;
        std::optional<Element> main, first, second;
        std::optional<double> expected;
    };
    // It keeps a plausible scalar of 0.9, so code that ignored the status would return a visibly
    // wrong number, such as 90 instead of 20 in the "main unreadable" row.
    Element unreadable = channel(0.9f);
    unreadable.readStatus = failure;
    const Case cases[] = {
        {"main", channel(0.25f), channel(0.9f), channel(0.9f), 25.0},
        {"two channels", std::nullopt, channel(0.4f), channel(0.6f), 50.0},
        {"one channel", std::nullopt, channel(0.3f), std::nullopt, 30.0},
        {"main unreadable", unreadable, channel(0.2f), unreadable, 20.0},
        {"nothing readable", unreadable, unreadable, std::nullopt, std::nullopt},
        {"no elements", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SimAudioVolume audio;
        // A default Element stands for one the device does not have.
        audio.setElement(0, c.main.value_or(Element{}));
        audio.setElement(1, c.first.value_or(Element{}));
        audio.setElement(2, c.second.value_or(Element{}));
        const auto volume = SystemVolumeController(audio).currentVolume();
        ASSERT_EQ(volume.has_value(), c.expected.has_value()) << c.name;
        if (volume) {
            EXPECT_NEAR(*volume, *c.expected, 1e-5) << c.name;
        }
    }
}

TEST(SystemVolumeController, NoDeviceReadsAsNoneAndWritesNothing) {
    // No device shows up in two ways: id 0 with a successful status, or a nonzero id whose lookup
    // failed. Both must stop reads and writes alike.
    for (auto [device, status] :
         {std::pair<AudioVolume::DeviceID, AudioVolume::Status>{0, 0}, {7, failure}}) {
        SimAudioVolume audio;
        audio.setDevice(device, status);
        SystemVolumeController controller(audio);
        EXPECT_EQ(controller.currentVolume(), std::nullopt);
        EXPECT_FALSE(controller.setVolume(50));
        EXPECT_TRUE(audio.writes().empty());
    }
}

TEST(SystemVolumeController, WritesTheMainElementClampedElseBothChannels) {
    {
        SimAudioVolume audio;
        // Element 0 is left as the simulator provides it and takes the writes below. The channel
        // set here must receive none.
        audio.setElement(1, channel(0.1f));
        SystemVolumeController controller(audio);
        EXPECT_TRUE(controller.setVolume(150));
        EXPECT_TRUE(controller.setVolume(-5));
        EXPECT_TRUE(controller.setVolume(42));
        EXPECT_EQ(audio.writes(), (std::vector<Write>{{0, 1.0f}, {0, 0.0f}, {0, 0.42f}}));
    }
    // One channel write that succeeds is enough for true, whichever channel it is; false needs
    // both to fail.
    struct Case {
        const char* name;
        Element main;
        AudioVolume::Status firstWrite, secondWrite;
        bool expected;
        std::vector<Write> writes;
    };
    Element notSettable = channel(0.5f);
    notSettable.settable = false;
    Element settableUnknown = channel(0.5f);
    settableUnknown.settableStatus = failure;
    Element writeFails = channel(0.5f);
    writeFails.writeStatus = failure;
    const Case cases[] = {
        {"main not settable", notSettable, 0, 0, true, {{1, 0.3f}, {2, 0.3f}}},
        {"settable unknown", settableUnknown, failure, 0, true, {{1, 0.3f}, {2, 0.3f}}},
        {"main write fails",
         writeFails,
         failure,
         failure,
         false,
         {{0, 0.3f}, {1, 0.3f}, {2, 0.3f}}},
        {"no main", Element{}, 0, failure, true, {{1, 0.3f}, {2, 0.3f}}},
    };
    for (const Case& c : cases) {
        SimAudioVolume audio;
        audio.setElement(0, c.main);
        Element first = channel(0.1f), second = channel(0.1f);
        first.writeStatus = c.firstWrite;
        second.writeStatus = c.secondWrite;
        audio.setElement(1, first);
        audio.setElement(2, second);
        EXPECT_EQ(SystemVolumeController(audio).setVolume(30), c.expected) << c.name;
        // The log holds attempts, failed ones included. A main element that is not known to be
        // settable is skipped, whereas one whose write fails appears first and is followed by both
        // channels.
        EXPECT_EQ(audio.writes(), c.writes) << c.name;
    }
}

}  // namespace
}  // namespace nuvek
