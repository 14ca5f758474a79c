// The request manager's reply rules and the request objects' bodies, through the real HTTP client
// against the fake service.
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/net/ZRBaseNetAPIManager.h"
#include "core/net/ZRErrorInterceptor.h"
#include "core/providers/CheckUpdateProvider.h"
#include "core/providers/CollectCategoryProvider.h"
#include "core/providers/GetHomeCategoryListProvider.h"
#include "core/providers/GetUnitDetailProvider.h"
#include "core/providers/GetVideoListProvider.h"
#include "core/providers/SearchVideoProvider.h"
#include "core/providers/SystemAppLaunchProvider.h"
#include "core/providers/UserBindingGuestInfoProvider.h"
#include "core/providers/UserForgotPasswordProvider.h"
#include "core/providers/UserLoginProvider.h"
#include "core/providers/UserRegisterProvider.h"
#include "core/providers/VideoCorrectionProvider.h"
#include "core/providers/WriteCommentProvider.h"
#include "core/providers/ZRUploadVideoProvider.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ServiceConfig.h"
#include "tests/core/ProviderTestSupport.h"
#include "tests/harness/InProcessService.h"

namespace request_manager_test {
using namespace providertest;
using foundation::RunLoop;
using foundation::UserDefaults;
using testsupport::FakeReply;

// The path as the fake service is keyed by it, with the leading slash that the strings from
// ZRAPIConstants::methodForRequest lack.
const char* const kLogin = "/user/login.aspx";

// Empty when no time is stored, so a test can tell "never noted" from a noted value.
std::optional<Json> requestTime() { return UserDefaults::standard().objectForKey(S_Request_Time); }
// The cast drops the fraction of the loop's clock: the stored time is compared as a whole number
// of seconds.
Json nowSeconds() { return static_cast<std::int64_t>(RunLoop::main().now()); }

// Shared steps of the tests: `send` runs one request to its completion, `login` does so for the
// login endpoint with a canned reply, and `lastBody` reads back what the service received.
class RequestManagerTest : public ProviderTest {
protected:
    // Sends `provider` with a recording handler and waits for its completion.
    template <class P, class Method>
    std::shared_ptr<Outcome> send(const std::shared_ptr<P>& provider, Method method) {
        // The recorder fills this outcome while the loop runs. The test gets it back only after
        // the completion and can then read `status`, `result` and `calls` together.
        auto outcome = std::make_shared<Outcome>();
        ((*provider).*method)(recorder(outcome));
        // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and
        // cannot stand in a function that returns one. After a timeout the outcome still comes
        // back, with `calls` at 0.
        EXPECT_TRUE(runUntil([&] { return outcome->calls > 0; }));
        // The wait above ends at the first call. Draining the loop gives a second, unwanted call
        // the chance to happen before the count is checked.
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(outcome->calls, 1);
        return outcome;
    }
    // Sets the reply before sending and makes a new provider for each call, so nothing carries
    // over from one login to the next.
    std::shared_ptr<Outcome> login(FakeReply reply) {
        service().setReply(kLogin, std::move(reply));
        return send(std::make_shared<UserLoginProvider>(), &UserLoginProvider::requestUserLoginHandler);
    }
    // The body of the last request to `path`.
    Json lastBody(const std::string& path) {
        // Without a request the result is JSON null. `contains` is false on null, so a check for
        // an absent key proves something only together with evidence that the request went out.
        const auto sent = service().requestsTo(path);
        if (sent.empty()) return nullptr;
        return Json::parse(sent.back().body);
    }
};

// Absent and empty are different things here: an unset text or list has no key in the body, while
// an empty one is sent as "" or []. Numbers and flags have no unset state and go out with their
// defaults.
TEST_F(RequestManagerTest, BodiesLeaveOutAbsentTextsAndListsButAlwaysSendNumbersAndFlags) {
    service().setDefaultReply({200, "text/html", R"({"data":{}})"});

    auto comment = std::make_shared<WriteCommentProvider>();
    // Set but empty, so the key must appear. The other texts of this object stay unset and must
    // not.
    comment->content = "";
    send(comment, &WriteCommentProvider::requestWriteCommentHandler);
    const Json c = lastBody("/comment/write_comment.aspx");
    EXPECT_EQ(c["content"], "");
    for (const char* key : {"video_id", "parent_id", "reply_id", "comment_image", "notification_id", "method",
                            "parameters", "providerType", "zipFilePath"})
        EXPECT_FALSE(c.contains(key)) << key;
    // After a send the object's `parameters` still hold exactly what went over the wire.
    EXPECT_EQ(comment->parameters.json(), c);

    send(std::make_shared<VideoCorrectionProvider>(), &VideoCorrectionProvider::requestVideoCorrectionHandler);
    const Json v = lastBody("/video/video_correction.aspx");
    // The type is checked apart from the value because the JSON library treats 0 and 0.0 as equal,
    // so the comparison with 0 alone would accept a floating-point number.
    EXPECT_TRUE(v["error_type"].is_number_integer());
    EXPECT_EQ(v["error_type"], 0);

    send(std::make_shared<GetHomeCategoryListProvider>(),
         &GetHomeCategoryListProvider::requestGetHomeCategoryListHandler);
    // Nothing sets `need_video`, yet it is sent as false. Had the key been left out, the lookup
    // would give null, which is not equal to false.
    EXPECT_EQ(lastBody("/video/get_home_category_list.aspx")["need_video"], false);

    auto launch = std::make_shared<SystemAppLaunchProvider>();
    send(launch, &SystemAppLaunchProvider::requestSystemAppLaunchHandler);
    EXPECT_FALSE(lastBody("/system/app_launch.aspx").contains("feedback_ids"));
    // The same object is sent twice with a change in between. The list shows up in the second
    // body, so the body has to be built anew at each send and not kept from the first.
    launch->feedback_ids = std::vector<std::string>{};
    send(launch, &SystemAppLaunchProvider::requestSystemAppLaunchHandler);
    const Json l = lastBody("/system/app_launch.aspx");
    EXPECT_EQ(l["feedback_ids"], Json::array());
    EXPECT_FALSE(l.contains("guest_id"));
}

// The setter counts the text's UTF-16 units and digests that many bytes of its UTF-8 form. The two
// counts agree for ASCII only, so longer encodings are digested in part. Changing the rule would
// change the digest sent for such passwords.
TEST_F(RequestManagerTest, PasswordSettersStoreTheDigestOfTheLeadingUtf16LengthOfBytes) {
    // `typed` goes into the setter; `sent` is what `password()` and the body must then hold.
    // "secret1" has 7 units and 7 bytes, so all of it is digested. "化学" has 2 units but 6 bytes,
    // so the digest stops inside the first character. An empty password still has a digest,
    // whereas an absent one stays absent.
    struct Case {
        std::optional<std::string> typed;
        std::optional<std::string> sent;
    } cases[] = {
        {"secret1", "e5e86212b9af265ceaa0d65f329d0f32"},
        {"化学", "ba0d25e72b21b346cfdb7da9f420ca53"},  // the first two bytes of six
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {std::nullopt, std::nullopt},
    };
    service().setReply(kLogin, {200, "text/html", R"({"data":{}})"});
    for (const auto& c : cases) {
        auto p = std::make_shared<UserLoginProvider>();
        p->setPassword(c.typed);
        EXPECT_EQ(p->password(), c.sent);
        send(p, &UserLoginProvider::requestUserLoginHandler);
        const Json body = lastBody(kLogin);
        // An absent password must leave the key out altogether; a null under the key would fail
        // the check.
        if (c.sent)
            EXPECT_EQ(body["password"], *c.sent);
        else
            EXPECT_FALSE(body.contains("password"));
    }
}

TEST_F(RequestManagerTest, TextsThatAreNotUtf8AreSentWithReplacementCharacters) {
    service().setDefaultReply({200, "text/html", R"({"data":{}})"});
    auto p = std::make_shared<SearchVideoProvider>();
    // The JSON library's `dump` throws on invalid UTF-8 by default, so the body has to be written
    // with replacement instead. The two stray bytes form one unfinished sequence and become a
    // single U+FFFD, the three bytes EF BF BD, not one replacement per byte.
    p->search_value = std::string("ab\xe5\x8c");  // a character cut in half
    const auto outcome = send(p, &SearchVideoProvider::requestSearchVideoHandler);
    EXPECT_TRUE(outcome->status.ok());
    EXPECT_EQ(lastBody("/video/search_video.aspx")["search_value"], "ab\xEF\xBF\xBD");
}

// The network type, user id and screen size are captured when the provider is constructed, not
// when it is sent. The order of the settings and the `make_shared` calls below is therefore what
// the test is about.
TEST_F(RequestManagerTest, CommonFieldsComeFromTheConfigurationWhenTheObjectIsMade) {
    service().setDefaultReply({200, "text/html", R"({"data":{}})"});
    const char* const path = "/video/get_video_list.aspx";

    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaCellular);
    delegate->userId = "u-42";
    auto early = std::make_shared<GetVideoListProvider>();
    // Changed after `early` exists and before `offline` is made, so the two objects hold different
    // values although both are sent later under the same conditions.
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::NotReachable);
    delegate->userId = std::nullopt;
    auto offline = std::make_shared<GetVideoListProvider>();
    // Sent once the network is back (offline nothing goes out).
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaCellular);
    // By now the network is cellular again and the user id is unset. So `early` proves the capture
    // through its user id, and `offline` proves it through its network type; each would show the
    // other value if it were read at sending.
    send(early, &GetVideoListProvider::requestGetVideoListHandler);
    Json body = lastBody(path);
    EXPECT_EQ(body["network_Type"], "cellularNetwork");
    EXPECT_EQ(body["user_id"], "u-42");

    send(offline, &GetVideoListProvider::requestGetVideoListHandler);
    body = lastBody(path);
    EXPECT_EQ(body["network_Type"], "WIFI");  // made offline
    EXPECT_FALSE(body.contains("user_id"));

    // Without a delegate only the device's own facts are sent.
    ZRAPPRequestConfig::sharedInstance().setDelegate({});
    // A new object is needed, since the earlier ones already hold values taken from the delegate.
    send(std::make_shared<GetVideoListProvider>(), &GetVideoListProvider::requestGetVideoListHandler);
    body = lastBody(path);
    for (const char* key :
         {"device_system", "app_version", "user_id", "network_Type", "app_channel", "inter_version", "notification_id"})
        EXPECT_FALSE(body.contains(key)) << key;
    // `body` is not const, so looking up a missing key yields null and fails the check instead of
    // being undefined.
    for (const char* key : {"device_id", "device_version", "screen_size", "device_info"})
        EXPECT_TRUE(body[key].is_string()) << key;

    // The size is written as width, underscore, height in the order given, and again only an
    // object made after the change shows it.
    foundation::Screen::setBounds({568, 320});
    send(std::make_shared<GetVideoListProvider>(), &GetVideoListProvider::requestGetVideoListHandler);
    EXPECT_EQ(lastBody(path)["screen_size"], "568_320");
}

