#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/x11/XcbConnection.h"
#include "support/RealParts.h"
#include "support/x11/XvfbServer.h"

namespace nuvek::test {

// A private Xvfb for each test and a connection of the test's own to it, playing the user (XTest
// presses) or another client.
class XServerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!server.running()) NUVEK_SKIP_WITHOUT_REAL_PART(server.skipReason());
        user = XcbConnection::open(server.displayName());
        ASSERT_NE(user, nullptr) << "no connection to " << server.displayName();
    }

    XvfbServer server;
    std::unique_ptr<XcbConnection> user;
};

}  // namespace nuvek::test
