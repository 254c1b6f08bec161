/*
 * Turns one video file into a run of RGBA pictures whose times keep rising. Opening restricts what
 * FFmpeg may read, picks one video stream and sets up its codec. After that each request asks the
 * codec for a picture first and reads another packet only when the codec wants more input; a
 * picture that comes out is converted and copied to the caller. When the input ends, a null packet
 * drains the codec, and rewinding has to flush it before it accepts packets again.
 */
#include "engine/media/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <mutex>

namespace engine::media {
namespace {

// Containers of single video files; no playlists, concatenation lists or image sequences.
constexpr const char* kDemuxers = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpegts,mpeg,flv,ogg,gif";
// Damaged packets in a row after which the file counts as undecodable.
constexpr int kMaxBadPacketsInRow = 64;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg writes every damaged byte it meets to standard error; the player reports through its own
// error event instead, so the library stays silent.
void QuietLibrary() {
    // The log level is one setting for the whole process, and decoders may be opened from several
    // worker threads, so it is set exactly once.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// FFmpeg polls this while it blocks on input; a 1 makes the operation give up with AVERROR_EXIT,
// which Next tells apart from the end of the file. A null flag never interrupts.
int Interrupted(void* opaque) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(opaque);
    return cancel && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleCloser {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

}  // namespace

struct VideoDecoder::Impl {
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecCloser> codec;
    std::unique_ptr<AVFrame, FrameCloser> picture{av_frame_alloc()};
    std::unique_ptr<AVFrame, FrameCloser> rgba{av_frame_alloc()};
    std::unique_ptr<AVPacket, PacketCloser> packet{av_packet_alloc()};
    // A raw pointer, because sws_getCachedContext may free the context it is given and return
    // another; an owner still holding the old one would free it twice.
    SwsContext* scale = nullptr;
    VideoLimits limits;
    int stream = -1;
    double timeBase = 0;
    // Seconds, like all times below: the stream's own first timestamp, subtracted so that playback
    // counts from 0.
    double startTime = 0;
    double frameDuration = 0.04;
    // Time of the previous picture in this pass; -1 means there was none yet.
    double lastTime = -1;
    bool inputDone = false;
    bool flushed = false;
    // Counts over all passes and is not reset by Rewind, so a later pass without pictures gives
    // End rather than an error.
    long framesOut = 0;
    int badInRow = 0;

    ~Impl() { ScaleCloser{}(scale); }

    bool Convert(VideoFrame& out, std::string& error) {
        const int w = picture->width, h = picture->height;
        // Open checked the size the container declares, but a decoded picture can differ from it,
        // so the limit is applied again before any buffer is sized.
        if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight) {
            error = "a picture of " + std::to_string(w) + "x" + std::to_string(h) + " is beyond the size limit";
            return false;
        }
        // Reuses the context while size and format stay the same and rebuilds it when they change.
        // Source and target sizes are equal, so only the pixel format is converted.
        scale = sws_getCachedContext(scale, w, h, static_cast<AVPixelFormat>(picture->format), w, h, AV_PIX_FMT_RGBA,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scale) {
            error = "the picture format cannot be converted";
            return false;
        }
        // The buffer is kept from picture to picture. Unreferencing resets the frame's fields, so
        // format and size must be set after it and before the allocation that reads them.
        if (rgba->width != w || rgba->height != h) {
            av_frame_unref(rgba.get());
            rgba->format = AV_PIX_FMT_RGBA;
            rgba->width = w;
            rgba->height = h;
            if (av_frame_get_buffer(rgba.get(), 0) < 0) {
                error = "out of memory for a picture";
                return false;
            }
        }
        sws_scale(scale, picture->data, picture->linesize, 0, h, rgba->data, rgba->linesize);
        out.width = w;
        out.height = h;
        // FFmpeg may pad its rows, so linesize[0] can exceed the visible bytes: 100 pixels need
        // 400. Copying row by row leaves the padding behind.
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        out.rgba.resize(row * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(out.rgba.data() + row * static_cast<std::size_t>(y), rgba->data[0] + y * rgba->linesize[0],
                        row);

        const std::int64_t pts = picture->best_effort_timestamp;
        // With a time base of 1/1000 and a start of 0.5, timestamp 1500 becomes 1.0. Without a
        // timestamp the picture follows the previous one by a frame duration.
        double t = pts == AV_NOPTS_VALUE ? lastTime + frameDuration : pts * timeBase - startTime;
        // After 1.00 with a duration of 0.04, a picture stamped 0.98 is moved to 1.04.
        if (lastTime >= 0 && t <= lastTime) t = lastTime + frameDuration;  // keeps the clock moving forward
        // Covers timestamps before the stream's start, and a first picture without one: -1 + 0.04
        // = -0.96 becomes 0.
        if (t < 0) t = 0;
        lastTime = t;
        out.time = t;
        ++framesOut;
        return true;
    }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here because the unique_ptr can only destroy Impl where its definition is known.
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, const VideoLimits& limits, std::string& error,
                                                 const std::atomic<bool>* cancel) {
    QuietLibrary();
    auto impl = std::make_unique<Impl>();
    impl->limits = limits;
    if (!impl->picture || !impl->rgba || !impl->packet) {
        error = "out of memory";
        return nullptr;
    }
    // Allocated by hand so that the interrupt callback is in place before the open call first
    // touches the file.
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        error = "out of memory";
        return nullptr;
    }
    raw->interrupt_callback.callback = &Interrupted;
    // The cast only satisfies the void pointer; Interrupted reads the flag and never writes it.
    // The flag must outlive the decoder, since later reads poll it too.
    raw->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancel);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kDemuxers, 0);
    // The "file:" prefix keeps a path with a colon from being read as another protocol.
    const std::string url = "file:" + path;
    const int opened = avformat_open_input(&raw, url.c_str(), nullptr, &options);
    // The open call leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (opened < 0) {  // FFmpeg has freed the context
        error = AvError(opened);
        return nullptr;
    }
    impl->format.reset(raw);
    AVFormatContext* format = impl->format.get();

    // Reads ahead to fill in codec parameters and frame rates that some containers do not state in
    // their header; the checks below depend on them.
    if (const int found = avformat_find_stream_info(format, nullptr); found < 0) {
        error = AvError(found);
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    impl->stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (impl->stream < 0 || !decoder) {
        error = "the file holds no video stream that can be decoded";
        return nullptr;
    }
    // Makes av_read_frame skip the packets of other streams, such as audio.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (static_cast<int>(i) != impl->stream) format->streams[i]->discard = AVDISCARD_ALL;

    AVStream* stream = format->streams[impl->stream];
    const AVCodecParameters* params = stream->codecpar;
    if (params->width <= 0 || params->height <= 0 || params->width > limits.maxWidth ||
        params->height > limits.maxHeight) {
        error = "a video of " + std::to_string(params->width) + "x" + std::to_string(params->height) +
                " is beyond the size limit";
        return nullptr;
    }
    impl->codec.reset(avcodec_alloc_context3(decoder));
    if (!impl->codec || avcodec_parameters_to_context(impl->codec.get(), params) < 0) {
        error = "the video's codec cannot be set up";
        return nullptr;
    }
    impl->codec->thread_count = 1;  // the player's worker is the decoding thread
    if (const int ready = avcodec_open2(impl->codec.get(), decoder, nullptr); ready < 0) {
        error = AvError(ready);
        return nullptr;
    }
    impl->timeBase = av_q2d(stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE) impl->startTime = stream->start_time * impl->timeBase;
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        // The rate is inverted into seconds: 30000/1001 gives about 0.0334. An implausible result,
        // such as 1/90000, is ignored and the default of 0.04 stays.
        const double d = av_q2d(av_inv_q(rate));
        if (d > 0.001 && d < 10) impl->frameDuration = d;
    }
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(impl)));
}