// A non-empty message makes the reply an error, whatever its code looks like. The reply still
// counts as an answer from the service, so the request time is stored just as for a success.
TEST_F(RequestManagerTest, ErrorEnvelopesCompleteWithTheirCodeAndMessageAndStillNoteTheTime) {
    // `code` is what the error must carry after conversion: a number is taken as it is, "7" and
    // "7abc" both give 7 from their leading digits, and a missing code or an object gives 0.
    struct Case {
        const char* body;
        std::int64_t code;
        const char* message;
    } cases[] = {
        {R"({"error_code":12,"error_message":"密码错误","data":{"id":"u1"}})", 12, "密码错误"},
        {R"({"error_code":"7","error_message":"x","data":null})", 7, "x"},
        {R"({"error_code":"7abc","error_message":"x"})", 7, "x"},
        {R"({"error_message":"no code"})", 0, "no code"},
        {R"({"error_code":{"a":1},"error_message":"m"})", 0, "m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Clearing the stored time and moving the clock by 10 seconds makes each pass stand alone:
        // a time left by the previous reply can neither remain nor equal the new one.
        UserDefaults::standard().removeObjectForKey(S_Request_Time);
        RunLoop::main().advance(10);
        const auto o = login({200, "text/html", c.body});
        EXPECT_TRUE(o->failedWith({ZRNetworkRequestErrorDomain, c.code, c.message}));
        // The first case carries a `data` object with an id, but an error hands none of it to the
        // completion.
        EXPECT_EQ(o->result, Json());
        EXPECT_EQ(requestTime(), nowSeconds());
    }
    UserDefaults::resetStandard();  // read back from the file
    EXPECT_EQ(requestTime(), nowSeconds());
}

// The message decides, not the code: code 5 with an empty or missing message is treated as a
// success, and the id in `data` is delivered.
TEST_F(RequestManagerTest, ACodeWithAnEmptyMessageIsASuccess) {
    auto o = login({200, "text/html", R"({"error_code":5,"error_message":"","data":{"id":"u7"}})"});
    EXPECT_TRUE(o->status.ok());
    EXPECT_EQ(o->result, "u7");
    // Here `data` is missing altogether, which is accepted. A `data` that is present but null
    // makes the reply unusable, as a later test shows.
    o = login({200, "text/html", R"({"error_code":5})"});
    EXPECT_TRUE(o->status.ok());
    EXPECT_EQ(o->result, "");  // the record of an absent object
}

// An empty body is a success without data, and it notes the time.
TEST_F(RequestManagerTest, EmptyBodiesGiveTheRecordOfAnAbsentObject) {
    // The content type does not matter when there is nothing to parse: application/json passes
    // here, yet fails in the test of unusable replies once it comes with a body. A single space
    // under text/plain counts as empty, and so does a 204 without a type.
    const FakeReply replies[] = {{200, "application/json", ""}, {200, "text/plain", " "}, {204, "", ""}};
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.contentType + " '" + reply.body + "'");
        UserDefaults::standard().removeObjectForKey(S_Request_Time);
        const auto o = login(reply);
        EXPECT_TRUE(o->status.ok());
        EXPECT_EQ(o->result, "");
        EXPECT_EQ(requestTime(), nowSeconds());
    }
    service().setReply("/video/get_video_list.aspx", {200, "text/html", ""});
    // This completion takes an optional list instead of a record. With no `video_list` to read,
    // the option stays empty and is recorded as null, which differs from an empty list.
    const auto list = send(std::make_shared<GetVideoListProvider>(), &GetVideoListProvider::requestGetVideoListHandler);
    EXPECT_TRUE(list->status.ok());
    EXPECT_EQ(list->result, Json());  // no member
}

