// DownloadOperation on libcurl: the transfer runs on the HTTP client's worker thread and multi
// handle; the main thread owns the state and the handlers. Commands reach the worker in the order
// they were made; results carry the generation of the request they belong to, and the main side
// drops those of a request that a pause or cancel has ended.
#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/Check.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/DownloadOperation.h"
#include "platform/net/HttpClient.h"

namespace net {
namespace fs = std::filesystem;
using foundation::Error;
using foundation::OptionalError;

namespace {

constexpr long kBufferSize = 512 * 1024;
// libcurl hands the body over in pieces of at most 16 KB; they are gathered up to this size
// before each write(2).
constexpr std::size_t kWriteBatch = 512 * 1024;
// A progress bar needs no more: each report wakes the main loop.
constexpr std::chrono::milliseconds kProgressInterval{100};

Error downloadError(DownloadErrorCode code, std::string message) {
    return {kDownloadErrorDomain, code, std::move(message)};
}

std::string hexDigest(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Fetched once: a digest named at each call looks its implementation up again.
    static const EVP_MD* const sha256 = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        return fetched ? fetched : EVP_sha256();
    }();
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, sha256, nullptr);
    static const char* const hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

// A whole decimal number, none for anything else.
std::optional<std::int64_t> parseNumber(std::string_view s) {
    std::int64_t value = 0;
    if (s.empty() || s.front() == '-' || s.front() == '+') return std::nullopt;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

struct ContentRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t total = 0;
};

// "bytes FIRST-LAST/TOTAL" with a stated total; none for anything else ("*" included).
std::optional<ContentRange> parseContentRange(std::string_view value) {
    value = trim(value);
    if (value.size() < 6 || strncasecmp(value.data(), "bytes ", 6) != 0) return std::nullopt;
    value = trim(value.substr(6));
    const auto dash = value.find('-');
    const auto slash = value.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return std::nullopt;
    const auto first = parseNumber(value.substr(0, dash));
    const auto last = parseNumber(value.substr(dash + 1, slash - dash - 1));
    const auto total = parseNumber(value.substr(slash + 1));
    if (!first || !last || !total || *first > *last || *last >= *total) return std::nullopt;
    return ContentRange{*first, *last, *total};
}

std::atomic<FileWriter> fileWriter{nullptr};

bool writeAll(int fd, const char* data, std::size_t n) {
    const FileWriter writer = fileWriter.load();
    while (n > 0) {
        const ssize_t w = writer ? writer(fd, data, n) : ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Copies `from` next to `to` and renames the copy onto it (the two are on different file systems).
bool copyThenRename(const fs::path& from, const fs::path& to) {
    fs::path staging = to;
    staging += ".incoming";
    std::error_code ec;
    fs::copy_file(from, staging, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(staging, to, ec);
    if (ec) {
        fs::remove(staging, ec);
        return false;
    }
    fs::remove(from, ec);
    return true;
}

// What the reply that began a partial file said of the whole file, kept beside it: a resume asks
// for the rest of that same file only (If-Range), and one that answers for another file starts
// over from byte 0.
struct Validator {
    std::int64_t length = 0;
    std::string etag;  // strong only: a weak one may not ask for a range
    std::string lastModified;

    // Whether a reply's value can be kept and sent back: short, one line of visible characters.
    static bool keepable(std::string_view value) {
        return value.size() <= kLongest && std::all_of(value.begin(), value.end(), [](unsigned char c) {
                   return c == '\t' || (c >= 0x20 && c != 0x7f);
               });
    }
    static constexpr std::size_t kLongest = 1024;

    // The value for If-Range; "" when the reply gave none.
    const std::string& ifRange() const { return etag.empty() ? lastModified : etag; }
};

fs::path validatorPathFor(const fs::path& partial) {
    fs::path path = partial;
    path.replace_extension(".validator");
    return path;
}

// The validator beside `partial`: none when there is no file there, an empty optional inside
// when there is one this code did not write whole (the partial file's origin is unknown).
std::optional<std::optional<Validator>> readValidator(const fs::path& partial) {
    const fs::path path = validatorPathFor(partial);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        return std::optional<Validator>{};
    }
    std::string text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= static_cast<off_t>(4 * Validator::kLongest)) {
        text.resize(static_cast<std::size_t>(st.st_size));
        const ssize_t got = ::read(fd, text.data(), text.size());
        text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    }
    ::close(fd);
    std::vector<std::string_view> lines;
    for (std::string_view rest = text; !rest.empty();) {
        const auto end = rest.find('\n');
        if (end == std::string_view::npos) return std::optional<Validator>{};  // cut short
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    const auto length = lines.size() == 3 ? parseNumber(lines[0]) : std::nullopt;
    if (!length || *length <= 0) return std::optional<Validator>{};
    return std::optional<Validator>{Validator{*length, std::string(lines[1]), std::string(lines[2])}};
}

// Writes `validator` beside `partial` in a fresh file renamed into place; false when it cannot.
bool writeValidator(const fs::path& partial, const Validator& validator) {
    const fs::path path = validatorPathFor(partial);
    fs::path staging = path;
    staging += ".new";
    ::unlink(staging.c_str());
    const int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string text =
        std::to_string(validator.length) + "\n" + validator.etag + "\n" + validator.lastModified + "\n";
    const bool written = writeAll(fd, text.data(), text.size());
    if (::close(fd) != 0 || !written || ::rename(staging.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(staging.c_str());
        errno = error;
        return false;
    }
    return true;
}

// The latest progress figures, shared by the worker (writer) and the main thread (reader).
struct ProgressSlot {
    std::mutex mutex;
    bool pending = false;
    std::uint64_t generation = 0;
    std::int64_t bytesRead = 0;  // since the last delivery
    std::int64_t totalBytesRead = 0;
    std::int64_t totalBytesExpected = 0;
    std::int64_t fileBytesRead = 0;
    std::int64_t fileLength = 0;
    std::atomic<std::int64_t> totalContentLength{0};
};

class CurlDownloadOperation;

// The worker's side of one operation: the easy handle, the partial file and the reply's head.
// Touched on the worker thread only (after construction).
struct Job : std::enable_shared_from_this<Job> {
    enum class Verdict { Pending, Accepted, Rejected, Restart };

    HttpClient& client;
    const DownloadRequest request;
    const fs::path target;
    const fs::path partial;
    std::weak_ptr<CurlDownloadOperation> owner;
    std::shared_ptr<ProgressSlot> slot;

    std::uint64_t generation = 0;
    CURL* easy = nullptr;
    int fd = -1;
    std::vector<char> pending;  // received, not yet written (at most kWriteBatch)
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The request in flight.
    std::int64_t offset = 0;
    std::optional<Validator> known;  // of the file the partial file holds the head of
    curl_slist* headers = nullptr;
    bool restarted = false;
    Verdict verdict = Verdict::Pending;
    OptionalError rejection;
    bool writeFailed = false;
    int writeError = 0;    // errno of the failed write
    bool overrun = false;  // the reply went on past the whole file's announced length
    std::int64_t fileLength = 0;
    bool lengthUnknown = false;  // a body without a stated length, whole once it ended cleanly
    std::int64_t expectedThisRequest = 0;
    std::int64_t readThisRequest = 0;
    std::chrono::steady_clock::time_point lastReport{};  // of this generation; none yet: the epoch

    // The head being read (each response of a redirect chain in turn).
    long status = 0;
    std::optional<std::int64_t> contentLength;
    std::optional<std::string> contentRange;
    std::string contentType;
    std::string etag;
    std::string lastModified;
    bool hasLocation = false;
    bool framed = false;  // the body's end is marked (chunked, or HTTP/2 and later): a cut is an error

    Job(HttpClient& c, DownloadRequest r, fs::path t, fs::path p)
        : client(c), request(std::move(r)), target(std::move(t)), partial(std::move(p)) {}

    void begin(std::uint64_t gen);
    void stop();
    void releaseHandle();
    void discardPartial();
    void startRequest();
    void ended(CURLcode result);
    void finish(foundation::Status outcome);
    bool judge();
    void reportProgress(std::size_t n);
    void postProgress();
    bool append(const char* data, std::size_t n);
    bool flush();
    // The first failed write or close of the partial file, with its errno.
    void fail(int error) {
        if (!writeFailed) writeError = error;
        writeFailed = true;
    }
    void closeFile();

    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
};

class CurlDownloadOperation final : public DownloadOperation,
                                    public std::enable_shared_from_this<CurlDownloadOperation> {
public:
    CurlDownloadOperation(DownloadRequest request, fs::path target, HttpClient& client)
        : request_(std::move(request)),
          target_(std::move(target)),
          partial_(temporaryPathFor(target_)),
          client_(client),
          slot_(std::make_shared<ProgressSlot>()) {}

    ~CurlDownloadOperation() override {
        if (job_) client_.postToWorker([job = job_] { job->stop(); });
    }

    void attach() {
        job_ = std::make_shared<Job>(client_, request_, target_, partial_);
        job_->owner = weak_from_this();
        job_->slot = slot_;
    }

    void setCompletion(Success success, Failure failure) override {
        VELLORA_CHECK_MAIN_THREAD();
        success_ = std::move(success);
        failure_ = std::move(failure);
    }
    void setProgress(Progress progress) override {
        VELLORA_CHECK_MAIN_THREAD();
        progress_ = std::move(progress);
    }

    void start() override {
        VELLORA_CHECK_MAIN_THREAD();
        if (state_ != State::Ready) return;
        begin();
    }
    void pause() override {
        VELLORA_CHECK_MAIN_THREAD();
        if (state_ != State::Executing) return;
        state_ = State::Paused;
        executing_.release();
        offlineWatch_.reset();
        ++generation_;
        client_.postToWorker([job = job_] { job->stop(); });
    }
    void resume() override {
        VELLORA_CHECK_MAIN_THREAD();
        if (state_ != State::Paused) return;
        begin();
    }
    void cancel() override {
        VELLORA_CHECK_MAIN_THREAD();
        if (state_ == State::Finished) return;
        state_ = State::Finished;
        executing_.release();
        offlineWatch_.reset();
        ++generation_;
        client_.postToWorker([job = job_] { job->stop(); });
        foundation::RunLoop::main().post(
            [self = shared_from_this()] { self->deliver(downloadError(kDownloadCancelled, "cancelled")); });
    }

    State state() const override { return state_; }
    std::int64_t totalContentLength() const override { return slot_->totalContentLength.load(); }
    const fs::path& temporaryPath() const override { return partial_; }
    const fs::path& targetPath() const override { return target_; }
    const DownloadRequest& request() const override { return request_; }

    // Main thread: the end of the request of generation `gen`.
    void ended(std::uint64_t gen, const foundation::Status& outcome) {
        if (gen != generation_ || state_ != State::Executing) return;
        state_ = State::Finished;
        executing_.release();
        offlineWatch_.reset();
        deliver(outcome);
    }

    // Main thread: the device lost its network. The request ends as a refused one would, keeping
    // the partial file.
    void wentOffline() {
        if (state_ != State::Executing || !foundation::Reachability::shared().isOffline()) return;
        const std::uint64_t gen = ++generation_;
        client_.postToWorker([job = job_] { job->stop(); });
        ended(gen, notConnectedError());
    }

    // Main thread: the latest progress figures.
    void progressArrived() {
        ProgressSlot& s = *slot_;
        std::int64_t bytes, read, expected, fileRead, fileLength;
        std::uint64_t gen;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.pending = false;
            bytes = s.bytesRead;
            s.bytesRead = 0;
            read = s.totalBytesRead;
            expected = s.totalBytesExpected;
            fileRead = s.fileBytesRead;
            fileLength = s.fileLength;
            gen = s.generation;
        }
        if (gen != generation_ || state_ != State::Executing || !progress_) return;
        auto progress = progress_;
        progress(*this, bytes, read, expected, fileRead, fileLength);
    }

private:
    void begin() {
        state_ = State::Executing;
        executing_ = foundation::RunLoop::main().outsideWork();
        const std::uint64_t gen = ++generation_;
        offlineWatch_ = foundation::NotificationCenter::defaultCenter().addObserver(
            foundation::ReachabilityChangedNotification, [weak = weak_from_this()](const foundation::Notification&) {
                if (!foundation::Reachability::shared().isOffline()) return;
                foundation::RunLoop::main().post([weak] {
                    if (auto self = weak.lock()) self->wentOffline();
                });
            });
        if (foundation::Reachability::shared().isOffline()) {
            foundation::RunLoop::main().post([weak = weak_from_this(), gen] {
                if (auto self = weak.lock()) self->ended(gen, notConnectedError());
            });
            return;
        }
        if (!client_.postToWorker([job = job_, gen] { job->begin(gen); })) {
            foundation::RunLoop::main().post([weak = weak_from_this(), gen] {
                if (auto self = weak.lock()) {
                    self->ended(gen, Error{kTransportErrorDomain, CURLE_ABORTED_BY_CALLBACK, "client shut down"});
                }
            });
        }
    }

    void deliver(const foundation::Status& outcome) {
        auto keep = shared_from_this();
        if (!outcome.ok()) {
            if (auto failure = failure_) failure(*this, outcome.error());
        } else if (auto success = success_) {
            success(*this);
        }
    }

    const DownloadRequest request_;
    const fs::path target_;
    const fs::path partial_;
    HttpClient& client_;
    std::shared_ptr<ProgressSlot> slot_;
    std::shared_ptr<Job> job_;
    State state_ = State::Ready;
    foundation::RunLoop::OutsideWork executing_;  // while the transfer is under way
    foundation::ObserverToken offlineWatch_;      // while the transfer is under way
    std::uint64_t generation_ = 0;
    Success success_;
    Failure failure_;
    Progress progress_;
};

void Job::begin(std::uint64_t gen) {
    stop();
    generation = gen;
    restarted = false;
    lastReport = {};
    startRequest();
}

void Job::stop() {
    if (easy) client.removeEasyHandle(easy);
    releaseHandle();
    closeFile();
}

void Job::releaseHandle() {
    if (easy) curl_easy_cleanup(easy);
    easy = nullptr;
    curl_slist_free_all(headers);
    headers = nullptr;
}

void Job::discardPartial() {
    std::error_code ec;
    fs::remove(partial, ec);
    fs::remove(validatorPathFor(partial), ec);
}

bool Job::append(const char* data, std::size_t n) {
    if (pending.size() + n > kWriteBatch && !flush()) return false;
    if (n >= kWriteBatch) return writeAll(fd, data, n);
    pending.insert(pending.end(), data, data + n);
    return true;
}

bool Job::flush() {
    const bool ok = writeAll(fd, pending.data(), pending.size());
    pending.clear();
    return ok;
}

void Job::closeFile() {
    if (fd >= 0) {
        if (!flush()) fail(errno);
        std::vector<char>().swap(pending);
        if (::close(fd) != 0) fail(errno);
        fd = -1;
    }
}

void Job::startRequest() {
    verdict = Verdict::Pending;
    rejection.reset();
    writeFailed = false;
    writeError = 0;
    overrun = false;
    fileLength = expectedThisRequest = readThisRequest = 0;
    lengthUnknown = false;
    status = 0;
    contentLength.reset();
    contentRange.reset();
    contentType.clear();
    etag.clear();
    lastModified.clear();
    hasLocation = false;
    errorBuffer[0] = '\0';

    if (foundation::Sandbox::createPrivateFolders(partial.parent_path()))
        foundation::Sandbox::setExcludedFromBackup(partial.parent_path());
    // Only a plain file of this transfer's own is resumed: a link, a second name of another file
    // or anything else in its place is removed (never followed) and the transfer starts at 0.
    struct stat st {};
    offset = 0;
    if (::lstat(partial.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode) && st.st_nlink == 1)
            offset = static_cast<std::int64_t>(st.st_size);
        else if (::unlink(partial.c_str()) != 0 && errno != ENOENT)
            return finish(
                downloadError(kDownloadFileError, "cannot remove " + partial.string() + ": " + std::strerror(errno)));
    }
    // A partial file resumes the file its validator describes; one whose validator is damaged
    // starts over, and one without (kept by an earlier version) resumes unchecked.
    known.reset();
    if (offset > 0) {
        if (auto stored = readValidator(partial)) {
            if (*stored) {
                known = std::move(**stored);
            } else {
                discardPartial();
                offset = 0;
            }
        }
    } else {
        std::error_code ec;
        fs::remove(validatorPathFor(partial), ec);
    }

    easy = curl_easy_init();
    if (!easy) return finish(Error{kTransportErrorDomain, CURLE_OUT_OF_MEMORY, "cannot make a transfer"});
    CURL* e = easy;
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kBufferSize);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Job::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Job::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(offset));
    if (offset > 0 && known && !known->ifRange().empty()) {
        headers = curl_slist_append(nullptr, ("If-Range: " + known->ifRange()).c_str());
        if (!headers) return finish(Error{kTransportErrorDomain, CURLE_OUT_OF_MEMORY, "cannot make a transfer"});
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    }
    if (request.timeout > 0) {
        // Idle, not total: a long transfer that keeps receiving is never cut off.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, std::lround(request.timeout * 1000)));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::ceil(request.timeout))));
    }
    CURLcode rc = curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    if (rc == CURLE_OK) rc = curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (rc == CURLE_OK) rc = curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    if (rc != CURLE_OK) return ended(rc);

