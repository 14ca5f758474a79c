#include "platform/media/MediaFile.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/media/Libav.h"
#include "platform/media/MediaProbe.h"

namespace media {

std::optional<std::string> mediaFileProblem(const std::filesystem::path& path) {
    if (!isRegularMediaFile(path.string())) return std::string("not a regular file");
    const auto& functions = libav();
    if (!functions.ok()) return functions.error().message;
    const Libav& av = *functions.value();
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
    // A container whose sample table (the index the demuxer read from the header) places samples
    // past the end of the file was cut short: it would play to the cut, then fail.
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
    std::int64_t reach = 0;
    for (unsigned i = 0; i < ctx->nb_streams && !ec; ++i) {
        const AVIndexEntry* entry = nullptr;
        for (int e = 0; (entry = av.avformat_index_get_entry(ctx->streams[i], e)); ++e)
            reach = std::max<std::int64_t>(reach, entry->pos + entry->size);
    }
    av.avformat_close_input(&ctx);
    if (!playable) return std::string("no audio or video stream");
    if (ec) return ec.message();
    if (reach > size) {
        return "cut short: its samples reach byte " + std::to_string(reach) + " of a file of " + std::to_string(size);
    }
    return std::nullopt;
}

void openMediaLibrariesAhead() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Joined when the process's statics end: a process never leaves in the middle of a load.
        static std::jthread opener([] { (void)libav(); });
    });
}

}  // namespace media
