/*
 * Checks where the service's base address comes from: an address that was set, the environment
 * variable, or a built-in default.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/net/ServiceConfig.h"
#include "tests/harness/TestEnv.h"

namespace service_config_test {

using net::ServiceConfig;

class ServiceConfigTest : public testsupport::VelloraTest {
protected:
    void TearDown() override {
        // The environment belongs to the whole process, so a value left here would reach later
        // tests.
        unsetenv("VELLORA_SERVICE");
        VelloraTest::TearDown();
    }
};

TEST_F(ServiceConfigTest, BaseAddressComesFromTheSettingElseTheDefault) {
    EXPECT_EQ(ServiceConfig::baseAddress(), service().baseAddress());

    ServiceConfig::setBaseAddress({});
    unsetenv("VELLORA_SERVICE");
    EXPECT_EQ(ServiceConfig::baseAddress(), "http://127.0.0.1:8080");
    setenv("VELLORA_SERVICE", "https://example.test/api/", 1);
    EXPECT_EQ(ServiceConfig::baseAddress(), "https://example.test/api/");
}

}  // namespace service_config_test
