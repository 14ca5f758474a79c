#include "platform/ui/ImageDiskCache.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

namespace fs = std::filesystem;

namespace ui {

namespace {

constexpr std::string_view kCheckWord = "vellora-image";
constexpr std::size_t kDigestDigits = 64;

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xF];
    }
    return out;
}

bool isDigestName(const std::string& name) {
    return name.size() == kDigestDigits && name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The check line and the bytes, as a file holds them.
std::string withCheck(const std::string& bytes) {
    return std::string(kCheckWord) + " " + std::to_string(bytes.size()) + " " + sha256Hex(bytes) + "\n" + bytes;
}

// The bytes of a file's contents when its check line holds for them.
std::optional<std::string> checkedBytes(const std::string& contents) {
    const auto newline = contents.find('\n');
    if (newline == std::string::npos || newline > 128) return std::nullopt;
    std::istringstream line(contents.substr(0, newline));
    std::string word, digest;
    std::uint64_t count = 0;
    if (!(line >> word >> count >> digest) || word != kCheckWord) return std::nullopt;
    std::string bytes = contents.substr(newline + 1);
    if (bytes.size() != count || sha256Hex(bytes) != digest) return std::nullopt;
    return bytes;
}

}  // namespace

ImageDiskCache::ImageDiskCache(fs::path folder, std::uint64_t maxBytes, std::chrono::seconds maxAge)
    : folder_(std::move(folder)), maxBytes_(maxBytes), maxAge_(maxAge) {
    post([this] {
        foundation::Sandbox::createPrivateFolders(folder_);
        scanIfNeeded();
        trimNow();
    });
}

std::shared_ptr<ImageDiskCache> ImageDiskCache::inCaches() {
    return std::make_shared<ImageDiskCache>(foundation::Sandbox::caches() / kFolderName);
}

ImageDiskCache::~ImageDiskCache() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        wake_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
}

fs::path ImageDiskCache::fileOf(const std::string& url) const { return folder_ / sha256Hex(url); }

void ImageDiskCache::read(const std::string& url, ReadDone done) {
    auto work = std::make_shared<foundation::RunLoop::OutsideWork>(
        foundation::RunLoop::main().outsideWork(foundation::RunLoop::OutsideWork::Clock::Stands));
    post([this, file = fileOf(url), done = std::move(done), work]() mutable {
        auto bytes = std::make_shared<std::optional<std::string>>(readNow(file));
        foundation::RunLoop::main().post([done = std::move(done), bytes] { done(std::move(*bytes)); });
        work->release();
    });
}

void ImageDiskCache::store(const std::string& url, std::string bytes) {
    auto work = std::make_shared<foundation::RunLoop::OutsideWork>(
        foundation::RunLoop::main().outsideWork(foundation::RunLoop::OutsideWork::Clock::Stands));
    post([this, file = fileOf(url), bytes = std::move(bytes), work] {
        std::error_code ec;
        if (!fs::is_directory(folder_, ec)) {  // emptied from outside (the settings' clearing)
            files_.clear();
            totalBytes_ = 0;
            foundation::Sandbox::createPrivateFolders(folder_);
        }
        scanIfNeeded();
        const std::string contents = withCheck(bytes);
        if (foundation::writeFileAtomically(file, contents, 0600, foundation::Durability::Replaced)) {
            forget(file);
            files_[file] = {contents.size(), fs::file_time_type::clock::now()};
            totalBytes_ += contents.size();
            trimNow();
        }
        work->release();
    });
}

void ImageDiskCache::remove(const std::string& url) {
    post([this, file = fileOf(url)] {
        scanIfNeeded();
        std::error_code ec;
        fs::remove(file, ec);
        forget(file);
    });
}

void ImageDiskCache::clear() {
    post([this] {
        std::error_code ec;
        for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code removed;
            fs::remove_all(it->path(), removed);
        }
        files_.clear();
        totalBytes_ = 0;
        scanned_ = true;
    });
}

void ImageDiskCache::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t target = asked_;
    idle_.wait(lock, [&] { return ended_ >= target; });
}

void ImageDiskCache::post(Job job) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    queue_.push_back(std::move(job));
    ++asked_;
    wake_.notify_one();
}

void ImageDiskCache::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and the work asked for is done
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        ++ended_;
        idle_.notify_all();
    }
}

void ImageDiskCache::scanIfNeeded() {
    if (scanned_) return;
    scanned_ = true;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        std::error_code statError;
        const auto status = fs::symlink_status(path, statError);
        if (statError) continue;
        if (!fs::is_regular_file(status) || !isDigestName(path.filename().string())) {
            std::error_code removed;
            fs::remove_all(path, removed);  // not ours: a write cut short, or something put here
            continue;
        }
        const auto size = fs::file_size(path, statError);
        const auto written = fs::last_write_time(path, statError);
        if (statError) continue;
        files_[path] = {size, written};
        totalBytes_ += size;
    }
}

void ImageDiskCache::trimNow() {
    const auto oldest = fs::file_time_type::clock::now() - maxAge_;
    std::vector<fs::path> gone;
    for (const auto& [path, entry] : files_)
        if (entry.written < oldest) gone.push_back(path);
    if (totalBytes_ > maxBytes_) {
        std::vector<std::pair<fs::file_time_type, fs::path>> byAge;
        for (const auto& [path, entry] : files_)
            if (entry.written >= oldest) byAge.emplace_back(entry.written, path);
        std::sort(byAge.begin(), byAge.end());
        std::uint64_t total = totalBytes_;
        for (const auto& path : gone) total -= files_[path].bytes;
        for (const auto& [written, path] : byAge) {
            if (total <= maxBytes_) break;
            total -= files_[path].bytes;
            gone.push_back(path);
        }
    }
    for (const auto& path : gone) {
        std::error_code ec;
        fs::remove(path, ec);
        forget(path);
    }
}

void ImageDiskCache::forget(const fs::path& file) {
    auto it = files_.find(file);
    if (it == files_.end()) return;
    totalBytes_ -= it->second.bytes;
    files_.erase(it);
}

std::optional<std::string> ImageDiskCache::readNow(const fs::path& file) {
    scanIfNeeded();
    std::error_code ec;
    const auto status = fs::symlink_status(file, ec);
    if (ec || !fs::exists(status)) {
        forget(file);
        return std::nullopt;
    }
    const auto written = fs::last_write_time(file, ec);
    std::optional<std::string> bytes;
    if (fs::is_regular_file(status) && !ec && written >= fs::file_time_type::clock::now() - maxAge_) {
        std::ifstream in(file, std::ios::binary);
        if (in) bytes = checkedBytes(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    if (!bytes) {  // damaged, expired or not a file: fetched again
        fs::remove_all(file, ec);
        forget(file);
    }
    return bytes;
}

}  // namespace ui
