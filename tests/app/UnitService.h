#pragma once
// A copy of the sample service with one unit of its own ("soak") whose videos' addresses name files
// on a server of the test's, and the replies of such a file server: the file whole, or its rest
// from a Range.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/BinaryFixture.h"
#include "tests/harness/FaultServer.h"
#include "tests/harness/RecordedRequest.h"

namespace unit_service {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testsupport::FaultServer;

inline std::string videoId(int k) { return (k < 10 ? "s0" : "s") + std::to_string(k); }
inline std::string titleOf(int k) { return "视频" + videoId(k).substr(1); }
// The video of a file server's request path ("/v/s07.mov": 7), 0 for none of the first `videos`.
inline int videoOf(const testsupport::RecordedRequest& request, int videos) {
    const std::string name = fs::path(request.path).stem().string();
    for (int k = 1; k <= videos; ++k)
        if (videoId(k) == name) return k;
    return 0;
}

// Copies the sample service into `dir` with the unit "soak" of `videos` videos of `size` bytes,
// each one's address `files` + "v/<id>.mov", starts it into `service` and answers its address.
inline std::string start(const fs::path& dir, const std::string& files, int videos, std::size_t size,
                         std::unique_ptr<app_binary::Child>& service) {
    const fs::path root = dir / "soak-service";
    fs::copy(app_binary::sourceDir() / "resources" / "sample-service", root, fs::copy_options::recursive);
    Json list = Json::array();
    for (int k = 1; k <= videos; ++k) {
        list.push_back({{"video_id", videoId(k)},
                        {"video_title", titleOf(k)},
                        {"subject_id", "s1"},
                        {"subject_name", "化学"},
                        {"grade_name", "九年级"},
                        {"unit_id", "soak"},
                        {"unit_name", "浸泡"},
                        {"video_size", size},
                        {"orderby", k},
                        {"video_length", "60"}});
        const Json address = {{"data",
                               {{"download_url", files + "v/" + videoId(k) + ".mov"},
                                {"video_size", std::to_string(size)},
                                {"subject_id", "s1"},
                                {"subject_name", "化学"},
                                {"grade_name", "九年级"},
                                {"unit_id", "soak"},
                                {"unit_name", "浸泡"},
                                {"orderby", k}}}};
        std::ofstream(root / "video" / ("get_download_url.aspx." + videoId(k) + ".json")) << address.dump();
    }
    const Json unit = {
        {"data",
         {{"unit_id", "soak"},
          {"unit_name", "浸泡"},
          {"unit_description", ""},
          {"unit_image", ""},
          {"IsAttention", false},
          {"IsPraise", false},
          {"praise_count", 0},
          {"comment_count", 0},
          {"knowledge_list",
           Json::array({{{"knowledge_id", "soakk1"}, {"knowledge_name", "三十讲"}, {"video_list", list}}})}}}};
    std::ofstream(root / "category" / "get_unit_detail.aspx.soak.json") << unit.dump();
    const fs::path out = dir / "service.out";
    service = std::make_unique<app_binary::Child>(
        std::vector<std::string>{(app_binary::binaryDir() / "vellora-sample-service").string(), root.string()},
        std::vector<std::string>{}, out);
    return child_process::awaitListening(out);
}

// The reply head for `whole` asked with `request`: 200 from byte 0, 206 from a Range's first byte,
// 416 past the end (`body` empty). `body` gets the bytes the head announces.
inline std::string fileHead(const std::string& whole, const testsupport::RecordedRequest& request, std::string& body) {
    std::size_t from = 0;
    const std::string range = request.header("Range");
    if (range.rfind("bytes=", 0) == 0) from = std::stoul(range.substr(6));
    body.clear();
    if (from >= whole.size())
        return FaultServer::head(416, {{"Content-Range", "bytes */" + std::to_string(whole.size())}});
    body = whole.substr(from);
    if (from == 0)
        return FaultServer::head(
            200, {{"Content-Type", "video/quicktime"}, {"Content-Length", std::to_string(body.size())}});
    return FaultServer::head(
        206, {{"Content-Type", "video/quicktime"},
              {"Content-Length", std::to_string(body.size())},
              {"Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(whole.size() - 1) + "/" +
                                    std::to_string(whole.size())}});
}

// The script's lines that sign in and queue the whole unit from its picker.
inline constexpr char kQueueTheUnit[] =
    "wait 4\ndrag -400 0\nwait 0.5\ntab 2\ntap 点击登录\ntap 邮箱\ntype student@example.com\ntap 密码\ntype secret1\n"
    "tap 登录\nwait 1\ntab 0\nopen picker soak\nwait 1\ntap 全选\ntap 开始缓存\nwait 1\n";

}  // namespace unit_service