    auto self = shared_from_this();
    if (!client.addEasyHandle(e, [self, e](int result) {
            // A late report of a handle that stop() already replaced is not this request's.
            if (self->easy == e) self->ended(static_cast<CURLcode>(connectPhaseResult(e, result)));
        })) {
        ended(CURLE_FAILED_INIT);
    }
}

size_t Job::onHeader(char* data, size_t size, size_t count, void* p) {
    Job& job = *static_cast<Job*>(p);
    const size_t n = size * count;
    if (job.verdict != Verdict::Pending) return n;  // trailers
    const std::string_view line(data, n);
    if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
        job.status = 0;
        job.contentLength.reset();
        job.contentRange.reset();
        job.contentType.clear();
        job.etag.clear();
        job.lastModified.clear();
        job.hasLocation = false;
        job.framed = !line.starts_with("HTTP/1.") && !line.starts_with("HTTP/0.");
        const auto space = line.find(' ');
        if (space != std::string_view::npos) {
            const auto code = parseNumber(line.substr(space + 1, 3));
            job.status = code ? static_cast<long>(*code) : 0;
        }
        return n;
    }
    if (trim(line).empty()) {
        if (job.status >= 100 && job.status < 200) return n;  // an interim reply
        const bool redirect =
            job.status == 301 || job.status == 302 || job.status == 303 || job.status == 307 || job.status == 308;
        if (redirect && job.hasLocation) return n;  // libcurl follows it
        return job.judge() ? n : 0;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    const std::string_view name = trim(line.substr(0, colon));
    const std::string_view value = trim(line.substr(colon + 1));
    auto is = [&](const char* header) {
        return name.size() == std::strlen(header) && strncasecmp(name.data(), header, name.size()) == 0;
    };
    if (is("Content-Length")) {
        job.contentLength = parseNumber(value);
        if (!job.contentLength) job.contentLength = -1;
    } else if (is("Content-Range")) {
        job.contentRange = std::string(value);
    } else if (is("Content-Type")) {
        job.contentType = std::string(value);
    } else if (is("ETag")) {
        // A weak tag cannot ask for a range.
        if (!value.starts_with("W/") && Validator::keepable(value)) job.etag = std::string(value);
    } else if (is("Last-Modified")) {
        if (Validator::keepable(value)) job.lastModified = std::string(value);
    } else if (is("Location")) {
        job.hasLocation = !value.empty();
    } else if (is("Transfer-Encoding")) {
        std::string coding(value);
        std::transform(coding.begin(), coding.end(), coding.begin(), [](unsigned char c) { return std::tolower(c); });
        if (coding.find("chunked") != std::string::npos) job.framed = true;
    }
    return n;
}

