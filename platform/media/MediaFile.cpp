#include "platform/media/MediaFile.h"

#include "platform/media/Libav.h"
#include "platform/media/MediaProbe.h"

namespace media {

std::optional<std::string> mediaFileProblem(const std::filesystem::path& path) {
    if (!isRegularMediaFile(path.string())) return std::string("not a regular file");
    std::string why;
    const Libav* functions = libav(&why);
    if (!functions) return why;
    const Libav& av = *functions;
    AVFormatContext* ctx = nullptr;
    AVDictionary* options = nullptr;
    av.av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = av.avformat_open_input(&ctx, ("file:" + path.string()).c_str(), nullptr, &options);
    av.av_dict_free(&options);
    if (rc >= 0) rc = av.avformat_find_stream_info(ctx, nullptr);
    if (rc < 0) {
        av.avformat_close_input(&ctx);
        return libavErrorText(av, rc);
    }
    bool playable = false;
    for (unsigned i = 0; i < ctx->nb_streams && !playable; ++i) {
        const AVCodecParameters* codec = ctx->streams[i]->codecpar;
        playable = (codec->codec_type == AVMEDIA_TYPE_VIDEO || codec->codec_type == AVMEDIA_TYPE_AUDIO) &&
                   codec->codec_id != AV_CODEC_ID_NONE;
    }
    av.avformat_close_input(&ctx);
    if (!playable) return std::string("no audio or video stream");
    return std::nullopt;
}

}  // namespace media
