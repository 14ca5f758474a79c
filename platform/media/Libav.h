#pragma once
// The media libraries, opened with dlopen on first use so that a process that plays nothing loads
// none of them (nor what they pull in). Internal to platform/media: the headers give the types,
// and every call goes through the table of functions resolved here.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

#include "platform/foundation/ErrorFwd.h"

namespace media {

// Each function we call: its library and its name.
#define VELLORA_LIBAV_FUNCTIONS(X)            \
    X(avutil, av_channel_layout_default)      \
    X(avutil, av_channel_layout_uninit)       \
    X(avutil, av_dict_free)                   \
    X(avutil, av_dict_set)                    \
    X(avutil, av_dict_set_int)                \
    X(avutil, av_frame_alloc)                 \
    X(avutil, av_frame_clone)                 \
    X(avutil, av_frame_free)                  \
    X(avutil, av_frame_get_buffer)            \
    X(avutil, av_frame_unref)                 \
    X(avutil, av_free)                        \
    X(avutil, av_log_set_level)               \
    X(avutil, av_malloc)                      \
    X(avutil, av_strerror)                    \
    X(avcodec, av_packet_alloc)               \
    X(avcodec, av_packet_free)                \
    X(avcodec, av_packet_unref)               \
    X(avcodec, avcodec_alloc_context3)        \
    X(avcodec, avcodec_flush_buffers)         \
    X(avcodec, avcodec_free_context)          \
    X(avcodec, avcodec_open2)                 \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_receive_frame)         \
    X(avcodec, avcodec_send_packet)           \
    X(avformat, av_find_best_stream)          \
    X(avformat, av_read_frame)                \
    X(avformat, av_seek_frame)                \
    X(avformat, avformat_alloc_context)       \
    X(avformat, avformat_close_input)         \
    X(avformat, avformat_find_stream_info)    \
    X(avformat, avformat_index_get_entry)     \
    X(avformat, avformat_network_init)        \
    X(avformat, avformat_open_input)          \
    X(avformat, avio_alloc_context)           \
    X(avformat, avio_closep)                  \
    X(avformat, avio_context_free)            \
    X(avformat, avio_open2)                   \
    X(avformat, avio_read_partial)            \
    X(avformat, avio_size)                    \
    X(swscale, sws_freeContext)               \
    X(swscale, sws_getContext)                \
    X(swscale, sws_scale)                     \
    X(swresample, swr_alloc_set_opts2)        \
    X(swresample, swr_convert)                \
    X(swresample, swr_free)                   \
    X(swresample, swr_get_out_samples)        \
    X(swresample, swr_init)

struct Libav {
#define VELLORA_LIBAV_MEMBER(library, name) decltype(&::name) name = nullptr;
    VELLORA_LIBAV_FUNCTIONS(VELLORA_LIBAV_MEMBER)
#undef VELLORA_LIBAV_MEMBER
};

// The error of media libraries that cannot be loaded: a library or a function is missing.
inline constexpr char kLibavErrorDomain[] = "Libav";

// The functions (never null), the libraries loaded on the first call (from any thread; their log
// silenced, their network layer set up); an error with the reason when a library or a function
// cannot be had.
const foundation::Result<const Libav*>& libav();

// The error text of a media library's code.
std::string libavErrorText(const Libav& av, int code);

}  // namespace media
