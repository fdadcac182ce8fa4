// SPDX-License-Identifier: GPL-3.0-or-later
// The media detector over libavformat, libavcodec and libswscale. One open
// decoder serves every request; frames are converted only when returned.
#include "platform/media/media_detector.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "common/regular_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace tofra::media {

namespace {

// FFmpeg's wording of an error code ("Invalid data found when processing
// input"); av_err2str does not compile in C++.
void SetFfmpegText(FailureText* failure, int error) {
    if (failure == nullptr) return;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    failure->Set(text);
}

// Without an index that covers the target, a forward jump up to this long
// is decoded rather than sought: seeking blind costs more than that.
constexpr double BLIND_FORWARD_SECONDS = 3.0;
// A seek that lands behind the target is retried this much earlier, doubled
// each time, this many times, before decoding from the very start.
constexpr double SEEK_BACKOFF_SECONDS = 1.0;
constexpr int SEEK_RETRIES = 4;

// FFmpeg reads through the descriptor the file was opened and checked with,
// so nothing can take the path's place in between.
constexpr int IO_BUFFER_SIZE = 1 << 16;

int ReadFile(void* opaque, uint8_t* buffer, int size) {
    const int fd = *static_cast<const int*>(opaque);
    for (;;) {
        const ssize_t got = ::read(fd, buffer, static_cast<size_t>(size));
        if (got > 0) return static_cast<int>(got);
        if (got == 0) return AVERROR_EOF;
        if (errno != EINTR) return AVERROR(errno);
    }
}

int64_t SeekFile(void* opaque, int64_t offset, int whence) {
    const int fd = *static_cast<const int*>(opaque);
    if ((whence & AVSEEK_SIZE) != 0) {
        struct stat status {};
        return ::fstat(fd, &status) == 0 ? static_cast<int64_t>(status.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

struct IoFreer {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;

// Opens the container read through `*fd` (which must outlive it), its header
// only; FFmpeg's error code on failure.
int OpenContainer(const int* fd, const std::string& path, std::unique_ptr<AVIOContext, IoFreer>& io,
                  std::unique_ptr<AVFormatContext, FormatCloser>& format) {
    if (::lseek(*fd, 0, SEEK_SET) != 0) return AVERROR(errno);
    auto* buffer = static_cast<uint8_t*>(av_malloc(IO_BUFFER_SIZE));
    if (buffer == nullptr) return AVERROR(ENOMEM);
    io.reset(avio_alloc_context(buffer, IO_BUFFER_SIZE, 0, const_cast<int*>(fd), ReadFile, nullptr,
                                SeekFile));
    if (!io) {
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    AVFormatContext* opened = avformat_alloc_context();
    if (opened == nullptr) return AVERROR(ENOMEM);
    opened->pb = io.get();
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The path still names the file, for the extension and the messages; a
    // failed open frees the context.
    if (const int error = avformat_open_input(&opened, path.c_str(), nullptr, nullptr); error < 0) {
        return error;
    }
    format.reset(opened);
    return 0;
}

// The video stream a detector decodes: the first one with pictures of a size.
int FirstVideoStream(const AVFormatContext& format) {
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream* candidate = format.streams[i];
        if (candidate->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            (candidate->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0 &&
            candidate->codecpar->width > 0 && candidate->codecpar->height > 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Ticks of one frame by the stream's frame rate; 0 when it tells none.
int64_t NominalFrameTicks(const AVStream& video) {
    const AVRational rate =
        video.avg_frame_rate.num > 0 ? video.avg_frame_rate : video.r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) return 0;
    return av_rescale_q(1, av_inv_q(rate), video.time_base);
}

size_t BitmapSizeOf(int width, int height) {
    return BitmapBlockSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

// The scaler and, for pictures whose rows it cannot write in place, rows of
// its own.
struct Conversion {
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    std::unique_ptr<uint8_t[]> rows;
    size_t rowsSize = 0;
};

// FFmpeg 5.1's x86 conversion of 4:2:0 pictures to 24-bit pixels goes in
// steps of 8 pixels and rounds each row to them: where the width is no
// multiple of 16, a row comes out short (its last pixels never written) or
// long (up to 24 bytes over the next row's first pixels, and past the end of
// the block). Such a picture is converted at the width rounded up to 16
// (the frame's rows are padded that far) into rows of its own, and copied:
// each pixel is computed from its own samples, so the pixels are the ones
// the conversion gives where it does write them.
constexpr int CONVERSION_STEP = 16;

int ConversionWidth(const AVFrame& frame, int width, int height) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const int wide = (width + CONVERSION_STEP - 1) / CONVERSION_STEP * CONVERSION_STEP;
    const bool rounded = (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) &&
                         wide != width && frame.width == width && frame.height == height &&
                         frame.linesize[0] >= wide && frame.linesize[1] >= wide / 2 &&
                         frame.linesize[2] >= wide / 2;
    return rounded ? wide : width;
}

bool ConvertFrame(Conversion& conversion, const AVFrame& frame, int width, int height,
                  uint8_t* bitmap) {
    const auto sourceFormat = static_cast<AVPixelFormat>(frame.format);
    const int converted = ConversionWidth(frame, width, height);
    const bool ownRows = converted != width;
    auto& scaler = conversion.scaler;
    scaler.reset(sws_getCachedContext(scaler.release(), ownRows ? converted : frame.width,
                                      frame.height, sourceFormat, converted, height,
                                      AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) {
        return false;
    }
    const int colourSpace = frame.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    const int fullRange = frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(colourSpace), fullRange,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    const size_t stride = BitmapStride(static_cast<uint32_t>(width));
    uint8_t* pixels = bitmap + BITMAP_HEADER_SIZE;
    // Writing from the last row upwards turns the top-down picture bottom-up
    // in the same pass; rows of the conversion's own are turned as they are
    // copied.
    const size_t rowBytes = static_cast<size_t>(converted) * 3;
    uint8_t* destination[4] = {pixels + stride * static_cast<size_t>(height - 1), nullptr, nullptr,
                               nullptr};
    int destinationStride[4] = {-static_cast<int>(stride), 0, 0, 0};
    if (ownRows) {
        const size_t size = rowBytes * static_cast<size_t>(height);
        if (conversion.rowsSize < size) {
            conversion.rows.reset(new (std::nothrow) uint8_t[size]);
            conversion.rowsSize = conversion.rows ? size : 0;
            if (!conversion.rows) return false;
        }
        destination[0] = conversion.rows.get();
        destinationStride[0] = static_cast<int>(rowBytes);
    }
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, destination,
                  destinationStride) != height) {
        return false;
    }
    if (ownRows) {
        for (int r = 0; r < height; ++r) {
            std::memcpy(pixels + stride * static_cast<size_t>(height - 1 - r),
                        conversion.rows.get() + rowBytes * static_cast<size_t>(r),
                        static_cast<size_t>(width) * 3);
        }
    }
    WriteBitmapHeader(bitmap, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    return true;
}

// A decoded frame with the time it is shown from, in stream ticks.
struct HeldFrame {
    FramePtr frame{av_frame_alloc()};
    bool valid = false;
    int64_t pts = 0;
    int64_t duration = 0;  // 0 when unknown
};

}  // namespace

struct MediaPicture::Data {
    FramePtr frame;
    int width = 0;
    int height = 0;
};

struct MediaDetector::State {
    // Declared before the format context, which reads through them until it
    // is closed.
    UniqueFd file;
    int fd = -1;
    std::unique_ptr<AVIOContext, IoFreer> io;
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecCloser> decoder;
    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    Conversion conversion;
    std::string path;        // for opening again from the start
    int decoderThreads = 0;  // 0: FFmpeg's choice
    int openError = 0;       // why OpenStream failed: an FFmpeg error code
    AVStream* stream = nullptr;
    int streamIndex = -1;
    int width = 0;
    int height = 0;
    double length = 0;
    bool seekable = false;
    AVRational timeBase{1, 1};
    int64_t origin = 0;           // ticks of time 0
    int64_t nominalDuration = 0;  // ticks of one frame from the frame rate, 0 if unknown

    bool fresh = true;  // nothing read since opening: the start needs no seek
    HeldFrame current;  // the latest frame shown at or before the last target
    HeldFrame ahead;    // a decoded frame past the last target, if any
    bool draining = false;
    bool ended = false;
    int64_t lastPts = AV_NOPTS_VALUE;  // for frames that come without a time
    int64_t lastDuration = 0;
    int64_t untimedStart = AV_NOPTS_VALUE;  // the time of an untimed first frame
    bool indexTrusted = false;
    // Seeks landed on nothing decodable although the wanted time lies within
    // the data (a broken index): from then on the detector only decodes
    // forward, and goes back by starting again.
    bool seeksBroken = false;
    int64_t dataEnd = AV_NOPTS_VALUE;  // the end of the last picture passed over since the seek
    bool decodeTimesOnly = false;      // the first video packet came without a showing time
    bool packetSeen = false;
    int64_t target = AV_NOPTS_VALUE;     // the time being decoded towards
    int64_t expected = AV_NOPTS_VALUE;   // the time the caller will ask for next
    int64_t announced = AV_NOPTS_VALUE;  // ExpectNext's time, for the request after the next
    bool passedBetween = false;          // pictures between the two were passed over

    // Where packets carry decode times only (AVI), pictures are shown as many
    // frames after their packets' times as the decoder holds back for
    // reordering.
    int64_t ReorderDelay() const { return decoder->has_b_frames * nominalDuration; }
    // The container's clock at time 0, in seconds.
    double VideoStart() const { return static_cast<double>(origin) * av_q2d(timeBase); }
    double Seconds(int64_t ticks) const {
        return static_cast<double>(ticks - origin) * av_q2d(timeBase);
    }
    int64_t Ticks(double seconds) const {
        // The small allowance keeps a time printed in hundredths from falling
        // just short of the frame that starts exactly there.
        return origin + static_cast<int64_t>(std::floor(seconds / av_q2d(timeBase) + 1e-6));
    }

    bool Unseen(int64_t pts, int64_t duration);
    bool OpenStream();
    bool DecodeInto(HeldFrame& held);
    bool Place(HeldFrame& held);
    void MeasureLength();
    void ResetDecoding(int64_t to);
    void Seek(int64_t to);
    bool Rewind();
    bool Reopen();
    bool SeekBefore(int64_t wanted);
    void EndOfDataReached();
    bool ShouldSeek(int64_t wanted) const;
    bool Advance(int64_t wanted);
    bool AdvanceToSeconds(double seconds);
};

// A picture is unseen when its showing ends by the target (the target's
// picture comes later), or when it lies wholly between the target and the
// time the caller said it will ask for next.
bool MediaDetector::State::Unseen(int64_t pts, int64_t duration) {
    const int64_t shown = duration > 0 ? duration : nominalDuration;
    if (target == AV_NOPTS_VALUE || pts == AV_NOPTS_VALUE || shown <= 0) {
        return false;
    }
    if (pts + shown <= target) {
        return true;
    }
    if (expected != AV_NOPTS_VALUE && pts > target && pts + shown <= expected) {
        passedBetween = true;
        return true;
    }
    return false;
}

bool MediaDetector::State::DecodeInto(HeldFrame& held) {
    held.valid = false;
    while (!ended) {
        const int received = avcodec_receive_frame(decoder.get(), held.frame.get());
        if (received == 0) {
            if (Place(held)) {
                return true;
            }
            continue;
        }
        if (received != AVERROR(EAGAIN) || draining) {
            ended = true;
            break;
        }
        fresh = false;
        const int read = av_read_frame(format.get(), packet.get());
        if (read < 0) {
            // End of file or a read error: take out what the decoder still holds.
            draining = true;
            avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        if (packet->stream_index == streamIndex) {
            if (!packetSeen) {
                packetSeen = true;
                decodeTimesOnly = packet->pts == AV_NOPTS_VALUE;
            }
            // A picture that nobody will ask for need not be decoded when no
            // other picture refers to it.
            const bool unseen = Unseen(packet->pts, packet->duration);
            if (unseen && packet->pts != AV_NOPTS_VALUE) {
                // Passed over, but there: it counts where the data end.
                const int64_t end =
                    packet->pts + (packet->duration > 0 ? packet->duration : nominalDuration);
                dataEnd = dataEnd == AV_NOPTS_VALUE || end > dataEnd ? end : dataEnd;
            }
            decoder->skip_frame = unseen ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
            // A damaged packet is skipped; the decoder recovers at the next picture.
            avcodec_send_packet(decoder.get(), packet.get());
        }
        av_packet_unref(packet.get());
    }
    return false;
}

bool MediaDetector::State::Place(HeldFrame& held) {
    const AVFrame& frame = *held.frame;
    held.duration = frame.pkt_duration > 0 ? frame.pkt_duration : nominalDuration;
    held.pts = frame.best_effort_timestamp;
    if (held.pts == AV_NOPTS_VALUE) {
        if (lastPts != AV_NOPTS_VALUE) {
            held.pts = lastPts + (lastDuration > 0 ? lastDuration : 1);
        } else if (untimedStart != AV_NOPTS_VALUE) {
            held.pts = untimedStart;
        } else {
            // Right after a seek into the middle a frame without a time cannot be
            // placed; the next timed one will be.
            return false;
        }
    }
    lastPts = held.pts;
    lastDuration = held.duration;
    held.valid = true;
    return true;
}

void MediaDetector::State::ResetDecoding(int64_t to) {
    fresh = false;
    avcodec_flush_buffers(decoder.get());
    passedBetween = false;
    untimedStart = to <= origin ? origin : AV_NOPTS_VALUE;
    current.valid = false;
    ahead.valid = false;
    draining = false;
    ended = false;
    lastPts = AV_NOPTS_VALUE;
    lastDuration = 0;
    dataEnd = AV_NOPTS_VALUE;
}

void MediaDetector::State::Seek(int64_t to) {
    if (av_seek_frame(format.get(), streamIndex, to, AVSEEK_FLAG_BACKWARD) < 0 && to <= origin) {
        // Formats without timestamps can still go back to their first byte.
        av_seek_frame(format.get(), -1, 0, AVSEEK_FLAG_BYTE);
    }
    ResetDecoding(to);
}

// Back to the first picture. MPEG program and transport streams find times
// by sampling packets, which near the start lands on a later keyframe: their
// first byte is the start.
bool MediaDetector::State::Rewind() {
    const bool byBytes = !indexTrusted && (format->iformat->flags & AVFMT_NO_BYTE_SEEK) == 0;
    if (!byBytes || av_seek_frame(format.get(), -1, 0, AVSEEK_FLAG_BYTE) < 0) {
        Seek(origin);
        return true;
    }
    ResetDecoding(origin);
    return true;
}

// Opens the file afresh: its first picture, as at the first opening, is
// then in `current`, and decoding goes on from there.
bool MediaDetector::State::Reopen() {
    ResetDecoding(origin);
    decoder.reset();
    format.reset();
    io.reset();
    stream = nullptr;
    const int64_t keptOrigin = origin;
    if (!OpenStream()) {
        return false;
    }
    origin = keptOrigin;
    fresh = false;
    return true;
}

// Positions the decoder so that the next picture decoded into `ahead` (or
// `current`, after starting again) is shown at or before `wanted`. A landing
// past the wanted time is never taken: the seek is retried earlier, then from
// the start, then by opening the file again and decoding forward.
bool MediaDetector::State::SeekBefore(int64_t wanted) {
    if (!seeksBroken && wanted > origin) {
        double backoff = SEEK_BACKOFF_SECONDS;
        int64_t seekTarget = wanted;
        bool decodedSomething = false;
        bool garbage = false;
        for (int attempt = 0; attempt < SEEK_RETRIES && seekTarget > origin; ++attempt) {
            Seek(seekTarget);
            if (DecodeInto(ahead)) {
                decodedSomething = true;
                // A seek lands on a keyframe; anything else was decoded from
                // whatever the index pointed at.
                if (ahead.frame->key_frame == 0) {
                    garbage = true;
                    break;
                }
                if (ahead.pts <= wanted) {
                    return true;
                }
            }
            // Landed past the wanted (or on nothing): the demuxer found no
            // keyframe early enough. Go further back.
            seekTarget = Ticks(Seconds(wanted) - backoff);
            backoff *= 2;
        }
        if (garbage || (!decodedSomething && (length <= 0 || Seconds(wanted) < length))) {
            // Within the data and still nothing usable: the index is broken.
            seeksBroken = true;
        }
    }
    if (!seeksBroken) {
        Rewind();
        if (DecodeInto(ahead) && ahead.pts <= wanted) {
            return true;
        }
    }
    return Reopen();
}

// The data ended: a claimed length beyond it (a cut download, a damaged
// header) shrinks to where the last picture's showing ends.
void MediaDetector::State::EndOfDataReached() {
    int64_t end = dataEnd;
    if (end != AV_NOPTS_VALUE && decodeTimesOnly) {
        end += ReorderDelay();
    }
    if (current.valid) {
        const int64_t shown = current.pts + (current.duration > 0 ? current.duration : 0);
        end = end == AV_NOPTS_VALUE || shown > end ? shown : end;
    }
    if (end != AV_NOPTS_VALUE && Seconds(end) < length) {
        length = Seconds(end);
    }
}

bool MediaDetector::State::ShouldSeek(int64_t wanted) const {
    if (current.valid ? wanted < current.pts : !fresh) {
        return true;
    }
    if (passedBetween && wanted < expected) {
        // The picture shown then may have been passed over.
        return true;
    }
    if (seeksBroken) {
        return false;
    }
    const int64_t position = ahead.valid ? ahead.pts : current.valid ? current.pts : origin - 1;
    if (wanted <= position) {
        return false;
    }
    const int entries = indexTrusted ? avformat_index_get_entries_count(stream) : 0;
    if (entries > 0) {
        const AVIndexEntry* last = avformat_index_get_entry(stream, entries - 1);
        if (last != nullptr && last->timestamp >= wanted) {
            const AVIndexEntry* key =
                avformat_index_get_entry_from_timestamp(stream, wanted, AVSEEK_FLAG_BACKWARD);
            // Index times may be decode times, up to the reordering delay
            // before the keyframe is shown: a keyframe that near is reached
            // by decoding on, while a seek there would land past the
            // pictures shown before it and go back a whole group.
            return key != nullptr && key->timestamp > position + ReorderDelay();
        }
    }
    return Seconds(wanted) - Seconds(position) > BLIND_FORWARD_SECONDS;
}

bool MediaDetector::State::AdvanceToSeconds(double seconds) {
    // Past any real length, and small enough to stay exact in stream ticks.
    constexpr double LATEST = 1e7;
    return Advance(Ticks(seconds < 0 ? 0 : seconds > LATEST ? LATEST : seconds));
}

// Leaves in `current` the frame shown at `wanted`.
bool MediaDetector::State::Advance(int64_t wanted) {
    if (!decoder) {
        return false;  // opening it again failed
    }
    const bool seek = ShouldSeek(wanted);
    // Pictures passed over so far all end before `wanted`'s picture.
    passedBetween = false;
    target = wanted;
    expected = announced;
    announced = AV_NOPTS_VALUE;
    if (seek && !SeekBefore(wanted)) {
        return false;
    }
    while (true) {
        if (ahead.valid) {
            if (ahead.pts > wanted && current.valid) {
                return true;
            }
            std::swap(current, ahead);
            ahead.valid = false;
            if (current.pts > wanted) {
                // Nothing earlier exists: the first frame stands for any time before it.
                return true;
            }
        }
        if (current.valid && current.duration > 0 && current.pts + current.duration > wanted) {
            return true;
        }
        if (!DecodeInto(ahead)) {
            EndOfDataReached();
            return current.valid;
        }
    }
}

// A length estimated from the last timestamps read ends where the last
// timed packet begins, which can be frames before the last frame's end.
// Decoding the last stretch tells where the last picture ends.
void MediaDetector::State::MeasureLength() {
    constexpr double TAIL_SECONDS = 2.0;
    Seek(Ticks(length > TAIL_SECONDS ? length - TAIL_SECONDS : 0));
    target = AV_NOPTS_VALUE;
    expected = AV_NOPTS_VALUE;
    int64_t end = AV_NOPTS_VALUE;
    while (DecodeInto(ahead)) {
        const int64_t frameEnd = ahead.pts + (ahead.duration > 0 ? ahead.duration : 0);
        end = end == AV_NOPTS_VALUE || frameEnd > end ? frameEnd : end;
    }
    if (end != AV_NOPTS_VALUE && Seconds(end) > length) {
        length = Seconds(end);
    }
    // The next request starts from a seek.
    current.valid = false;
    ahead.valid = false;
}

void QuietMediaLibraryLog() { av_log_set_level(AV_LOG_FATAL); }

MediaDetector::MediaDetector(std::unique_ptr<State> state) : m_state(std::move(state)) {}
MediaDetector::~MediaDetector() = default;

// Opens the container and the decoder of its first video stream, and decodes
// the first picture into `current`; time 0 is that picture's time. Without a
// usable video stream `streamIndex` stays -1 and `decoder` empty.
bool MediaDetector::State::OpenStream() {
    if (const int error = OpenContainer(&fd, path, io, format); error < 0) {
        openError = error;
        return false;
    }
    AVFormatContext* opened = format.get();
    if (const int error = avformat_find_stream_info(opened, nullptr); error < 0) {
        openError = error;
        return false;
    }
    streamIndex = FirstVideoStream(*opened);
    if (streamIndex < 0) {
        return true;
    }
    AVStream* video = opened->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(video->codecpar->codec_id);
    decoder.reset(codec != nullptr ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), video->codecpar) < 0) {
        decoder.reset();
        return true;
    }
    decoder->thread_count = decoderThreads > 0 ? decoderThreads : 0;
    decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        decoder.reset();
        return true;
    }
    stream = video;
    width = video->codecpar->width;
    height = video->codecpar->height;
    timeBase = video->time_base;
    origin = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;
    nominalDuration = NominalFrameTicks(*video);
    untimedStart = origin;
    fresh = true;
    // Time 0 is the first frame's time: containers may start the video late
    // (audio first, B-frame delay) although it is their first picture.
    if (!DecodeInto(current)) {
        decoder.reset();
        return true;
    }
    origin = current.pts;
    return true;
}

std::unique_ptr<MediaDetector> MediaDetector::Open(const std::string& path, FailureText* failure,
                                                   int decoderThreads) {
    auto state = std::make_unique<State>();
    // Only regular files: opening a FIFO would wait for a writer forever.
    state->file = OpenRegularFile(path);
    if (!state->file) {
        if (failure != nullptr) {
            if (errno == EINVAL) {
                failure->Set("not a regular file");
            } else {
                failure->SetSystemError(errno);
            }
        }
        return nullptr;
    }
    if (!state->packet || !state->current.frame || !state->ahead.frame) {
        SetFfmpegText(failure, AVERROR(ENOMEM));
        return nullptr;
    }
    state->fd = state->file.Get();
    state->path = path;
    state->decoderThreads = decoderThreads;
    if (!state->OpenStream()) {
        SetFfmpegText(failure, state->openError != 0 ? state->openError : AVERROR_UNKNOWN);
        return nullptr;
    }
    if (state->decoder) {
        const AVFormatContext* format = state->format.get();
        const AVStream* stream = state->stream;
        const bool fromBitrate = format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
        const bool timed = (format->iformat->flags & AVFMT_NOTIMESTAMPS) == 0 && !fromBitrate;
        const bool positionable =
            format->pb != nullptr && (format->pb->seekable & AVIO_SEEKABLE_NORMAL) != 0;
        state->seekable = timed && positionable;
        // Streams that allow timestamp jumps (MPEG program and transport
        // streams) build their index from whatever packets were read; seeking
        // there lands only near the target.
        state->indexTrusted = (format->iformat->flags & AVFMT_TS_DISCONT) == 0;
        // The length counts from time 0, the first picture, not from the
        // container's start.
        const double videoStart = state->VideoStart();
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && !fromBitrate) {
            const int64_t streamStart =
                stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
            // The end, like the pictures, lies later than the packets' times.
            const int64_t reorder = state->decodeTimesOnly ? state->ReorderDelay() : 0;
            state->length = state->Seconds(streamStart + stream->duration + reorder);
        } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0 && !fromBitrate) {
            const int64_t formatStart =
                format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
            state->length =
                static_cast<double>(formatStart + format->duration) / AV_TIME_BASE - videoStart;
        }
        if (state->length < 0) {
            state->length = 0;
        }
        if (state->seekable && format->duration_estimation_method == AVFMT_DURATION_FROM_PTS) {
            state->MeasureLength();
        }
    } else {
        state->streamIndex = -1;
    }
    return std::unique_ptr<MediaDetector>(new MediaDetector(std::move(state)));
}

std::optional<VideoClockGuess> GuessVideoClock(const std::string& path) {
    const UniqueFd file = OpenRegularFile(path);
    if (!file) return std::nullopt;
    const int fd = file.Get();
    std::unique_ptr<AVIOContext, IoFreer> io;
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    if (OpenContainer(&fd, path, io, format) < 0) return std::nullopt;
    // Where the detector would not position by time, or only near, there is
    // nothing to start on.
    if ((format->iformat->flags & (AVFMT_NOTIMESTAMPS | AVFMT_TS_DISCONT)) != 0 ||
        (format->pb->seekable & AVIO_SEEKABLE_NORMAL) == 0) {
        return std::nullopt;
    }
    const int index = FirstVideoStream(*format);
    if (index < 0) return std::nullopt;
    const AVStream& video = *format->streams[index];
    // The first picture decoded is, as a rule, the first packet's.
    constexpr int PACKETS_LOOKED_AT = 64;
    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    if (!packet) return std::nullopt;
    for (int i = 0; i < PACKETS_LOOKED_AT && av_read_frame(format.get(), packet.get()) >= 0; ++i) {
        const bool first = packet->stream_index == index;
        const int64_t pts = packet->pts;
        av_packet_unref(packet.get());
        if (!first) continue;
        // Decode times only (AVI, whose first pictures may also be skipped
        // ones) tell too little; without a rate in the header the detector
        // may still find one.
        const int64_t frameTicks = NominalFrameTicks(video);
        if (pts == AV_NOPTS_VALUE || frameTicks <= 0) return std::nullopt;
        const double tick = av_q2d(video.time_base);
        return VideoClockGuess{static_cast<double>(pts) * tick,
                               static_cast<double>(frameTicks) * tick};
    }
    return std::nullopt;
}

int MediaDetector::StreamCount() const { return static_cast<int>(m_state->format->nb_streams); }

StreamType MediaDetector::TypeOfStream(int index) const {
    if (index < 0 || index >= StreamCount()) {
        return StreamType::OTHER;
    }
    const AVStream* stream = m_state->format->streams[index];
    switch (stream->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0 ? StreamType::OTHER
                                                                            : StreamType::VIDEO;
        case AVMEDIA_TYPE_AUDIO:
            return StreamType::AUDIO;
        case AVMEDIA_TYPE_SUBTITLE:
            return StreamType::SUBTITLE;
        default:
            return StreamType::OTHER;
    }
}

bool MediaDetector::HasVideo() const { return m_state->streamIndex >= 0; }
int MediaDetector::Width() const { return m_state->width; }
int MediaDetector::Height() const { return m_state->height; }
double MediaDetector::Length() const { return m_state->length; }
bool MediaDetector::Seekable() const { return m_state->seekable; }
bool MediaDetector::SeeksLandExactly() const { return m_state->indexTrusted; }
std::vector<double> MediaDetector::KeyframeTimes() const {
    std::vector<double> times;
    if (!HasVideo() || !m_state->indexTrusted) {
        return times;
    }
    const int entries = avformat_index_get_entries_count(m_state->stream);
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(m_state->stream, i);
        if (entry != nullptr && (entry->flags & AVINDEX_KEYFRAME) != 0) {
            const double at = m_state->Seconds(entry->timestamp);
            if (times.empty() || at > times.back()) times.push_back(at);
        }
    }
    return times;
}
double MediaDetector::VideoStart() const {
    if (!HasVideo()) {
        return 0;
    }
    // Where packets carry decode times only, FFmpeg places each picture the
    // reordering delay after its packet; players that time the pictures by
    // their packets see them that much earlier.
    const int64_t reorder = m_state->decodeTimesOnly ? m_state->ReorderDelay() : 0;
    return static_cast<double>(m_state->origin - reorder) * av_q2d(m_state->timeBase);
}
double MediaDetector::FrameDuration() const {
    return HasVideo() ? static_cast<double>(m_state->nominalDuration) * av_q2d(m_state->timeBase)
                      : 0;
}

size_t MediaDetector::BitmapSize() const {
    if (!HasVideo()) {
        return 0;
    }
    return BitmapSizeOf(m_state->width, m_state->height);
}

bool MediaDetector::GetBitmapBits(double seconds, uint8_t* bitmap, size_t size) {
    if (!HasVideo() || bitmap == nullptr || size < BitmapSize() || !std::isfinite(seconds)) {
        return false;
    }
    if (!m_state->AdvanceToSeconds(seconds)) {
        return false;
    }
    return ConvertFrame(m_state->conversion, *m_state->current.frame, m_state->width,
                        m_state->height, bitmap);
}

void MediaDetector::ExpectNext(double seconds) {
    m_state->announced = std::isfinite(seconds) && seconds >= 0 && seconds <= 1e7
                             ? m_state->Ticks(seconds)
                             : AV_NOPTS_VALUE;
}

std::unique_ptr<MediaPicture> MediaDetector::GrabPicture(double seconds) {
    if (!HasVideo() || !std::isfinite(seconds)) {
        return nullptr;
    }
    if (!m_state->AdvanceToSeconds(seconds)) {
        return nullptr;
    }
    auto data = std::make_unique<MediaPicture::Data>();
    data->frame.reset(av_frame_clone(m_state->current.frame.get()));
    if (!data->frame) {
        return nullptr;
    }
    data->width = m_state->width;
    data->height = m_state->height;
    return std::unique_ptr<MediaPicture>(new MediaPicture(std::move(data)));
}

MediaPicture::MediaPicture(std::unique_ptr<Data> data) : m_data(std::move(data)) {}
MediaPicture::~MediaPicture() = default;
size_t MediaPicture::BitmapSize() const { return BitmapSizeOf(m_data->width, m_data->height); }

struct BitmapConverter::State {
    Conversion conversion;
};

BitmapConverter::BitmapConverter() : m_state(std::make_unique<State>()) {}
BitmapConverter::~BitmapConverter() = default;

bool BitmapConverter::Convert(const MediaPicture& picture, uint8_t* bitmap, size_t size) {
    const MediaPicture::Data& data = *picture.m_data;
    if (bitmap == nullptr || size < picture.BitmapSize()) {
        return false;
    }
    return ConvertFrame(m_state->conversion, *data.frame, data.width, data.height, bitmap);
}

}  // namespace tofra::media
