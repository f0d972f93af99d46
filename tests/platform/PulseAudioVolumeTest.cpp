#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/linux/PulseAudioVolume.h"
#include "scroll/SystemVolumeController.h"
#include "support/RealParts.h"
#include "support/TemporaryFolder.h"
#include "support/platform/PulseAudioTestServer.h"

namespace nuvek {
namespace {

using namespace std::chrono_literals;
using test::PulseAudioTestServer;

class PulseAudioVolumeTest : public ::testing::Test {
  protected:
    void SetUp() override { test::isolatePulseAudioClients(folder_.path() / "client"); }

    PulseAudioVolume::Options at(const std::string& address) {
        PulseAudioVolume::Options options;
        options.server = address;
        options.timeout = 2s;  // generous: a loaded machine still answers well within it
        return options;
    }

    test::TemporaryFolder folder_;
};

#define REQUIRE_SERVER(server) \
    if (!(server).failure().empty()) NUVEK_SKIP_WITHOUT_REAL_PART((server).failure())

TEST_F(PulseAudioVolumeTest, TheDefaultSinkIsReadAndSetThroughItsWholeVolumeAndEachChannel) {
    PulseAudioTestServer server;
    REQUIRE_SERVER(server);
    PulseAudioVolume audio(at(server.address()));
    // A second client sees what the first wrote: the values live on the server.
    PulseAudioVolume other(at(server.address()));

    AudioVolume::DeviceID device = 0;
    ASSERT_EQ(audio.defaultOutputDevice(device), AudioVolume::ok);
    ASSERT_NE(device, 0u);
    // The null sink is stereo: the whole volume and two channels, nothing beyond.
    for (AudioVolume::Element element : {0u, 1u, 2u}) {
        EXPECT_TRUE(audio.hasVolume(device, element)) << element;
        bool settable = false;
        EXPECT_EQ(audio.isVolumeSettable(device, element, settable), AudioVolume::ok);
        EXPECT_TRUE(settable) << element;
    }
    EXPECT_FALSE(audio.hasVolume(device, 3));
    EXPECT_FALSE(audio.hasVolume(device + 1, 0));

    SystemVolumeController controller(audio);
    ASSERT_TRUE(controller.setVolume(35));
    float scalar = 0;
    ASSERT_EQ(other.volumeScalar(device, 0, scalar), AudioVolume::ok);
    EXPECT_NEAR(scalar, 0.35f, 1e-4);
    EXPECT_NEAR(SystemVolumeController(other).currentVolume().value_or(-1), 35, 0.01);

    // One channel lower: the whole volume is the louder one, the other channel untouched.
    ASSERT_EQ(audio.setVolumeScalar(device, 1, 0.2f), AudioVolume::ok);
    for (auto [element, expected] : {std::pair{0u, 0.35f}, {1u, 0.2f}, {2u, 0.35f}}) {
        ASSERT_EQ(other.volumeScalar(device, element, scalar), AudioVolume::ok);
        EXPECT_NEAR(scalar, expected, 1e-4) << element;
    }
    // The whole volume moves both channels and keeps their balance.
    ASSERT_EQ(audio.setVolumeScalar(device, 0, 0.7f), AudioVolume::ok);
    for (auto [element, expected] : {std::pair{0u, 0.7f}, {1u, 0.4f}, {2u, 0.7f}}) {
        ASSERT_EQ(other.volumeScalar(device, element, scalar), AudioVolume::ok);
        EXPECT_NEAR(scalar, expected, 1e-4) << element;
    }
    // Past the ends of the scale: clamped.
    ASSERT_TRUE(controller.setVolume(150));
    EXPECT_NEAR(SystemVolumeController(other).currentVolume().value_or(-1), 100, 0.01);
    ASSERT_TRUE(controller.setVolume(-5));
    EXPECT_NEAR(SystemVolumeController(other).currentVolume().value_or(-1), 0, 0.01);
    // From silence the whole volume sets both channels alike.
    ASSERT_EQ(audio.setVolumeScalar(device, 0, 0.5f), AudioVolume::ok);
    ASSERT_EQ(other.volumeScalar(device, 1, scalar), AudioVolume::ok);
    EXPECT_NEAR(scalar, 0.5f, 1e-4);

    // Mute is a switch of its own that leaves the volume alone.
    bool muted = true;
    ASSERT_EQ(other.isMuted(device, muted), AudioVolume::ok);
    EXPECT_FALSE(muted);
    ASSERT_EQ(audio.setMuted(device, true), AudioVolume::ok);
    ASSERT_EQ(other.isMuted(device, muted), AudioVolume::ok);
    EXPECT_TRUE(muted);
    ASSERT_EQ(other.volumeScalar(device, 0, scalar), AudioVolume::ok);
    EXPECT_NEAR(scalar, 0.5f, 1e-4);
    ASSERT_EQ(audio.setMuted(device, false), AudioVolume::ok);
    ASSERT_EQ(other.isMuted(device, muted), AudioVolume::ok);
    EXPECT_FALSE(muted);
}

TEST_F(PulseAudioVolumeTest, AServerWithoutSinksHasNoDevice) {
    PulseAudioTestServer server(/*withSink=*/false);
    REQUIRE_SERVER(server);
    PulseAudioVolume audio(at(server.address()));
    AudioVolume::DeviceID device = 7;
    EXPECT_EQ(audio.defaultOutputDevice(device), AudioVolume::ok);
    EXPECT_EQ(device, 0u);
    SystemVolumeController controller(audio);
    EXPECT_EQ(controller.currentVolume(), std::nullopt);
    EXPECT_FALSE(controller.setVolume(50));
}

// Every call fails with a status (never success with a made-up value) when there is no server.
TEST_F(PulseAudioVolumeTest, NoServerFailsEveryCall) {
    PulseAudioVolume audio(at("unix:" + (folder_.path() / "absent").string()));
    AudioVolume::DeviceID device = 0;
    EXPECT_NE(audio.defaultOutputDevice(device), AudioVolume::ok);
    EXPECT_FALSE(audio.hasVolume(1, 0));
    bool flag = false;
    float scalar = 0;
    EXPECT_NE(audio.isVolumeSettable(1, 0, flag), AudioVolume::ok);
    EXPECT_NE(audio.volumeScalar(1, 0, scalar), AudioVolume::ok);
    EXPECT_NE(audio.setVolumeScalar(1, 0, 0.5f), AudioVolume::ok);
    EXPECT_NE(audio.isMuted(1, flag), AudioVolume::ok);
    EXPECT_NE(audio.setMuted(1, true), AudioVolume::ok);
    EXPECT_EQ(SystemVolumeController(audio).currentVolume(), std::nullopt);
}

// A server that takes the connection and never answers holds a call only until its time is up,
// and the calls right after it do not wait again: the main thread is never held for long.
TEST_F(PulseAudioVolumeTest, ASilentServerIsNoDeviceAndIsNotWaitedForTwice) {
    const auto path = folder_.path() / "silent";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 8), 0);

