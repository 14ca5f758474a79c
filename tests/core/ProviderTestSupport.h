#pragma once
// Shared by the request tests: a configuration delegate with the application's answers, a fixture
// that installs it, and a recorder for completions of any shape.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/net/ZRAPPRequestConfig.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Result.h"
#include "tests/harness/TestEnv.h"

namespace providertest {

using foundation::Json;

struct FakeConfigDelegate : ZRAPPConfigDelegate {
    std::optional<std::string> userId = std::string();

    std::optional<std::string> device_system() override { return "IOS"; }
    std::optional<std::string> app_version() override { return "1.5.0"; }
    std::optional<std::string> network_Type() override { return ZRAPPRequestConfig::networkTypeOfReachability(); }
    std::optional<std::string> app_channel() override { return "virovu_darorazev_izorid"; }
    std::optional<std::string> inter_version() override { return "1.5"; }
    std::optional<std::string> user_id() override { return userId; }
};

class ProviderTest : public testsupport::VelloraTest {
protected:
    void SetUp() override {
        VelloraTest::SetUp();
        delegate = std::make_shared<FakeConfigDelegate>();
        ZRAPPRequestConfig::sharedInstance().setDelegate(delegate);
    }
    void TearDown() override {
        ZRAPPRequestConfig::sharedInstance().setDelegate({});
        VelloraTest::TearDown();
    }

    std::shared_ptr<FakeConfigDelegate> delegate;
};

// What a completion received, whatever its shape: `status` its error or success, and `result`
// "no result" for the error-only shape, a boolean for the yes-or-no shape (false with an error),
// the objectId of a record ("" when unset), an array of objectIds for a list, and null for an
// absent result or an error.
struct Outcome {
    int calls = 0;
    Json result;
    foundation::Status status;
    std::thread::id thread;

    // Whether the completion failed with `expected`.
    testing::AssertionResult failedWith(const foundation::Error& expected) const {
        if (status.ok()) return testing::AssertionFailure() << "it succeeded";
        if (status.error() == expected) return testing::AssertionSuccess();
        const foundation::Error& e = status.error();
        return testing::AssertionFailure() << "it failed with " << e.domain << " " << e.code << " " << e.message;
    }

    static Json summary(bool flag) { return flag; }
    template <class R>
    requires requires(const R& r) { r.objectId; }
    static Json summary(const R& record) { return record.objectId.value_or(""); }
    template <class T>
    static Json summary(const std::vector<T>& list) {
        Json out = Json::array();
        for (const auto& e : list) out.push_back(summary(e));
        return out;
    }
    template <class T>
    static Json summary(const std::optional<T>& value) {
        return value ? summary(*value) : Json();
    }

    void take(const foundation::Status& s) { note("no result", s); }
    template <class T>
    void take(const foundation::Result<T>& r) {
        if (r.ok()) return note(summary(r.value()), {});
        note(std::is_same_v<T, bool> ? Json(false) : Json(), r.error());
    }
    void note(Json r, foundation::Status s) {
        ++calls;
        result = std::move(r);
        status = std::move(s);
        thread = std::this_thread::get_id();
    }
};

// A completion handler of any shape that records into `outcome`.
inline auto recorder(const std::shared_ptr<Outcome>& outcome) {
    return [outcome](auto&&... args) { outcome->take(std::forward<decltype(args)>(args)...); };
}

}  // namespace providertest