// Whether a Content-Type names a page or data (HTML or JSON) rather than a file's bytes.
bool isTextReply(std::string_view contentType) {
    std::string type(trim(contentType.substr(0, contentType.find(';'))));
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type == "text/html" || type == "application/xhtml+xml" || type == "application/json" ||
           type == "text/json" || (type.size() > 5 && type.ends_with("+json"));
}

// The final reply's head: answers whether its body goes into the partial file.
bool Job::judge() {
    auto reject = [this](Error error) {
        verdict = Verdict::Rejected;
        rejection = std::move(error);
        return false;
    };
    // The file from byte 0, in a new request.
    auto startOver = [this] {
        discardPartial();
        verdict = Verdict::Restart;
        return false;
    };
    // Keeps what this reply says of the whole file beside the partial file, before its bytes.
    auto keepValidator = [&](std::int64_t length) {
        if (writeValidator(partial, {length, etag, lastModified})) return true;
        return reject(downloadError(
            kDownloadFileError, "cannot write " + validatorPathFor(partial).string() + ": " + std::strerror(errno)));
    };
    if ((status == 200 || status == 206) && isTextReply(contentType)) {
        discardPartial();
        return reject(downloadError(kDownloadRefused, "the reply is " + contentType + ", not the file"));
    }
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    if (status == 206) {
        const auto range = contentRange ? parseContentRange(*contentRange) : std::nullopt;
        if (!range || range->first != offset || range->last + 1 != range->total ||
            (contentLength && *contentLength != range->total - range->first)) {
            return reject(downloadError(kDownloadBadRange, "reply range \"" + contentRange.value_or("") +
                                                               "\" does not continue from byte " +
                                                               std::to_string(offset)));
        }
        // The rest of another file than the one the partial file began: it starts over.
        if (known && (range->total != known->length || (!etag.empty() && !known->etag.empty() && etag != known->etag)))
            return startOver();
        if (!known && !keepValidator(range->total)) return false;
        fileLength = range->total;
        expectedThisRequest = range->total - range->first;
        flags |= O_APPEND;
    } else if (status == 200) {
        // Without a length the body is the file when its end is marked, and only then whole.
        if (contentLength ? *contentLength < 0 : !framed)
            return reject(downloadError(kDownloadNoLength, "no content length"));
        if (offset > 0) {
            // The whole file from byte 0: the partial file starts anew, in a new request
            // (libcurl ends a resumed transfer that gets no range).
            if (restarted) return reject(downloadError(kDownloadBadRange, "the server ignores ranges"));
            return startOver();
        }
        // Kept with no length, a partial file of unknown length is never resumed: it starts over.
        if (!keepValidator(contentLength.value_or(0))) return false;
        lengthUnknown = !contentLength;
        fileLength = contentLength.value_or(0);
        expectedThisRequest = fileLength;
        flags |= O_TRUNC;
    } else if (status == 416) {
        // Past the end of the file the partial file began: that file has changed.
        if (known && !restarted) return startOver();
        discardPartial();
        return reject(downloadError(kDownloadRangeNotSatisfiable,
                                    "range from byte " + std::to_string(offset) + " not satisfiable"));
    } else {
        return reject(downloadError(kDownloadHttpStatus, "HTTP status " + std::to_string(status)));
    }
    fd = ::open(partial.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0)
        return reject(
            downloadError(kDownloadFileError, "cannot open " + partial.string() + ": " + std::strerror(errno)));
    // Put in place since the start: written only when it is a plain file of this name alone.
    if (struct stat st{}; ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        fd = -1;
        return reject(downloadError(kDownloadFileError, partial.string() + " is not a file of its own"));
    }
    verdict = Verdict::Accepted;
    pending.reserve(kWriteBatch);
    slot->totalContentLength.store(fileLength);
    return true;
}

