/*
 * Picks one video frame of a media file and returns it as an RGBA image. copyCGImageAtTime turns a
 * local address and its tolerances into a FrameRequest; decodeFrame opens the media, seeks to a
 * key frame, decodes forward until a frame fits and hands it to frameImage. The libraries are
 * reached through the table from libav(), and every decodeFrame call opens and frees its own
 * decoding state. The installed maker is kept between calls, with no lock here.
 */
#include "platform/media/ImageGenerator.h"

#include <cmath>
#include <utility>

#include "platform/foundation/Error.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Result.h"
#include "platform/media/FrameDecoding.h"
#include "platform/media/Libav.h"
#include "platform/media/MediaProbe.h"
#include "platform/ui/Bitmap.h"

namespace media {

namespace {

ImageGenerator::Maker& generatorMaker() {
    static ImageGenerator::Maker m;
    static const foundation::StateReset reset("ImageGenerator", [] { m = nullptr; });
    return m;
}

foundation::Error frameError(std::int64_t code, std::string message) {
    return foundation::Error{ImageGenerator::kErrorDomain, code, std::move(message)};
}

foundation::Error frameAvError(const Libav& av, int rc) { return frameError(rc, libavErrorText(av, rc)); }

// The file path of a local address (a file:// address or an absolute path); none for any other.
std::optional<std::string> frameFilePath(const std::string& url) {
    if (auto path = fileUrlPath(url)) return path;
    if (!url.empty() && url[0] == '/') return url;
    return std::nullopt;
}

// Owners of the decoding state, freed in reverse order.
struct FrameDecoder {
    explicit FrameDecoder(const Libav& functions) : av(functions) {}
    // A copy would free the same pointers a second time.
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;
    const Libav& av;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* kept = nullptr;  // the chosen frame so far
    // The free functions accept pointers that are still null, so decodeFrame may return early at
    // any stage.
    ~FrameDecoder() {
        av.av_frame_free(&kept);
        av.av_frame_free(&frame);
        av.av_packet_free(&packet);
        av.avcodec_free_context(&codec);
        av.avformat_close_input(&format);
    }
};

}  // namespace

ui::ImagePtr frameImage(const Libav& av, const AVFrame& frame) {
    const int width = frame.width;
    const int height = frame.height;
    // Source and target have the same size, so the scaler changes the pixel format without
    // resizing.
    SwsContext* scaler = av.sws_getContext(width, height, static_cast<AVPixelFormat>(frame.format), width, height,
                                           AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler) return nullptr;
    ui::Bitmap bitmap = ui::Bitmap::forOverwrite(width, height);
    std::uint8_t* planes[4] = {bitmap.bytes().data(), nullptr, nullptr, nullptr};
    // RGBA is one packed plane of four bytes a pixel: a frame 640 pixels wide has rows of 2560
    // bytes.
    int strides[4] = {width * 4, 0, 0, 0};
    av.sws_scale(scaler, frame.data, frame.linesize, 0, height, planes, strides);
    av.sws_freeContext(scaler);
    return ui::Image::imageWithBitmap(std::move(bitmap));
}

std::shared_ptr<ImageGenerator> ImageGenerator::assetImageGeneratorWithURL(const std::string& url) {
    if (generatorMaker()) return generatorMaker()(url);
    return std::make_shared<ImageGenerator>(url);
}

void ImageGenerator::setMaker(Maker m) { generatorMaker() = std::move(m); }

ImageGenerator::ImageGenerator(std::string url) : url_(std::move(url)) {}

foundation::Result<ui::ImagePtr> ImageGenerator::copyCGImageAtTime(Time requestedTime, Time* actualTime) {
    const auto path = frameFilePath(url_);
    if (!path) return frameError(-1, "not a local file: " + url_);
    if (!requestedTime.isValid()) return frameError(-2, "no time given");
    FrameRequest request;
    request.location = "file:" + *path;
    request.protocols = "file";
    request.seconds = requestedTime.seconds();
    // An unset tolerance counts as zero. One nonzero side is enough to select the window rule in
    // decodeFrame.
    request.before = requestedTimeToleranceBefore ? requestedTimeToleranceBefore->seconds() : 0.0;
    request.after = requestedTimeToleranceAfter ? requestedTimeToleranceAfter->seconds() : 0.0;
    double actual = 0;
    auto image = decodeFrame(request, &actual);
    // The actual time keeps the caller's timescale, or 600 when that is not positive. On failure
    // the caller's value is left untouched.
    if (image.ok() && actualTime) {
        *actualTime = Time::withSeconds(actual, requestedTime.timescale > 0 ? requestedTime.timescale : 600);
    }
    return image;
}

foundation::Result<ui::ImagePtr> decodeFrame(const FrameRequest& request, double* actualSeconds) {
    // The check comes before the open, because opening a FIFO can block the calling thread. The 5
    // is the length of "file:".
    if (!request.network && request.location.starts_with("file:") && !isRegularMediaFile(request.location.substr(5)))
        return frameError(-8, "not a regular file: " + request.location.substr(5));
    const auto& functions = libav();
    if (!functions.ok()) return frameError(-7, functions.error().message);
    const Libav& av = *functions.value();
    FrameDecoder d(av);
    AVDictionary* options = nullptr;
    av.av_dict_set(&options, "protocol_whitelist", request.protocols, 0);
    // The option counts microseconds, hence the factor 1e6.
    if (request.network)
        av.av_dict_set_int(&options, "rw_timeout", static_cast<std::int64_t>(kProbeNetworkTimeout * 1e6), 0);
    // A failed open frees the context and sets d.format to null. Options it did not use stay in
    // the dictionary, which is freed either way.
    int rc = av.avformat_open_input(&d.format, request.location.c_str(), nullptr, &options);
    av.av_dict_free(&options);
    if (rc < 0) return frameAvError(av, rc);
    if ((rc = av.avformat_find_stream_info(d.format, nullptr)) < 0) return frameAvError(av, rc);
    const AVCodec* codec = nullptr;
    const int streamIndex = av.av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec) return frameError(-3, "no video track");
    AVStream* stream = d.format->streams[streamIndex];
    d.codec = av.avcodec_alloc_context3(codec);
    if (!d.codec) return frameError(-4, "out of memory");
    if ((rc = av.avcodec_parameters_to_context(d.codec, stream->codecpar)) < 0) return frameAvError(av, rc);
    if ((rc = av.avcodec_open2(d.codec, codec, nullptr)) < 0) return frameAvError(av, rc);
    d.packet = av.av_packet_alloc();
    d.frame = av.av_frame_alloc();
    if (!d.packet || !d.frame) return frameError(-4, "out of memory");