TEST(RequestManagerDeathTest, AResultOfAnotherTypeThanTheCompletionTakesIsACheckFailure) {
    // `std::any_cast` needs the exact stored type. A string where a `UnitDetailModel` is expected
    // must end the process rather than reach a completion as a wrong value.
    std::any made = std::string("not a record");
    EXPECT_DEATH(requests::take<UnitDetailModel>(made), "check failed: std::any_cast<T>");
}

// An object on the stack has no `shared_ptr` owner, so `weak_from_this` is expired. The manager
// could not keep such a request alive until its reply, and the check stops it before anything is
// sent.
TEST(RequestManagerDeathTest, AProviderSentWithoutASharedOwnerIsACheckFailure) {
    GetVideoListProvider provider;
    // The expected text is a regular expression, hence the escaped parentheses and dots.
    EXPECT_DEATH(provider.request(), "check failed: !weak_from_this\\(\\)\\.expired\\(\\)");
}

TEST_F(RequestManagerTest, UnusableRepliesFailWith1001AndLeaveTheTime) {
    // Grouped by what spoils the reply: a content type other than text/html, a status outside the
    // 2xx range, text that is not JSON, JSON whose top level is not an object, an `error_message`
    // that is not a string, and a `data` that is present but not an object. The first three carry
    // a body that would succeed as 200 text/html.
    const FakeReply replies[] = {
        {200, "application/json", R"({"data":{"id":"u1"}})"},
        {200, "", R"({"data":{"id":"u1"}})"},
        {500, "text/html", R"({"data":{"id":"u1"}})"},
        {404, "text/html", ""},
        {302, "text/html", ""},
        {200, "text/html", "<html>busy</html>"},
        {200, "text/html", "  "},
        {200, "text/html", R"([{"data":{}}])"},
        {200, "text/html", R"("text")"},
        {200, "text/html", R"({"error_code":3,"error_message":17})"},
        {200, "text/html", R"({"error_message":null,"data":{}})"},
        {200, "text/html", R"({"data":null})"},
        {200, "text/html", R"({"data":[{"id":"u1"}]})"},
        {200, "text/html", R"({"data":"u1"})"},
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(std::to_string(reply.status) + " " + reply.contentType + " " + reply.body);
        const auto o = login(reply);
        EXPECT_TRUE(o->failedWith(ZRErrorInterceptor::serverError()));
        EXPECT_EQ(o->result, Json());
        // Nothing is cleared between passes, so a time noted by any of the replies would show up
        // here and in every later pass.
        EXPECT_FALSE(requestTime().has_value());
    }
    // Pins the domain, code and text once; the other tests compare with `serverError()` only.
    EXPECT_EQ(ZRErrorInterceptor::serverError(),
              (foundation::Error{ZRNetworkServerErrorDomain, 1001, "网络连接失败,请检查网络连接"}));
}