size_t Job::onBody(char* data, size_t size, size_t count, void* p) {
    Job& job = *static_cast<Job*>(p);
    const size_t n = size * count;
    if (job.verdict == Verdict::Pending) return n;  // the body of a redirect
    if (job.verdict != Verdict::Accepted) return 0;
    if (!job.lengthUnknown && job.offset + job.readThisRequest + static_cast<std::int64_t>(n) > job.fileLength) {
        job.overrun = true;
        return 0;
    }
    if (!job.append(data, n)) {
        job.fail(errno);
        return 0;
    }
    job.readThisRequest += static_cast<std::int64_t>(n);
    job.reportProgress(n);
    return n;
}

void Job::reportProgress(std::size_t n) {
    ProgressSlot& s = *slot;
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.generation != generation) s.bytesRead = 0;
        s.generation = generation;
        s.bytesRead += static_cast<std::int64_t>(n);
        s.totalBytesRead = readThisRequest;
        s.totalBytesExpected = expectedThisRequest;
        s.fileBytesRead = offset + readThisRequest;
        s.fileLength = fileLength;
        if (!s.pending) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastReport >= kProgressInterval) {
                post = s.pending = true;
                lastReport = now;
            }
        }
    }
    if (post) postProgress();
}

void Job::postProgress() {
    foundation::RunLoop::main().post([weak = owner] {
        if (auto op = weak.lock()) op->progressArrived();
    });
}

