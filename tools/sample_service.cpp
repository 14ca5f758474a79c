// The sample service: serves reply files from a folder by request path, for the demo.
//   vellora-sample-service [--long-names] [--media-rate-file FILE] ROOT
// A POST to "/system/app_launch.aspx" answers ROOT/system/app_launch.aspx.json as text/html, with
// the service's own address written in place of every "{{service}}" in it (so in every reply: the
// new avatar's address of "/user/update_avatar.aspx" too); a request with a
// `start_index` N asks ROOT/<path>.N.json first (one page of a paged list), and one with a
// `category_id`, `comment_id`, `feedback_id` or `video_id` C of letters, digits, "-" and "_" asks
// ROOT/<path>.C.json first (one unit, one comment, one feedback thread, one video's address). A GET of
// "/media/NAME" answers ROOT/media/NAME as it is, whole or the byte range asked for, at RATE bytes
// a second when the address ends in "?rate=RATE"; a GET of "/images/NAME" answers the picture
// ROOT/images/NAME (PNG or JPEG); a GET of a path ending in ".html" or ".aspx" answers the web page
// ROOT/pages/PATH. With --media-rate-file, a media address without a rate takes the rate the file
// holds when the request comes (none while it is missing or empty). A path without a file answers
// 404. Prints "listening on
// <address>" once ready, then runs until it is
// signalled.
// With --long-names the catalogue's names are as long as a real catalogue's: each subject is
// followed by "（人教版上册 全部课程）", and categories and units are lengthened to 18 characters,
// knowledge points to 25, video titles to 30 and nicknames to 26, each name beginning as its file
// has it.
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/harness/FakeService.h"
#include "tests/harness/MediaFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAddressMarker = "{{service}}";

std::optional<std::string> readFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream body;
    body << in.rdbuf();
    return body.str();
}

// The number of characters (code points) of UTF-8 text.
std::size_t characters(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// `name` followed by the filler's characters, from its start and again, up to `length` characters.
std::string lengthened(std::string name, std::size_t length) {
    static const std::string kFiller = "人教版上册同步精讲实验探究与课后练习拓展提升复习巩固";
    std::size_t count = characters(name);
    std::size_t at = 0;
    while (count < length) {
        std::size_t end = at + 1;
        while (end < kFiller.size() && (static_cast<unsigned char>(kFiller[end]) & 0xC0) == 0x80) ++end;
        name += kFiller.substr(at, end - at);
        at = end < kFiller.size() ? end : 0;
        ++count;
    }
    return name;
}

void lengthenNames(nlohmann::json& value) {
    if (value.is_array()) {
        for (auto& item : value) lengthenNames(item);
        return;
    }
    if (!value.is_object()) return;
    for (auto& [key, item] : value.items()) {
        if (!item.is_string()) {
            lengthenNames(item);
            continue;
        }
        auto name = item.get<std::string>();
        if (key == "subject_name") {
            if (name.find("（") == std::string::npos) item = name + "（人教版上册 全部课程）";
        } else if (key == "category_name" || key == "unit_name") {
            item = lengthened(name, 18);
        } else if (key == "knowledge_name") {
            item = lengthened(name, 25);
        } else if (key == "video_title") {
            item = lengthened(name, 30);
        } else if (key == "nickname") {
            item = lengthened(name, 26);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool longNames = false;
    fs::path mediaRateFile;
    int at = 1;
    for (; at < argc - 1; ++at) {
        const std::string arg = argv[at];
        if (arg == "--long-names")
            longNames = true;
        else if (arg == "--media-rate-file" && at + 2 < argc)
            mediaRateFile = argv[++at];
        else
            break;
    }
    if (at != argc - 1 || std::string(argv[argc - 1]).starts_with("--")) {
        std::fprintf(stderr, "usage: %s [--long-names] [--media-rate-file FILE] ROOT\n", argv[0]);
        return 2;
    }
    const fs::path root = fs::weakly_canonical(argv[argc - 1]);
    testsupport::FakeService service;
    const std::string address = service.baseAddress();
    service.setDefaultScript([root, address, longNames, mediaRateFile](const testsupport::RecordedRequest& request) {
        testsupport::FakeReply notFound{404, "", "", 0};
        // Only plain relative paths inside the root are served.
        const fs::path rel = fs::path(request.path).relative_path();
        for (const auto& part : rel)
            if (part == ".." || part == ".") return notFound;
        if (rel.begin() != rel.end() && *rel.begin() == "media") {
            if (request.method != "GET" && request.method != "HEAD") return notFound;
            testsupport::FakeReply reply = testsupport::mediaFileReply(root / rel, request);
            std::string rate = request.param("rate");
            if (rate.empty() && !mediaRateFile.empty()) rate = readFile(mediaRateFile).value_or("");
            if (!rate.empty() && rate.find_first_not_of("0123456789") == std::string::npos && rate.size() < 10)
                reply.bytesPerSecond = std::stoull(rate);
            return reply;
        }
        // The web pages: the maker's pages under the web host, the recommendation and activity pages.
        if (request.method == "GET" && (rel.extension() == ".html" || rel.extension() == ".aspx")) {
            auto page = readFile(root / "pages" / rel);
            if (!page) return notFound;
            return testsupport::FakeReply{200, "text/html; charset=utf-8", *page, 0};
        }
        if (rel.begin() != rel.end() && *rel.begin() == "images") {
            const auto extension = rel.extension().string();
            const char* type = extension == ".png"                           ? "image/png"
                               : extension == ".jpg" || extension == ".jpeg" ? "image/jpeg"
                                                                             : nullptr;
            auto picture = readFile(root / rel);
            if (request.method != "GET" || !type || !picture) return notFound;
            return testsupport::FakeReply{200, type, *picture, 0};
        }
        std::optional<std::string> body;
        const auto fields = nlohmann::json::parse(request.body, nullptr, false);
        if (fields.is_object() && fields.contains("start_index") && fields["start_index"].is_number_integer()) {
            const auto page = std::to_string(fields["start_index"].get<long long>());
            body = readFile(root / (rel.string() + "." + page + ".json"));
        }
        for (const char* key : {"category_id", "comment_id", "feedback_id", "video_id"}) {
            if (body || !fields.is_object() || !fields.contains(key) || !fields[key].is_string()) continue;
            const auto id = fields[key].get<std::string>();
            const bool plain = !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
                return std::isalnum(c) || c == '-' || c == '_';
            });
            if (plain) body = readFile(root / (rel.string() + "." + id + ".json"));
        }
        if (!body) body = readFile(root / (rel.string() + ".json"));
        if (!body) return notFound;
        for (auto at = body->find(kAddressMarker); at != std::string::npos;
             at = body->find(kAddressMarker, at + address.size())) {
            body->replace(at, std::char_traits<char>::length(kAddressMarker), address);
        }
        if (longNames) {
            auto reply = nlohmann::json::parse(*body, nullptr, false);
            if (!reply.is_discarded()) {
                lengthenNames(reply);
                body = reply.dump();
            }
        }
        return testsupport::FakeReply{200, "text/html", *body, 0};
    });
    std::printf("listening on %s\n", address.c_str());
    std::fflush(stdout);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    int sig = 0;
    sigwait(&set, &sig);
    return 0;
}
