/*
 * Plays a movie's pictures and sound from one file. A worker reads packets, scales the decoded
 * pictures to the movie's size and queues a few of them, and sends the sound to a stream. The
 * caller polls for the picture that is due by a clock, which follows the sound played or, without
 * sound, the steady clock. A seek clears the queue and raises a generation number; the worker
 * compares it with its own and starts over. The mutex covers the queue and the seek state, but the
 * clock and the current picture are used without it, so the public calls belong to one thread at a
 * time.
 */
#include "platform/MovieStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/SoundOutput.h"
#include "platform/linux/media/MediaHost.h"
#include "platform/linux/media/MediaInput.h"
#include "platform/linux/WorkerPool.h"

namespace platform {

namespace {

constexpr int kRate = 44100;
// Bounds the memory: a 1920 by 1080 picture takes about 8 MB, so a full queue holds about 50 MB.
constexpr size_t kFramesAhead = 6;
// In frames: 11025, a quarter of a second.
constexpr uint32_t kSoundAhead = kRate / 4;
using Steady = std::chrono::steady_clock;

// The pixels are rows of the movie's width with no padding, four bytes each.
struct Picture {
    double seconds = 0.0;
    std::vector<uint32_t> pixels;
};

}

struct MovieStreamRecord {
    AVFormatContext* format = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    double frameRate = 25.0;
    SoundStreamHandle sound = nullptr;
    // Kept apart from the stream: the output may have been opened while making the resampler or
    // the stream failed, and it must still be closed.
    bool soundHeld = false;

    WorkerPool::Task worker;
    std::mutex mutex;
    std::condition_variable changed;
    // In the order the decoder gives them; the worker adds at the back and the caller takes from
    // the front.
    std::deque<Picture> pictures;
    bool eof = false;
    bool quit = false;
    uint64_t seekGeneration = 0; // bumped for each seek; the worker restarts
    double seekTo = 0.0;
    double lastPicture = -1.0; // worker only: the time of the last picture decoded

    // The clock.
    bool running = false;
    double base = 0.0; // seconds at the last run, seek or stop
    Steady::time_point ranAt;

    MediaFrame current;
    double currentSeconds = -1.0;
    bool frameTaken = false; // a picture was taken since the last restart