void Job::ended(CURLcode result) {
    releaseHandle();
    closeFile();
    if (verdict == Verdict::Restart || (result == CURLE_RANGE_ERROR && !restarted && offset > 0)) {
        discardPartial();
        restarted = true;
        return startRequest();
    }
    if (rejection) return finish(*rejection);
    // A file longer than the whole holds bytes that are not the file's: it cannot be resumed from.
    auto tooLong = [this](const std::string& what) {
        discardPartial();
        return finish(
            downloadError(kDownloadWrongLength, what + " than the " + std::to_string(fileLength) + " bytes announced"));
    };
    if (overrun) return tooLong("the reply sent more");
    if (writeFailed) {
        return finish(
            downloadError(kDownloadFileError, "cannot write " + partial.string() + ": " + std::strerror(writeError)));
    }
    if (result != CURLE_OK) {
        const std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
        return finish(Error{kTransportErrorDomain, result, detail});
    }
    if (verdict != Verdict::Accepted) return finish(downloadError(kDownloadIncomplete, "no reply"));
    std::error_code ec;
    const auto size = fs::file_size(partial, ec);
    if (ec) return finish(downloadError(kDownloadIncomplete, "the partial file is gone"));
    if (lengthUnknown) {
        // The body ended cleanly: what it held is the whole file.
        fileLength = static_cast<std::int64_t>(size);
        slot->totalContentLength.store(fileLength);
    }
    if (static_cast<std::int64_t>(size) > fileLength) {
        return tooLong("the partial file holds " + std::to_string(size) + " bytes, more");
    }
    if (static_cast<std::int64_t>(size) != fileLength) {
        return finish(downloadError(
            kDownloadIncomplete, "received " + std::to_string(size) + " of " + std::to_string(fileLength) + " bytes"));
    }
    if (request.check) {
        if (const auto reason = request.check(partial)) {
            discardPartial();
            return finish(downloadError(kDownloadRefused, "the file is refused: " + *reason));
        }
    }
    foundation::Sandbox::createPrivateFolders(target.parent_path());
    fs::rename(partial, target, ec);
    if (ec == std::errc::cross_device_link) {
        if (!copyThenRename(partial, target)) {
            return finish(downloadError(kDownloadFileError, "cannot move the file to " + target.string()));
        }
    } else if (ec) {
        return finish(
            downloadError(kDownloadFileError, "cannot move the file to " + target.string() + ": " + ec.message()));
    }
    fs::remove(validatorPathFor(partial), ec);
    finish({});
}