TEST_F(RequestManagerTest, AFailedTransferFailsWith1001) {
    // A second service is started just to obtain an address with a real port. The address has to
    // be read before the service is destroyed.
    auto stopped = std::make_unique<testsupport::FakeService>();
    net::ServiceConfig::setBaseAddress(stopped->baseAddress());
    stopped.reset();  // nothing listens there now
    const auto o = send(std::make_shared<UserLoginProvider>(), &UserLoginProvider::requestUserLoginHandler);
    EXPECT_TRUE(o->failedWith(ZRErrorInterceptor::serverError()));
    EXPECT_FALSE(requestTime().has_value());
}

// The limit must act while data is still arriving. A check made after the whole body is in would
// never run for this reply.
TEST_F(RequestManagerTest, AReplyPastTheSizeLimitStopsAtOnceAndFailsWith1001) {
    constexpr std::size_t kLimit = 1 << 20;
    net::ServiceConfig::setMaxReplyBytes(kLimit);
    // A reply that never ends: the transfer must stop near the limit, not at the idle limit.
    const auto streamed = std::make_shared<std::atomic<std::size_t>>(0);
    // The callback gets the number of bytes sent so far and never returns an empty option, so the
    // reply has no end. At 64 KiB a piece, the limit of 1 MiB is reached after 16 pieces. The
    // counter is atomic because the service writes it while the test runs.
    FakeReply endless{200, "text/html", ""};
    endless.stream = [streamed](std::size_t sent) -> std::optional<std::string> {
        *streamed = sent;
        return std::string(64 * 1024, ' ');
    };
    service().setReply(kLogin, endless);
    auto outcome = std::make_shared<Outcome>();
    // Sent without the `send` helper so that the wait below can have its own limit of 10 seconds.
    std::make_shared<UserLoginProvider>()->requestUserLoginHandler(recorder(outcome));
    EXPECT_TRUE(runUntil([&] { return outcome->calls > 0; }, 10.0));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->failedWith(ZRErrorInterceptor::serverError()));
    EXPECT_FALSE(requestTime().has_value());
    // What socket buffers hold beyond the limit, no more.
    EXPECT_LT(streamed->load(), kLimit + (32u << 20));
}

