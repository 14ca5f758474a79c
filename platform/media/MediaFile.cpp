#include "platform/media/MediaFile.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace media {

std::optional<std::string> mediaFileProblem(const std::filesystem::path& path) {
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    AVFormatContext* ctx = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = avformat_open_input(&ctx, ("file:" + path.string()).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc >= 0) rc = avformat_find_stream_info(ctx, nullptr);
    if (rc < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, text, sizeof text);
        avformat_close_input(&ctx);
        return std::string(text);
    }
    bool playable = false;
    for (unsigned i = 0; i < ctx->nb_streams && !playable; ++i) {
        const AVCodecParameters* codec = ctx->streams[i]->codecpar;
        playable = (codec->codec_type == AVMEDIA_TYPE_VIDEO || codec->codec_type == AVMEDIA_TYPE_AUDIO) &&
                   codec->codec_id != AV_CODEC_ID_NONE;
    }
    avformat_close_input(&ctx);
    if (!playable) return std::string("no audio or video stream");
    return std::nullopt;
}

}  // namespace media