void Job::finish(foundation::Status outcome) {
    // Figures held back by the interval go first: the end reports the last bytes.
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(slot->mutex);
        if (slot->generation == generation && slot->bytesRead > 0 && !slot->pending) post = slot->pending = true;
    }
    if (post) postProgress();
    foundation::RunLoop::main().post([weak = owner, gen = generation, outcome = std::move(outcome)] {
        if (auto op = weak.lock()) op->ended(gen, outcome);
    });
}

}  // namespace

void setFileWriter(FileWriter writer) { fileWriter.store(writer); }

fs::path DownloadOperation::partialFolder() { return foundation::Sandbox::library() / "PartialDownloads"; }

fs::path DownloadOperation::temporaryPathFor(const fs::path& target) {
    return partialFolder() / (hexDigest(target.native()) + ".partial");
}

void DownloadOperation::removePartialFor(const fs::path& target) {
    const fs::path partial = temporaryPathFor(target);
    std::error_code ec;
    fs::remove(partial, ec);
    fs::remove(validatorPathFor(partial), ec);
}

std::shared_ptr<DownloadOperation> DownloadOperation::make(DownloadRequest request, fs::path target) {
    return make(std::move(request), std::move(target), HttpClient::shared());
}

std::shared_ptr<DownloadOperation> DownloadOperation::make(DownloadRequest request, fs::path target,
                                                           HttpClient& client) {
    VELLORA_CHECK_MAIN_THREAD();
    auto op = std::make_shared<CurlDownloadOperation>(std::move(request), std::move(target), client);
    op->attach();
    return op;
}

}  // namespace net