// These completions deliver a flag along with the status. A false flag alone does not tell a "no"
// from a failure; the status does.
TEST_F(RequestManagerTest, YesOrNoEndpointsGiveNoWithTheErrorOrWithoutOne) {
    // `flag` is the answer delivered and `failed` whether an error comes with it. Only 1, as a
    // number or as the text "1", counts as yes: 2 and 0 are a plain no, and a failure gives no
    // plus the error.
    struct Case {
        const char* path;
        FakeReply reply;
        bool flag;
        bool failed;
    } cases[] = {
        {"/user/collect_category.aspx", {200, "text/html", R"({"data":{"is_success":1}})"}, true, false},
        {"/user/collect_category.aspx", {200, "text/html", R"({"data":{"is_success":2}})"}, false, false},
        {"/user/collect_category.aspx", {500, "text/html", ""}, false, true},
        {"/user/forgot_password.aspx", {200, "text/html", R"({"data":{"fgt_result":0}})"}, false, false},
        {"/user/forgot_password.aspx", {200, "text/html", R"({"error_code":1,"error_message":"m"})"}, false, true},
        {"/system/check_update.aspx", {200, "text/html", R"({"data":{"need_update":"1"}})"}, true, false},
        {"/system/check_update.aspx", {200, "application/json", R"({"data":{"need_update":1}})"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.reply.body);
        service().setReply(c.path, c.reply);
        std::shared_ptr<Outcome> o;
        // Each path belongs to its own provider class and handler method, so the choice is made
        // here; the last branch serves the update check. A new path in the table needs a branch of
        // its own.
        if (std::string(c.path) == "/user/collect_category.aspx")
            o = send(std::make_shared<CollectCategoryProvider>(),
                     &CollectCategoryProvider::requestCollectCategoryHandler);
        else if (std::string(c.path) == "/user/forgot_password.aspx")
            o = send(std::make_shared<UserForgotPasswordProvider>(),
                     &UserForgotPasswordProvider::requestUserForgotPasswordHandler);
        else
            o = send(std::make_shared<CheckUpdateProvider>(), &CheckUpdateProvider::requestCheckUpdateHandler);
        EXPECT_EQ(o->result, c.flag);
        EXPECT_EQ(!o->status.ok(), c.failed);
    }
}

TEST_F(RequestManagerTest, TheErrorOnlyShapeReportsSuccessAsNoError) {
    const char* const path = "/user/binding_guest.aspx";
    // `is_success` is 0, yet the outcome is a success: this completion reports errors only, and
    // the content of `data` does not turn into one.
    service().setReply(path, {200, "text/html", R"({"data":{"is_success":0}})"});
    auto o = send(std::make_shared<UserBindingGuestInfoProvider>(),
                  &UserBindingGuestInfoProvider::requestUserBindingGuestInfoHandler);
    EXPECT_TRUE(o->status.ok());
    service().setReply(path, {200, "text/html", R"({"error_code":9,"error_message":"已绑定"})"});
    o = send(std::make_shared<UserBindingGuestInfoProvider>(),
             &UserBindingGuestInfoProvider::requestUserBindingGuestInfoHandler);
    EXPECT_TRUE(o->failedWith({ZRNetworkRequestErrorDomain, 9, "已绑定"}));
}

// Uploads go out as a form with a `video` part and a `json` part, follow the same error rules as
// other requests, but leave the request time alone for success and error alike.
TEST_F(RequestManagerTest, UploadsNeverNoteTheTimeAndAMissingFileSendsNothing) {
    const char* const path = "/upload/upload_video.ashx";
    const auto file = home() / "tmp" / "take 1.mp4";
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of the statement, so the contents are on disk
    // before the upload opens the file.
    std::ofstream(file) << "frames";

    service().setReply(path, {200, "text/html", R"({"data":{"is_success":1}})"});
    auto upload = std::make_shared<ZRUploadVideoProvider>();
    upload->zipFilePath = file.string();
    auto o = send(upload, &ZRUploadVideoProvider::requestUploadVideoHandler);
    EXPECT_EQ(o->result, true);
    EXPECT_TRUE(o->status.ok());
    // Fatal, because the first element is taken next. The same holds for the `video` part, which
    // is dereferenced after its check.
    ASSERT_EQ(service().requestsTo(path).size(), 1u);
    // `auto` makes a copy of the record, so the pointers returned by `part` do not depend on the
    // list it was taken from.
    const auto sent = service().requestsTo(path)[0];
    ASSERT_NE(sent.part("video"), nullptr);
    EXPECT_EQ(sent.part("video")->filename, "take 1.mp4");
    EXPECT_EQ(sent.part("video")->contentType, "video/mp4");
    EXPECT_EQ(Json::parse(sent.part("json")->content), upload->parameters.json());
    EXPECT_FALSE(requestTime().has_value());

    service().setReply(path, {200, "text/html", R"({"error_code":4,"error_message":"太大"})"});
    o = send(upload, &ZRUploadVideoProvider::requestUploadVideoHandler);
    EXPECT_TRUE(o->failedWith({ZRNetworkRequestErrorDomain, 4, "太大"}));
    EXPECT_FALSE(requestTime().has_value());

    // Forgets the two uploads above, so that the count of 0 at the end speaks for the next three
    // attempts only.
    service().clearRequests();
    // Three ways to have no file: a path where nothing exists, no path at all, and a path that
    // names a directory. Each completes with the server error and a false flag, though no request
    // leaves.
    for (std::optional<std::string> missing : {std::optional<std::string>((home() / "none.mp4").string()),
                                               std::optional<std::string>(), std::optional(home().string())}) {
        auto p = std::make_shared<ZRUploadVideoProvider>();
        p->zipFilePath = missing;
        o = send(p, &ZRUploadVideoProvider::requestUploadVideoHandler);
        EXPECT_TRUE(o->failedWith(ZRErrorInterceptor::serverError()));
        EXPECT_EQ(o->result, false);
    }
    EXPECT_EQ(service().requestCount(), 0u);
}

TEST_F(RequestManagerTest, CompletionsRunInTheOrderOfTheReplies) {
    // The first request's reply is held back until the second request's completion has run.
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        // Guarded by `m`. The wait tests this flag, so a gate opened before the script begins to
        // wait is not missed.
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    service().setScript("/video/get_video_list.aspx", [gate](const testsupport::RecordedRequest&) {
        std::unique_lock<std::mutex> lock(gate->m);
        // The limit of 5 seconds keeps a manager that sends one request at a time from hanging the
        // test: the first reply would then go out anyway, and the order check would fail.
        gate->cv.wait_for(lock, std::chrono::seconds(5), [&] { return gate->open; });
        return FakeReply{200, "text/html", R"({"data":{"video_list":[{"id":"first"}]}})"};
    });
    service().setReply(kLogin, {200, "text/html", R"({"data":{"id":"second"}})"});

    std::vector<std::string> order;
    auto first = std::make_shared<GetVideoListProvider>();
    first->requestGetVideoListHandler([&](const auto& list) {
        order.push_back(list.ok() && list.value() ? list.value()->at(0).objectId.value_or("") : "-");
    });
    auto second = std::make_shared<UserLoginProvider>();
    // The entry is pushed before the gate opens, so the first reply cannot be sent until "second"
    // is recorded. The gate is captured by value and shared with the script.
    second->requestUserLoginHandler([&, gate](const auto& user) {
        order.push_back(user.ok() ? user.value().objectId.value_or("") : "-");
        std::lock_guard<std::mutex> lock(gate->m);
        gate->open = true;
        gate->cv.notify_all();
    });
    ASSERT_TRUE(runUntilCount(order, 2));
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
}

// An installed transport carries every request until a reset of the process state puts the HTTP
// client back; completions follow its replies' times, a held reply after its release.
TEST_F(RequestManagerTest, AnInstalledTransportCarriesRequestsUntilAReset) {
    auto fake = testsupport::InProcessService::install();
    fake->setClockRunning(true);
    // The last member is the reply's delay in seconds on the run loop's clock: 0.5 for the list
    // and 0.2 for the login, so the login answers first although it is sent last.
    fake->setReply("/video/get_video_list.aspx", {200, "text/html", R"({"data":{"video_list":[{"id":"list"}]}})", 0.5});
    fake->setReply(kLogin, {200, "text/html", R"({"data":{"id":"user"}})", 0.2});
    fake->hold("/system/check_update.aspx");
    // The real service would answer with a different id, so the recorded id tells which transport
    // carried the login.
    service().setReply(kLogin, {200, "text/html", R"({"data":{"id":"wire"}})"});

    std::vector<std::string> order;
    auto list = std::make_shared<GetVideoListProvider>();
    list->requestGetVideoListHandler([&](const auto& videos) {
        order.push_back(videos.ok() && videos.value() ? videos.value()->at(0).objectId.value_or("") : "-");
    });
    auto update = std::make_shared<CheckUpdateProvider>();
    update->requestCheckUpdateHandler([&](const auto&) { order.push_back("update"); });
    // Hides the fixture's `login` method for the rest of this test.
    auto login = std::make_shared<UserLoginProvider>();
    login->requestUserLoginHandler(
        [&](const auto& user) { order.push_back(user.ok() ? user.value().objectId.value_or("") : "-"); });
    EXPECT_EQ(fake->requestCount(), 3u);  // recorded as sent

    // 0.19 is just short of the login's 0.2, and the next 0.01 reaches it. The further 1.0 takes
    // the clock to 1.2, past the list's 0.5, while the held update check stays pending until its
    // release.
    RunLoop::main().advance(0.19);
    EXPECT_TRUE(order.empty());
    RunLoop::main().advance(0.01);
    EXPECT_EQ(order, (std::vector<std::string>{"user"}));
    RunLoop::main().advance(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"user", "list"}));
    EXPECT_EQ(fake->release("/system/check_update.aspx"), 1u);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"user", "list", "update"}));
    EXPECT_EQ(service().requestCount(), 0u);

    // The reset also drops the base address and the delegate, so both are set again before the
    // next send. The login object is then reused, and its request goes over HTTP.
    foundation::ProcessState::resetAll();
    net::ServiceConfig::setBaseAddress(service().baseAddress());
    ZRAPPRequestConfig::sharedInstance().setDelegate(delegate);
    login->requestUserLoginHandler(
        [&](const auto& user) { order.push_back(user.ok() ? user.value().objectId.value_or("") : "-"); });
    ASSERT_TRUE(runUntilCount(order, 4));
    EXPECT_EQ(order.back(), "wire");
    // Still 3: the fake has not seen the fourth request.
    EXPECT_EQ(fake->requestCount(), 3u);
}