    const double base = av_q2d(stream->time_base);
    // A stream's timestamps need not begin at zero; subtracting its start from each frame's time
    // makes 0 s its beginning.
    const double start = stream->start_time != AV_NOPTS_VALUE ? static_cast<double>(stream->start_time) * base : 0.0;
    const double target = request.seconds;
    const double before = request.before;
    const double after = request.after;
    const bool exact = before == 0.0 && after == 0.0;
    constexpr double kSlack = 1e-6;  // time-base rounding
    double keptTime = 0;
    bool done = false;

    // From the last key frame at or before the earliest time wanted (from the start when the
    // file cannot seek), in presentation order.
    if (target - before > 0 && base > 0) {
        // With a target of 10 s, 2 s before, a start of 1 s and a time base of 1/1000, this seeks
        // to tick 9000 or the key frame before it.
        const auto ts = static_cast<std::int64_t>(std::floor((target - before + start) / base));
        av.av_seek_frame(d.format, streamIndex, ts, AVSEEK_FLAG_BACKWARD);
    }
    // Takes the frames the decoder has ready until one is chosen. A nonzero result (more input
    // needed, or the end) stops the loop.
    auto take = [&]() {
        while (!done && av.avcodec_receive_frame(d.codec, d.frame) == 0) {
            const std::int64_t pts = d.frame->best_effort_timestamp;
            const double t = (pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * base) - start;
            // Exact, with a target of 0.05 s and frames at 0, 0.04 and 0.08: the first two are
            // kept in turn, and the third ends the search with 0.04 chosen.
            if (exact ? t <= target + kSlack : t >= target - before - kSlack) {
                if (!exact || !d.kept || t >= keptTime) {
                    av.av_frame_free(&d.kept);
                    // The clone holds its own reference to the pixel buffers, so it outlives the
                    // unref below.
                    d.kept = av.av_frame_clone(d.frame);
                    keptTime = t;
                }
                // The first frame inside the lower bound is final; the upper bound is checked
                // after the loop.
                if (!exact) done = true;
            } else if (exact && t > target + kSlack && d.kept) {
                done = true;
            }
            av.av_frame_unref(d.frame);
        }
    };
    while (!done && av.av_read_frame(d.format, d.packet) >= 0) {
        // Emptying the decoder with take() after each packet leaves it ready to accept the next
        // one.
        if (d.packet->stream_index == streamIndex) av.avcodec_send_packet(d.codec, d.packet);
        av.av_packet_unref(d.packet);
        take();
    }
    if (!done) {
        av.avcodec_send_packet(d.codec, nullptr);  // drain the frames held back
        take();
    }
    // An exact request past the end gets the last frame. In a window, a target of 5 s with 0.5 s
    // after and a first frame at 5.8 s gives the error.
    if (!d.kept || (!exact && keptTime > target + after + kSlack))
        return frameError(-5, "no frame at " + std::to_string(target) + " s");
    auto image = frameImage(av, *d.kept);
    if (!image) return frameError(-6, "the frame could not be converted");
    if (actualSeconds) *actualSeconds = keptTime;
    return image;
}

}  // namespace media
