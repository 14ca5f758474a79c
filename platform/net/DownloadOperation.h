#pragma once
// A resumable GET of one file into a target path. The body goes into a partial file named after
// the target in a folder of the home that the temporary folder's clearing leaves alone and that
// backups skip, so a new transfer for the same target continues from the bytes already there, also
// after the background; the complete file then replaces the target. Beside the partial file lies
// what the reply that began it said of the file (its length, ETag, Last-Modified): a resume sends
// If-Range with the validator, and a reply for a changed file (200, another length or ETag, 416)
// starts the file over from byte 0. Main thread only; every handler runs
// on the main run loop.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <sys/types.h>

#include "platform/foundation/ErrorFwd.h"

namespace net {

class HttpClient;

// The domain of download failures that are not transport failures.
inline constexpr const char* kDownloadErrorDomain = "net.download";

enum DownloadErrorCode : std::int64_t {
    kDownloadCancelled = 1,
    kDownloadHttpStatus = 2,           // the reply's status is neither 200 nor 206
    kDownloadBadRange = 3,             // a 206 whose Content-Range does not continue the partial file
    kDownloadRangeNotSatisfiable = 4,  // 416: the partial file is deleted
    kDownloadNoLength = 5,             // the reply states no length and does not mark its body's end
                                       // (chunked, HTTP/2): a body that does is whole when it ends cleanly
    kDownloadIncomplete = 6,           // the transfer ended without the whole file
    kDownloadFileError = 7,            // the partial or target file could not be written
    kDownloadRefused = 8,              // a text reply (HTML or JSON) or a file the request's check refuses:
                                       // the partial file is deleted
    kDownloadWrongLength = 9,          // more bytes than the reply announced for the whole file, or a
                                       // partial file grown by another writer: the partial file is deleted
};

// Writes bytes of a transfer's partial file as write(2) does (-1 with errno on failure).
using FileWriter = ssize_t (*)(int fd, const void* data, std::size_t size);
// Replaces the writer of every transfer from now on (a disk with room for so many bytes, in a
// test); nullptr restores write(2).
void setFileWriter(FileWriter writer);

struct DownloadRequest {
    std::string url;  // http or https, also after redirects
    // Seconds without a byte arriving (connecting included) before a GET fails with
    // CURLE_OPERATION_TIMEDOUT (CURLE_COULDNT_CONNECT while it was connecting); whole seconds once connected (rounded
    // up). A GET that keeps receiving is not cut off, however long it takes. 0: no limit.
    double timeout = 3600.0;
    // Runs on the transfer's thread with the complete file before it replaces the target; a
    // reason refuses the file (kDownloadRefused). None: every complete file is kept.
    std::function<std::optional<std::string>(const std::filesystem::path& file)> check = nullptr;
};

class DownloadOperation {
public:
    enum class State { Ready, Executing, Paused, Finished };

    using Success = std::function<void(DownloadOperation&)>;
    using Failure = std::function<void(DownloadOperation&, const foundation::Error&)>;
    // (operation, bytes of this delivery, bytes read by this request, bytes this request expects,
    //  bytes of the file read so far, the file's length): the file figures include the offset
    // the request resumed from.
    using Progress = std::function<void(DownloadOperation&, std::int64_t bytesRead, std::int64_t totalBytesRead,
                                        std::int64_t totalBytesExpected, std::int64_t totalBytesReadForFile,
                                        std::int64_t totalBytesExpectedToReadForFile)>;

    // The libcurl operation on `client`'s worker thread.
    static std::shared_ptr<DownloadOperation> make(DownloadRequest request, std::filesystem::path target);
    static std::shared_ptr<DownloadOperation> make(DownloadRequest request, std::filesystem::path target,
                                                   HttpClient& client);

    // Where the partial file of `target` lives: partialFolder() and a digest of every byte of the
    // path.
    static std::filesystem::path temporaryPathFor(const std::filesystem::path& target);
    // Library/PartialDownloads, marked to be skipped by backups when a transfer makes it.
    static std::filesystem::path partialFolder();
    // Removes the partial file of `target` and what is kept of its reply beside it.
    static void removePartialFor(const std::filesystem::path& target);

    virtual ~DownloadOperation() = default;

    // Sets the pair of completion handlers; a second call replaces both.
    virtual void setCompletion(Success success, Failure failure) = 0;
    // Progress is coalesced (the latest figures, one report pending at a time), sent at most
    // every 100 ms (the first bytes at once, the last figures before the completion), and
    // delivered only while the operation executes.
    virtual void setProgress(Progress progress) = 0;

    // Ready -> Executing; does nothing in any other state. Ends in exactly one success or failure.
    virtual void start() = 0;
    // Executing -> Paused: ends the transfer and keeps the partial file; no handler runs.
    virtual void pause() = 0;
    // Paused -> Executing: a new GET from the partial file's length.
    virtual void resume() = 0;
    // Any state but Finished -> Finished, with one failure (kDownloadCancelled).
    virtual void cancel() = 0;

    virtual State state() const = 0;
    bool isReady() const { return state() == State::Ready; }
    bool isExecuting() const { return state() == State::Executing; }
    bool isPaused() const { return state() == State::Paused; }
    bool isFinished() const { return state() == State::Finished; }

    // The whole file's length as the last reply stated it; 0 before a reply.
    virtual std::int64_t totalContentLength() const = 0;
    virtual const std::filesystem::path& temporaryPath() const = 0;
    virtual const std::filesystem::path& targetPath() const = 0;
    virtual const DownloadRequest& request() const = 0;
};

}  // namespace net