    // With sound, the pictures follow what has really been played, so they wait when the sound
    // does. A base of 12 seconds and 22050 frames played give 12.5.
    double clockSeconds() const
    {
        if (!running)
            return base;
        if (sound)
            return base + static_cast<double>(getSoundStreamFramesPlayed(sound)) / kRate;
        return base + std::chrono::duration<double>(Steady::now() - ranAt).count();
    }
};

namespace {

// Returns null on a failure, with the half-made context freed; otherwise the context belongs to
// the caller.
AVCodecContext* openDecoder(AVStream* stream)
{
    const AVCodec* c = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!c)
        return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(c);
    if (!ctx || avcodec_parameters_to_context(ctx, stream->codecpar) < 0 || avcodec_open2(ctx, c, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

// Counts from the stream's own start: at a time base of 1/90000 and a start of 9000, a timestamp
// of 99000 is 1.0 second.
double secondsOf(const MovieStreamRecord& m, int index, int64_t pts)
{
    AVStream* s = m.format->streams[index];
    if (pts == AV_NOPTS_VALUE)
        return 0.0;
    int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    return static_cast<double>(pts - start) * av_q2d(s->time_base);
}

// Scales a decoded picture and queues it, waiting while the queue is full. That wait is what keeps
// the worker from decoding far ahead.
void pushPicture(MovieStreamRecord& m, const AVFrame* f, uint64_t generation, double from)
{
    Picture p;
    // Some containers stamp only the first picture after a seek: the others
    // follow it by the frame period.
    if (f->best_effort_timestamp != AV_NOPTS_VALUE)
        p.seconds = secondsOf(m, m.videoIndex, f->best_effort_timestamp);
    else
        p.seconds = m.lastPicture >= 0 ? m.lastPicture + 1.0 / m.frameRate : from;
    // Noted for pictures that are dropped below as well, so that unstamped ones after them go on
    // from the right time.
    m.lastPicture = p.seconds;
    // A seek lands at or before its target, and the pictures between are decoded but not shown. At
    // 25 a second the margin is 0.02: for a target of 10.0 a picture at 9.97 is dropped and one at
    // 9.99 kept.
    if (p.seconds + 0.5 / m.frameRate < from)
        return; // before the seek target
    // A stream may change its pictures' size or format midway: each is
    // scaled to the movie's size, never read past its own end.
    if (f->width <= 0 || f->height <= 0 || f->format < 0)
        return;
    // Gives back the same scaler while size and format stay the same, else frees it and makes
    // another, so the old pointer must be replaced by the result.
    m.scaler = sws_getCachedContext(m.scaler, f->width, f->height, AVPixelFormat(f->format), m.width,
                                    m.height, AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
    if (!m.scaler)
        return;
    p.pixels.resize(static_cast<size_t>(m.width) * m.height);
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(p.pixels.data())};
    int strides[1] = {m.width * 4};
    sws_scale(m.scaler, f->data, f->linesize, 0, f->height, planes, strides);
    std::unique_lock lock(m.mutex);
    m.changed.wait(lock, [&] { return m.quit || m.seekGeneration != generation || m.pictures.size() < kFramesAhead; });
    // A seek has cleared the queue during the wait or the scaling; a picture from the old place
    // must not enter it.
    if (m.quit || m.seekGeneration != generation)
        return;
    m.pictures.push_back(std::move(p));
    m.changed.notify_all();
}

// Drops sound from before the seek target, frame by frame with 0.05 seconds of margin: for a
// target of 10.0 a frame at 9.94 is dropped and one at 9.96 is played whole.
void pushSound(MovieStreamRecord& m, const AVFrame* f, double from)
{
    if (!m.sound || secondsOf(m, m.audioIndex, f->best_effort_timestamp) + 0.05 < from)
        return;
    int room = swr_get_out_samples(m.resampler, f->nb_samples);
    if (room <= 0)
        return;
    std::vector<int16_t> out(static_cast<size_t>(room) * 2);
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
    int got = swr_convert(m.resampler, planes, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    if (got > 0)
        writeSoundStream(m.sound, out.data(), static_cast<uint32_t>(got));
}

// Decodes until told to quit. Packets are read without the lock, so the caller can poll meanwhile.
void runWorker(MovieStreamRecord* m)
{
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Differs from the 1 that the open sets, so the first round takes the seek branch and begins
    // at second 0.
    uint64_t generation = ~0ull;
    double from = 0.0;
    for (;;) {
        {
            std::unique_lock lock(m->mutex);
            // At the file's end the worker sleeps here until a seek or the close.
            m->changed.wait(lock, [&] { return m->quit || m->seekGeneration != generation || !m->eof; });
            if (m->quit)
                break;
            if (m->seekGeneration != generation) {
                generation = m->seekGeneration;
                from = m->seekTo;
                m->eof = false;
                // The target is already copied, and the seek may read from the file: the caller
                // shouldn't wait for that.
                lock.unlock();
                AVStream* s = m->format->streams[m->videoIndex];
                int64_t ts = static_cast<int64_t>(from / av_q2d(s->time_base))
                    + (s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time);
                noteMediaPacket(m->format);
                av_seek_frame(m->format, m->videoIndex, ts, AVSEEK_FLAG_BACKWARD);
                m->lastPicture = -1.0;
                // Both decoders still hold data from the old place, and the video one may have
                // been drained at the end of the file.
                avcodec_flush_buffers(m->video);
                if (m->audio)
                    avcodec_flush_buffers(m->audio);
                // Back to the check, as another seek may have come in the meantime.
                continue;
            }
        }
        int r = av_read_frame(m->format, packet);
        if (r < 0) {
            // The decoder keeps some pictures back to put them in order; the null packet brings
            // the last ones out.
            avcodec_send_packet(m->video, nullptr);
            while (avcodec_receive_frame(m->video, frame) == 0) {
                pushPicture(*m, frame, generation, from);
                av_frame_unref(frame);
            }
            avcodec_flush_buffers(m->video);
            if (m->sound)
                endSoundStream(m->sound);
            std::lock_guard lock(m->mutex);
            // A seek made while the last pictures were being queued has cleared the flag for the
            // new place. Setting it then would report an end that belongs to the old one.
            if (m->seekGeneration == generation)
                m->eof = true;
            // A caller may be waiting for a still that this end says won't come.
            m->changed.notify_all();
            continue;
        }
        noteMediaPacket(m->format);
        if (packet->stream_index == m->videoIndex && avcodec_send_packet(m->video, packet) >= 0) {
            while (avcodec_receive_frame(m->video, frame) == 0) {
                pushPicture(*m, frame, generation, from);
                av_frame_unref(frame);
            }
        } else if (packet->stream_index == m->audioIndex && m->audio && avcodec_send_packet(m->audio, packet) >= 0) {
            while (avcodec_receive_frame(m->audio, frame) == 0) {
                pushSound(*m, frame, from);
                av_frame_unref(frame);
            }
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
}

// Movies come and go with the story's pages: their workers are kept.
WorkerPool& movieWorkers()
{
    static WorkerPool pool(4);
    return pool;
}

// Drops what was decoded ahead and starts the worker over at the time.
void restartAt(MovieStreamRecord& m, double seconds)
{
    {
        // The queue is emptied and the generation raised under one lock, so the worker can't add
        // an old picture between the two.
        std::lock_guard lock(m.mutex);
        m.pictures.clear();
        m.seekGeneration++;
        m.seekTo = seconds;
        m.eof = false;
        m.base = seconds;
        m.frameTaken = false;
    }
    // The clock adds the played frames to the base, so the old sound has to go and its count
    // return to zero along with the new base.
    if (m.sound) {
        interruptSoundStream(m.sound);
        flushSoundStream(m.sound);
        resetSoundStreamFramesPlayed(m.sound);
    }
    m.changed.notify_all();
}

// Copies the picture into the frame that is drawn. It runs without the mutex, on the caller's
// thread, which alone uses that frame.
void showPicture(MovieStreamRecord& m, Picture& p)
{
    if (!m.current.make(m.width, m.height))
        return;
    std::memcpy(m.current.bits(), p.pixels.data(), p.pixels.size() * 4);
    m.currentSeconds = p.seconds;
}

}

MovieStreamHandle openMovieStream(const std::string& path)
{
    av_log_set_level(AV_LOG_FATAL);
    AVFormatContext* format = openMediaInput(path);
    if (!format)
        return nullptr;
    auto m = std::make_unique<MovieStreamRecord>();
    m->format = format;
    // Each test relies on the ones before it: the stream must be found before its decoder is
    // opened, and the decoder before its size is read.
    if (avformat_find_stream_info(format, nullptr) < 0
        || (m->videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)) < 0
        || !(m->video = openDecoder(format->streams[m->videoIndex])) || m->video->width <= 0
        || m->video->height <= 0 || m->video->width > 8192 || m->video->height > 8192
        // No picture was decoded while the streams were read.
        || m->video->pix_fmt == AV_PIX_FMT_NONE || !sws_isSupportedInput(m->video->pix_fmt)) {
        avcodec_free_context(&m->video);
        closeMediaInput(m->format);
        return nullptr;
    }
    m->width = m->video->width;
    m->height = m->video->height;
    AVRational rate = format->streams[m->videoIndex]->avg_frame_rate;
    // A rate of 30000/1001 gives about 29.97; an unknown one leaves the default of 25, which
    // spaces unstamped pictures.
    if (rate.num > 0 && rate.den > 0)
        m->frameRate = av_q2d(rate);
    // Tried here so that a movie whose pictures can't be converted is refused at the open.
    m->scaler = sws_getContext(m->width, m->height, m->video->pix_fmt, m->width, m->height, AV_PIX_FMT_BGR0,
                               SWS_POINT, nullptr, nullptr, nullptr);
    if (!m->scaler) {
        avcodec_free_context(&m->video);
        closeMediaInput(m->format);
        return nullptr;
    }
    // Prefers the sound that belongs with the chosen video. A movie without usable sound still
    // opens and runs by the steady clock.
    m->audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, m->videoIndex, nullptr, 0);
    if (m->audioIndex >= 0 && (m->audio = openDecoder(format->streams[m->audioIndex]))
        && m->audio->ch_layout.nb_channels > 0 && m->audio->sample_rate > 0 && openSoundOutput()) {
        m->soundHeld = true;
        AVChannelLayout stereo;
        av_channel_layout_default(&stereo, 2);
        if (swr_alloc_set_opts2(&m->resampler, &stereo, AV_SAMPLE_FMT_S16, kRate, &m->audio->ch_layout,
                                m->audio->sample_fmt, m->audio->sample_rate, 0, nullptr)
                >= 0
            && swr_init(m->resampler) >= 0)
            m->sound = createSoundStream(kSoundAhead);
    }
    // From here the record is shared with the worker, and closeMovieStream deletes it after the
    // join.
    MovieStreamRecord* raw = m.release();
    raw->seekGeneration = 1;
    raw->worker = movieWorkers().run([raw] { runWorker(raw); });
    return raw;
}

// The worker may be waiting for room, for a seek or on the sound stream. It is told to quit and
// woken from these, and what it uses is freed after it has been joined.
void closeMovieStream(MovieStreamHandle m)
{
    if (!m)
        return;
    {
        std::lock_guard lock(m->mutex);
        m->quit = true;
    }
    m->changed.notify_all();
    interruptSoundStream(m->sound);
    m->worker.join();
    releaseSoundStream(m->sound);
    if (m->soundHeld)
        closeSoundOutput();
    m->current.reset();
    sws_freeContext(m->scaler);
    swr_free(&m->resampler);
    avcodec_free_context(&m->video);
    avcodec_free_context(&m->audio);
    closeMediaInput(m->format);
    delete m;
}

int32_t getMovieStreamWidth(MovieStreamHandle m)
{
    return m ? m->width : 0;
}

int32_t getMovieStreamHeight(MovieStreamHandle m)
{
    return m ? m->height : 0;
}

double getMovieStreamFrameRate(MovieStreamHandle m)
{
    return m ? m->frameRate : 0.0;
}

double getMovieStreamDuration(MovieStreamHandle m)
{
    if (!m || m->format->duration == AV_NOPTS_VALUE || m->format->duration < 0)
        return 0.0;
    return static_cast<double>(m->format->duration) / AV_TIME_BASE;
}

bool runMovieStream(MovieStreamHandle m)
{
    if (!m)
        return false;
    if (!m->running) {
        // The time before this run is already in the base, so both clocks, steady and sound, start
        // from zero.
        m->ranAt = Steady::now();
        if (m->sound)
            resetSoundStreamFramesPlayed(m->sound);
        m->running = true;
        setSoundStreamPlaying(m->sound, true);
    }
    return true;
}

bool stopMovieStream(MovieStreamHandle m)
{
    if (!m)
        return false;
    if (m->running) {
        setSoundStreamPlaying(m->sound, false);
        // Taken while running is still true, since a stopped clock gives just the old base: a base
        // of 10 and 88200 frames played become 12.
        m->base = m->clockSeconds();
        m->running = false;
    }
    return true;
}

bool isMovieStreamRunning(MovieStreamHandle m)
{
    return m && m->running;
}

// Takes the time in units of 100 ns, so 25000000 is 2.5 seconds. A running movie runs on from
// there, a stopped one stays stopped.
bool seekMovieStream(MovieStreamHandle m, int64_t time)
{
    if (!m || time < 0)
        return false;
    bool wasRunning = m->running;
    stopMovieStream(m);
    // Stopped where nothing has been taken since: what is decoded ahead is
    // still right.
    const double seconds = static_cast<double>(time) / 1e7;
    // A seek to 0 right after the open changes nothing, for example, and the pictures already
    // queued are kept.
    if (wasRunning || m->frameTaken || seconds != m->base)
        restartAt(*m, seconds);
    if (wasRunning)
        runMovieStream(m);
    return true;
}

int64_t getMovieStreamTime(MovieStreamHandle m)
{
    return m ? static_cast<int64_t>(std::llround(m->clockSeconds() * 1e7)) : 0;
}

// Gives the newest picture whose time has come. Ended is answered when the queue is empty and the
// worker has reached the end, so the last pictures are still shown.
MovieFrameResult takeDueMovieFrame(MovieStreamHandle m)
{
    if (!m || !m->running)
        return MovieFrameResult::NotDue;
    const double now = m->clockSeconds();
    std::unique_lock lock(m->mutex);
    if (m->pictures.empty())
        return m->eof ? MovieFrameResult::Ended : MovieFrameResult::NotDue;
    if (m->pictures.front().seconds > now)
        return MovieFrameResult::NotDue;
    // The last frame due; earlier ones are late and skipped.
    while (m->pictures.size() > 1 && m->pictures[1].seconds <= now)
        m->pictures.pop_front();
    // At 1.00 with pictures at 0.92, 0.96, 1.00 and 1.04, two have been skipped; the one at 1.00
    // is taken and the last stays queued.
    Picture p = std::move(m->pictures.front());
    m->pictures.pop_front();
    m->frameTaken = true;
    // The worker may be waiting for room in the queue.
    m->changed.notify_all();
    // The copy needs no lock, and the worker can queue its next picture meanwhile.
    lock.unlock();
    showPicture(*m, p);
    return MovieFrameResult::Frame;
}

// Stops the movie and waits for the first picture at the time. False means that the file ended
// without one, or that the arguments were refused.
bool decodeMovieStill(MovieStreamHandle m, int64_t time)
{
    if (!m || time < 0)
        return false;
    stopMovieStream(m);
    restartAt(*m, static_cast<double>(time) / 1e7);
    std::unique_lock lock(m->mutex);
    m->changed.wait(lock, [&] { return !m->pictures.empty() || m->eof; });
    if (m->pictures.empty())
        return false;
    // As nothing counts as taken, a later seek to this same time keeps the queue.
    Picture p = m->pictures.front(); // stays queued: the next frame shown when it runs
    lock.unlock();
    showPicture(*m, p);
    return true;
}

// A stop or a seek doesn't clear the picture, so the last one shown can still be drawn.
bool hasMovieFrame(MovieStreamHandle m)
{
    return m && static_cast<bool>(m->current);
}

bool drawMovieFrame(MovieStreamHandle m, DeviceContext& target, int32_t x, int32_t y, int32_t width, int32_t height)
{
    return m && m->current.draw(target, x, y, width, height);
}

bool setMovieStreamVolume(MovieStreamHandle m, int32_t hundredthsDb)
{
    if (!m || hundredthsDb < -10000 || hundredthsDb > 0)
        return false;
    // Decibels to a factor: 0 gives 1.0, -600 (6 dB down) about 0.5, and the lowest, -10000, gives
    // 0.00001.
    float g = static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
    setSoundStreamGains(m->sound, g, g);
    return true;
}

}
