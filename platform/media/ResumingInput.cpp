/*
 * Gives a media reader one continuous input made of as many network connections as it takes.
 * open() makes the first connection and wraps it in outer_, whose callbacks lead to read() and
 * seek(). connect() replaces inner_ and sets position_, the next byte to fetch; when a connection
 * gives out before the known end, read() has resume() wait and connect again from that byte. The
 * count of tries runs across calls until bytes come, and once lost_ is set it stays set.
 */
#include "platform/media/ResumingInput.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace media {
namespace {
constexpr int kBufferSize = 64 * 1024;

// A connection that failed on the network's side, not one the server or the address refused.
bool networkFailure(int error) {
    switch (error) {
    case AVERROR_EXIT:
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
    case AVERROR_HTTP_NOT_FOUND:
    case AVERROR_HTTP_OTHER_4XX:
    case AVERROR_HTTP_SERVER_ERROR:
    case AVERROR_PROTOCOL_NOT_FOUND:
    case AVERROR(EINVAL):
    case AVERROR(ENOMEM):
    case AVERROR(ENOSYS): return false;
    // Codes not listed, such as a reset or a time-out, count as the network's.
    default: return true;
    }
}
}  // namespace

ResumingInput::ResumingInput(const Libav& av, std::string location, const char* protocols, double readTimeout,
                             Hooks hooks)
    : av_(av),
      location_(std::move(location)),
      protocols_(protocols),
      readTimeout_(readTimeout),
      hooks_(std::move(hooks)) {}

ResumingInput::~ResumingInput() {
    av_.avio_closep(&inner_);
    if (outer_) {
        // Freed through outer_, since the library may have swapped the buffer that open()
        // allocated; freeing the context does not free it.
        av_.av_free(outer_->buffer);
        av_.avio_context_free(&outer_);
    }
}

AVIOContext* ResumingInput::open(int& error) {
    error = connect(0);
    if (error < 0 && hooks_.retryStart && networkFailure(error)) error = resume();
    if (error < 0) return nullptr;
    // A server that serves no byte ranges can be read only from the start, once.
    seekable_ = (inner_->seekable & AVIO_SEEKABLE_NORMAL) != 0;
    auto* buffer = static_cast<unsigned char*>(av_.av_malloc(kBufferSize));
    if (buffer) outer_ = av_.avio_alloc_context(buffer, kBufferSize, 0, this, &readPacket, nullptr, &seekTo);
    if (!outer_) {
        // The buffer belongs to outer_ only once that exists, so here it is freed by hand; av_free
        // accepts null.
        av_.av_free(buffer);
        error = AVERROR(ENOMEM);
        return nullptr;
    }
    outer_->seekable = seekable_ && size_ >= 0 ? AVIO_SEEKABLE_NORMAL : 0;
    return outer_;
}

// Closes the old connection first. On failure position_ keeps its value, so a later try starts
// from the same byte.
int ResumingInput::connect(std::int64_t at) {
    av_.avio_closep(&inner_);
    AVDictionary* options = nullptr;
    av_.av_dict_set(&options, "protocol_whitelist", protocols_, 0);
    // The option is in microseconds: 1.5 s becomes 1500000.
    av_.av_dict_set_int(&options, "rw_timeout", static_cast<std::int64_t>(readTimeout_ * 1e6), 0);
    if (at > 0) av_.av_dict_set_int(&options, "offset", at, 0);
    const int rc = av_.avio_open2(&inner_, location_.c_str(), AVIO_FLAG_READ, &hooks_.interrupt, &options);
    // avio_open2 leaves the options it did not use in the dictionary, so it is freed whether the
    // open worked or not.
    av_.av_dict_free(&options);
    if (rc < 0) return rc;
    position_ = at;
    // The length is taken from the first connection that states one and then kept.
    if (size_ < 0) {
        const std::int64_t size = av_.avio_size(inner_);
        if (size > 0) size_ = size;
    }
    return 0;
}

int ResumingInput::resume() {
    av_.avio_closep(&inner_);
    int rc = AVERROR(EIO);
    for (;;) {
        if (lost_ || tries_ >= kMostTries) {
            lost_ = true;
            return rc;
        }
        // Waits 0.25, 0.5, 1, 2 and 4 s, then 8 s for each of the last five tries: 47.75 s in all
        // before the network counts as lost.
        const double wait = std::min(kFirstWait * std::pow(2.0, tries_), kLongestWait);
        ++tries_;
        if (hooks_.resuming) hooks_.resuming(true);
        if (hooks_.wait && !hooks_.wait(wait)) return AVERROR_EXIT;
        rc = connect(position_);
        // A connection alone does not reset tries_; only bytes in read() do, so a server that
        // accepts and then sends nothing still uses up the tries.
        if (rc == AVERROR_EXIT || rc >= 0) return rc;
    }
}

int ResumingInput::read(std::uint8_t* buffer, int size) {
    for (;;) {
        // Checked before the connection, so one that closes after the last byte is not taken for a
        // break. With 1000 bytes known and a close at 400, the loop resumes at 400.
        if (size_ >= 0 && position_ >= size_) return AVERROR_EOF;
        if (inner_) {
            const int n = av_.avio_read_partial(inner_, buffer, size);
            if (n > 0) {
                position_ += n;
                if (tries_ > 0 && hooks_.resuming) hooks_.resuming(false);
                tries_ = 0;
                return n;
            }
            if (n == AVERROR_EXIT) return n;
            // Without a length, where the bytes stop is the end; without ranges, nothing follows.
            if (size_ < 0 || !seekable_) return n < 0 ? n : AVERROR_EOF;
        }
        // Any failure but a stop becomes a plain I/O error, so the last try's code cannot pass for
        // the end of the file.
        if (const int rc = resume(); rc < 0) return rc == AVERROR_EXIT ? rc : AVERROR(EIO);
    }
}

std::int64_t ResumingInput::seek(std::int64_t offset, int whence) {
    if (whence & AVSEEK_SIZE) return size_ >= 0 ? size_ : AVERROR(ENOSYS);
    if (!seekable_) return AVERROR(ENOSYS);
    std::int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: target = position_ + offset; break;
    case SEEK_END:
        if (size_ < 0) return AVERROR(ENOSYS);
        target = size_ + offset;
        break;
    default: return AVERROR(EINVAL);
    }
    if (target < 0) return AVERROR(EINVAL);
    // Already there with a live connection, so it is kept.
    if (target == position_ && inner_) return position_;
    // A new connection from there; one that fails is tried again by the next read.
    if (connect(target) < 0) {
        av_.avio_closep(&inner_);
        // connect() leaves position_ alone when it fails, so it is moved here for resume(). At the
        // known end no further try follows, as read() answers from the position.
        position_ = target;
    }
    return position_;
}

// The opaque pointer is the `this` given in open(), so the object must outlive the use of outer_.
int ResumingInput::readPacket(void* opaque, std::uint8_t* buffer, int size) {
    return static_cast<ResumingInput*>(opaque)->read(buffer, size);
}

std::int64_t ResumingInput::seekTo(void* opaque, std::int64_t offset, int whence) {
    return static_cast<ResumingInput*>(opaque)->seek(offset, whence);
}

}  // namespace media
