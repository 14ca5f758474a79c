#pragma once
// Shared by the request tests: a configuration delegate with the application's answers, a fixture
// that installs it, and a recorder for completions of any shape.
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

// What a completion received, whatever its shape: `result` is "no result" for the error-only
// shape, a boolean for the yes-or-no shape (false with an error), the objectId of a record (""
// when unset), an array of objectIds for a list, and null for an absent result or an error.
struct Outcome {
    int calls = 0;
    Json result;
    foundation::OptionalError error;
    std::thread::id thread;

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

    void take(const foundation::Status& status) {
        note("no result", status.ok() ? foundation::OptionalError() : status.error());
    }
    template <class T>
    void take(const foundation::Result<T>& result) {
        if (result.ok()) return note(summary(result.value()), std::nullopt);
        note(std::is_same_v<T, bool> ? Json(false) : Json(), result.error());
    }
    void note(Json r, foundation::OptionalError e) {
        ++calls;
        result = std::move(r);
        error = std::move(e);
        thread = std::this_thread::get_id();
    }
};

// A completion handler of any shape that records into `outcome`.
inline auto recorder(const std::shared_ptr<Outcome>& outcome) {
    return [outcome](auto&&... args) { outcome->take(std::forward<decltype(args)>(args)...); };
}

}  // namespace providertest
