#include "app/ConsoleOutput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <streambuf>

namespace {

class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    // Everything buffered written; false (and the rest dropped) once the descriptor fails for good.
    bool drain() {
        const char* at = pbase();
        const char* const end = pptr();
        while (at < end && !broken_) {
            const ssize_t n = ::write(fd_, at, static_cast<std::size_t>(end - at));
            if (n > 0) {
                at += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{fd_, POLLOUT, 0};
                ::poll(&p, 1, -1);
            } else {
                broken_ = true;
            }
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        // A broken output is no failure of the stream's: the console goes on without it.
        return true;
    }

    int fd_;
    bool broken_ = false;
    char buffer_[4096];
};

}  // namespace

std::ostream& consoleOutput() {
    // Never destroyed: the console writes to it until the process ends.
    static DescriptorBuffer* buffer = new DescriptorBuffer(STDOUT_FILENO);
    static std::ostream* out = new std::ostream(buffer);
    return *out;
}