    PulseAudioVolume::Options options = at("unix:" + path.string());
    options.timeout = 50ms;
    options.retryAfter = 1h;
    PulseAudioVolume audio(options);
    AudioVolume::DeviceID device = 0;
    EXPECT_EQ(audio.defaultOutputDevice(device), PulseAudioVolume::timedOut);
    SystemVolumeController controller(audio);
    EXPECT_EQ(controller.currentVolume(), std::nullopt);
    EXPECT_FALSE(controller.setVolume(40));

    int connections = 0;
    ::fcntl(listener, F_SETFL, O_NONBLOCK);
    for (int client; (client = ::accept(listener, nullptr, nullptr)) >= 0; ++connections) {
        ::close(client);
    }
    ::close(listener);
    EXPECT_EQ(connections, 1);
}

// A server that ends and comes back is found again by the same object.
TEST_F(PulseAudioVolumeTest, AServerThatRestartsIsFoundAgain) {
    const auto socket = folder_.path() / "native";
    auto server = std::make_unique<PulseAudioTestServer>(true, socket);
    REQUIRE_SERVER(*server);
    PulseAudioVolume::Options options = at(server->address());
    options.retryAfter = 0ms;
    PulseAudioVolume audio(options);
    AudioVolume::DeviceID device = 0;
    ASSERT_EQ(audio.defaultOutputDevice(device), AudioVolume::ok);
    server->kill();
    EXPECT_NE(audio.defaultOutputDevice(device), AudioVolume::ok);
    server = std::make_unique<PulseAudioTestServer>(true, socket);
    REQUIRE_SERVER(*server);
    device = 0;
    ASSERT_EQ(audio.defaultOutputDevice(device), AudioVolume::ok);
    EXPECT_NE(device, 0u);
}

}  // namespace
}  // namespace nuvek