double VideoDecoder::frameDuration() const { return impl_->frameDuration; }

VideoDecoder::Result VideoDecoder::Next(VideoFrame& frame, std::string& error) {
    Impl& d = *impl_;
    for (;;) {
        const int got = avcodec_receive_frame(d.codec.get(), d.picture.get());
        if (got == 0) {
            const bool ok = d.Convert(frame, error);
            // Convert has copied the pixels, so the codec's buffer can go back at once, whether or
            // not the conversion worked.
            av_frame_unref(d.picture.get());
            return ok ? Result::Frame : Result::Error;
        }
        if (got == AVERROR_EOF) {
            if (d.framesOut > 0) return Result::End;
            error = "no picture in the file could be decoded";
            return Result::Error;
        }
        if (got != AVERROR(EAGAIN)) {
            // A picture the decoder could not rebuild; later ones may still decode.
            if (++d.badInRow > kMaxBadPacketsInRow) {
                error = AvError(got);
                return Result::Error;
            }
            continue;
        }
        // Once drained, a codec answers with pictures and then the end. Asking for more input at
        // this point would otherwise keep the loop spinning.
        if (d.flushed) {
            error = "the decoder stopped without finishing the stream";
            return Result::Error;
        }
        // Codecs hold pictures back to reorder them; the null packet releases those last ones.
        if (d.inputDone) {
            avcodec_send_packet(d.codec.get(), nullptr);
            d.flushed = true;
            continue;
        }
        const int read = av_read_frame(d.format.get(), d.packet.get());
        // Tested before the general failure below, or a cancelled read would pass for the end of
        // the file.
        if (read == AVERROR_EXIT) {
            error = "stopped";
            return Result::Error;
        }
        if (read < 0) {  // the end, or a file cut short: what was read still plays
            d.inputDone = true;
            continue;
        }
        if (d.packet->stream_index == d.stream) {
            const int sent = avcodec_send_packet(d.codec.get(), d.packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                // 64 failures in a row are tolerated and the 65th ends decoding; an accepted
                // packet starts the count again.
                if (++d.badInRow > kMaxBadPacketsInRow) {
                    av_packet_unref(d.packet.get());
                    error = AvError(sent);
                    return Result::Error;
                }
            } else {
                d.badInRow = 0;
            }
        }
        av_packet_unref(d.packet.get());
    }
}

bool VideoDecoder::Rewind(std::string& error) {
    Impl& d = *impl_;
    AVStream* stream = d.format->streams[d.stream];
    // A stream need not start at 0, so the seek aims at its own first timestamp; the backward flag
    // lands on a keyframe at or before it.
    const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const int sought = av_seek_frame(d.format.get(), d.stream, start, AVSEEK_FLAG_BACKWARD);
    if (sought < 0) {
        error = AvError(sought);
        return false;
    }
    // Leaves the drained state; without this the codec would go on reporting the end.
    avcodec_flush_buffers(d.codec.get());
    d.inputDone = false;
    d.flushed = false;
    // Otherwise the first picture of the new pass, at 0, would count as running backwards and be
    // moved behind the last one.
    d.lastTime = -1;
    d.badInRow = 0;
    return true;
}

}  // namespace engine::media