TEST_F(RequestManagerTest, ADroppedRequestObjectStillCompletesAndFindsItsScreenGone) {
    struct Screen {
        int updates = 0;
    };
    service().setReply("/category/get_unit_detail.aspx", {200, "text/html", R"({"data":{"praise_count":3}})"});
    auto screen = std::make_shared<Screen>();
    auto provider = std::make_shared<GetUnitDetailProvider>();
    std::weak_ptr<GetUnitDetailProvider> watch = provider;
    int completions = 0;
    bool screenWasGone = false;
    // The handler holds the screen only weakly, so a pending request does not keep it alive. The
    // counters are captured by reference, which works because the test waits for the completion
    // before they go out of scope.
    provider->requestGetUnitDetailHandler(
        [&completions, &screenWasGone, weakScreen = std::weak_ptr(screen)](foundation::Result<UnitDetailModel> unit) {
            ++completions;
            auto s = weakScreen.lock();
            screenWasGone = !s;
            if (s && unit.ok()) ++s->updates;
        });
    // Both owners let go before the loop runs, so the completion is certain to find the screen
    // gone.
    provider.reset();
    screen.reset();
    EXPECT_FALSE(watch.expired());  // held by the manager
    ASSERT_TRUE(runUntil([&] { return completions > 0; }));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(screenWasGone);
    EXPECT_TRUE(watch.expired());  // released once the completion has run
}

TEST_F(RequestManagerTest, ACompletionMaySendItsRequestObjectAgain) {
    service().setReply("/video/get_video_list.aspx", {200, "text/html", R"({"data":{"video_list":[]}})"});
    auto provider = std::make_shared<GetVideoListProvider>();
    std::vector<std::string> calls;
    // The provider is captured by reference. A copy of its `shared_ptr` inside its own stored
    // handler would make the object own itself.
    provider->requestGetVideoListHandler([&](const auto&) {
        provider->requestGetVideoListHandler(
            [&](const auto& list) { calls.push_back(list.ok() && list.value() ? "second" : "failed"); });
        // Reaches `calls` through the captures of the running handler, so that handler must stay
        // alive after the inner request has taken its place in the object.
        calls.push_back("first");  // still inside the handler that was just replaced
    });
    ASSERT_TRUE(runUntilCount(calls, 2));
    // "first" comes before "second" because a completion runs later from the loop, never inside
    // the call that sends the request.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(service().requestCount(), 2u);
}

TEST(ZRAPIConstants, MapsOperationNumbersToPaths) {
    EXPECT_EQ(ZRAPIConstants::methodForRequest(65), "user/get_user_category_favorites.aspx");
    EXPECT_EQ(ZRAPIConstants::methodForRequest(45), "video/get_home_video.aspx");
    EXPECT_EQ(ZRAPIConstants::methodForRequest(0), "video/get_grade.ashx");
    // Numbers outside the range and gaps within it both give an empty option rather than an empty
    // path.
    for (int missing : {66, -1, 26, 40, 48, 51})
        EXPECT_EQ(ZRAPIConstants::methodForRequest(missing), std::nullopt) << missing;
}

TEST(ServiceConfigUrl, ResolvesPathsAsRelativeReferences) {
    struct Case {
        const char* base;
        const char* reference;
        const char* url;
    } cases[] = {
        {"http://127.0.0.1:8080", "user/login.aspx", "http://127.0.0.1:8080/user/login.aspx"},
        {"http://h:1/", "user/login.aspx", "http://h:1/user/login.aspx"},
        {"http://h/api/", "user/login.aspx", "http://h/api/user/login.aspx"},
        {"http://h/api", "user/login.aspx", "http://h/user/login.aspx"},
        {"http://h/a/b/c", "../d/e.aspx", "http://h/a/d/e.aspx"},
        {"http://h/a/b?q=1", "./x.aspx", "http://h/a/x.aspx"},
        {"http://h/a/", "/root.aspx", "http://h/root.aspx"},
        {"http://h/a/", "//other/x", "http://other/x"},
        {"http://h/a/", "https://s/x", "https://s/x"},
        {"http://h/a/b", "", "http://h/a/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::ServiceConfig::resolve(c.base, c.reference), c.url) << c.base << " + " << c.reference;
}

}  // namespace request_manager_test
