/*
 * Plays the sound of a media file on a worker taken from a shared pool. The public functions post
 * commands to a queue; the worker takes them in order and, between them, decodes into a sound
 * stream that holds half a second. Results come back through the callback as events, so a true
 * answer to a start or seek means that the command was posted, not done. The session's mutex
 * guards the queue, the position's base and the stream handle, which the worker creates and
 * releases while other threads poll. A session is opened, prepared once, then started, paused,
 * stopped or sought, and closed at the end.
 */
#include "platform/MediaSession.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/SoundOutput.h"
#include "platform/linux/media/MediaInput.h"
#include "platform/linux/WorkerPool.h"

namespace platform {

namespace {

// The resampler's output rate, and so also the divisor that turns played frames into seconds.
constexpr int kRate = 44100;
// Half a second decoded ahead.
constexpr uint32_t kQueueFrames = kRate / 2;

// Travels with a number: the target second for Stop and Seek, and for Start a mark above zero when
// the post counted a reposition.
enum class Command { Start, Pause, Stop, Seek, Close };

}

struct MediaSessionRecord {
    AVFormatContext* format = nullptr;
    std::vector<MediaStreamType> streams;
    // Negative when the file has no sound; the session still opens, but its worker then reports
    // Ready with -1.
    int audioIndex = -1;
    WorkerPool::Task worker;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<Command, double>> commands;
    // Null until the worker has made it and again after Close; the position is then the base
    // alone.
    SoundStreamHandle stream = nullptr;
    MediaSessionCallback callback = nullptr;
    void* context = nullptr;
    double base = 0.0; // seconds at the last seek
    // Stops and seeks posted that the worker has not done yet: the position
    // is their target from the moment they are asked, not the old one.
    uint32_t repositions = 0;
    uint32_t channels = 0;
    float volumes[2] = {1.0f, 1.0f};
    // Set by the mixer when the last sample has been played; a start from
    // there begins again at the start.
    std::atomic<bool> ended{false};

    // Runs the callback on the calling thread: the worker, the one that signals the stream's end,
    // or the one that closes. No caller here holds the session's mutex, so a callback can post a
    // command without locking it twice.
    void report(MediaSessionEvent e, int32_t status = 0)
    {
        if (callback)
            callback(context, e, status);
    }
};

namespace {

// The flag is set before the event goes out, so a start posted from within the callback already
// counts as a replay.
void streamEnded(void* context)
{
    auto* s = static_cast<MediaSessionRecord*>(context);
    s->ended = true;
    s->report(MediaSessionEvent::Ended);
}

// Turns packets into interleaved 16-bit stereo at kRate. It lives on the worker's stack and is
// used by that thread alone, so it needs no lock.
struct Decoder {
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    std::vector<int16_t> pending; // converted frames not yet queued
    // The vector counts samples, two to a frame: with 2304 samples pending and this at 1000, 152
    // frames are left.
    size_t pendingAt = 0; // in frames
    bool eof = false;

    // The FFmpeg free functions accept null pointers, so a decoder whose open stopped halfway is
    // cleaned up here too.
    ~Decoder()
    {
        avcodec_free_context(&codec);
        swr_free(&resampler);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    bool open(AVStream* stream)
    {
        const AVCodec* c = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!c || !(codec = avcodec_alloc_context3(c)) || avcodec_parameters_to_context(codec, stream->codecpar) < 0
            || avcodec_open2(codec, c, nullptr) < 0)
            return false;
        // The resampler is set up from these values and can't work without channels or a rate.
        if (codec->ch_layout.nb_channels <= 0 || codec->sample_rate <= 0)
            return false;
        AVChannelLayout stereo;
        av_channel_layout_default(&stereo, 2);
        if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kRate, &codec->ch_layout, codec->sample_fmt,
                                codec->sample_rate, 0, nullptr) < 0
            || swr_init(resampler) < 0)
            return false;
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return packet && frame;
    }

    // Appends the frame's samples to pending; a null frame drains what the resampler has held
    // back.
    void convert(const AVFrame* f)
    {
        // An upper bound, not the exact count: 1024 frames at 48000 Hz become about 941 at 44100,
        // and the buffer is cut to the real number after the conversion.
        int room = swr_get_out_samples(resampler, f ? f->nb_samples : 0);
        if (room <= 0)
            return;
        size_t at = pending.size();
        pending.resize(at + static_cast<size_t>(room) * 2);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pending.data() + at)};
        int got = swr_convert(resampler, out, room, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                              f ? f->nb_samples : 0);
        // A failed conversion gives a negative count, and pending goes back to its size before the
        // call.
        pending.resize(at + static_cast<size_t>(got > 0 ? got : 0) * 2);
    }

    void receive()
    {
        // One packet may give no frame or several, so frames are taken until the decoder has none
        // ready.
        while (avcodec_receive_frame(codec, frame) == 0) {
            convert(frame);
            av_frame_unref(frame);
        }
    }

    // Decodes until some frames are pending or the file has ended.
    void decodeSome(AVFormatContext* format, int index)
    {
        while (pendingAt * 2 >= pending.size() && !eof) {
            // Reached when everything pending has been written, so no unheard sample is lost here.
            pending.clear();
            pendingAt = 0;
            int r = av_read_frame(format, packet);
            if (r < 0) {
                // A failed read of whatever kind is taken as the end. The null packet makes the
                // decoder hand out its delayed frames, and the resampler is drained after it; in
                // the other order those last frames would come too late.
                avcodec_send_packet(codec, nullptr);
                receive();
                convert(nullptr);
                eof = true;
                break;
            }
            // Packets of other streams count as well: the reading budget is about progress through
            // the file, not about sound.
            noteMediaPacket(format);
            if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0)
                receive();
            av_packet_unref(packet);
        }
    }

    // Timestamps count in the stream's time base from its own start: 2.5 seconds at 1/48000 is
    // 120000, plus start_time where the stream has one.
    void rewindTo(AVFormatContext* format, int index, double seconds)
    {
        AVStream* s = format->streams[index];
        int64_t ts = static_cast<int64_t>(seconds / av_q2d(s->time_base));
        if (s->start_time != AV_NOPTS_VALUE)
            ts += s->start_time;
        noteMediaPacket(format);
        av_seek_frame(format, index, ts, AVSEEK_FLAG_BACKWARD);
        // Besides dropping old data, this takes the decoder out of the draining that the end of
        // the file put it in; without it a replay would get no frames.
        avcodec_flush_buffers(codec);
        swr_convert(resampler, nullptr, 0, nullptr, 0);
        swr_drop_output(resampler, swr_get_out_samples(resampler, 0));
        pending.clear();
        pendingAt = 0;
        eof = false;
    }
};

// Drops what is queued and decodes on from the given second.
void rewind(MediaSessionRecord* s, Decoder& decoder, double seconds)
{
    flushSoundStream(s->stream);
    decoder.rewindTo(s->format, s->audioIndex, seconds);
    // The position is the base plus the frames played, so the count must start again with each new
    // base.
    resetSoundStreamFramesPlayed(s->stream);
    s->ended = false;
    std::lock_guard lock(s->mutex);
    s->base = seconds;
}

// The worker's whole life: it makes the stream, reports Ready, then loops until Close. A waiting
// command goes before decoding, one command a round.
void runSession(MediaSessionRecord* s)
{
    Decoder decoder;
    SoundStreamHandle stream = nullptr;
    if (s->audioIndex < 0 || !decoder.open(s->format->streams[s->audioIndex])
        || !(stream = createSoundStream(kQueueFrames))) {
        s->report(MediaSessionEvent::Ready, -1);
        // A session that can't play keeps its worker until Close. Other commands posted meanwhile
        // stay in the queue undone.
        std::unique_lock lock(s->mutex);
        s->wake.wait(lock, [&] {
            for (auto& c : s->commands)
                if (c.first == Command::Close)
                    return true;
            return false;
        });
        return;
    }
    {
        // The GUI thread reads both under the lock as it polls the position.
        std::lock_guard lock(s->mutex);
        s->stream = stream;
        s->channels = 2;
    }
    // Set before the first command is handled, so the stream can't start playing without its end
    // being heard of.
    setSoundStreamEndCallback(s->stream, streamEnded, s);
    s->report(MediaSessionEvent::Ready, 0);
    for (;;) {
        std::pair<Command, double> command;
        bool have = false;
        {
            std::unique_lock lock(s->mutex);
            // Sleep while there is nothing to decode and nothing to do.
            s->wake.wait(lock, [&] { return !s->commands.empty() || !decoder.eof || decoder.pendingAt * 2 < decoder.pending.size(); });
            if (!s->commands.empty()) {
                command = s->commands.front();
                s->commands.pop_front();
                have = true;
            }
        }
        if (have) {
            switch (command.first) {
            case Command::Start:
                // Nothing is left to play after the end: play it again.
                if (s->ended)
                    rewind(s, decoder, 0.0);
                // Takes back the reposition that the post counted for a replay. A plain start
                // carries zero and leaves the count to the seeks still waiting.
                if (command.second > 0.0) {
                    std::lock_guard lock(s->mutex);
                    if (s->repositions > 0)
                        --s->repositions;
                }
                setSoundStreamPlaying(s->stream, true);
                s->report(MediaSessionEvent::Started);
                break;
            case Command::Pause:
                setSoundStreamPlaying(s->stream, false);
                s->report(MediaSessionEvent::Paused);
                break;
            case Command::Stop:
            case Command::Seek:
                // A seek leaves the stream paused just as a stop does; playing on takes another
                // Start.
                setSoundStreamPlaying(s->stream, false);
                rewind(s, decoder, command.second);
                {
                    // Done after the rewind: until the count falls, pollers get the base alone and
                    // don't add the old place's played frames to it.
                    std::lock_guard lock(s->mutex);
                    if (s->repositions > 0)
                        --s->repositions;
                }
                if (command.first == Command::Stop)
                    s->report(MediaSessionEvent::Stopped);
                break;
            case Command::Close: {
                setSoundStreamPlaying(s->stream, false);
                // A poster may be waking the stream this very moment.
                std::lock_guard lock(s->mutex);
                releaseSoundStream(s->stream);
                // Cleared under the same lock as the release, so a poller finds either a live
                // stream or null.
                s->stream = nullptr;
                return;
            }
            }
            continue;
        }
        decoder.decodeSome(s->format, s->audioIndex);
        size_t left = decoder.pending.size() / 2 - decoder.pendingAt;
        if (left > 0) {
            // The stream may take fewer frames than offered. The rest stays pending for the next
            // round, which looks at the commands first.
            uint32_t n = writeSoundStream(s->stream, decoder.pending.data() + decoder.pendingAt * 2,
                                          static_cast<uint32_t>(left));
            decoder.pendingAt += n;
        }
        // Marked once the last frame is written; the wait above then sleeps until a command comes.
        if (decoder.eof && decoder.pendingAt * 2 >= decoder.pending.size())
            endSoundStream(s->stream);
    }
}

// Sessions come and go with every sound played: their workers are kept.
WorkerPool& sessionWorkers()
{
    static WorkerPool pool(4);
    return pool;
}

// Queues a command for the worker, which may not have made its stream yet; the command then waits
// until it has.
void post(MediaSessionRecord* s, Command c, double value = 0.0)
{
    std::lock_guard lock(s->mutex);
    // The base changes here, at the request, so a poll right after a seek to 30 seconds reads 30
    // although the worker hasn't moved.
    if (c == Command::Stop || c == Command::Seek) {
        s->base = value;
        ++s->repositions;
    } else if (c == Command::Start && s->ended) {
        // Played again from its end: it reads its start from now on, and
        // the worker, having rewound, marks the start as done.
        s->base = 0.0;
        ++s->repositions;
        value = 1.0;
    }
    s->commands.emplace_back(c, value);
    s->wake.notify_all();
    // Under the lock: once the worker has the command it may release the
    // stream, a Close at once.
    interruptSoundStream(s->stream);
}

}

// Returns null for a file that can't be read as media; otherwise the caller owns the session until
// closeMediaSession.
MediaSessionHandle openMediaSession(const std::string& path)
{
    // A file that is no media file is answered by null, not by console text.
    av_log_set_level(AV_LOG_FATAL);
    AVFormatContext* format = openMediaInput(path);
    if (!format)
        return nullptr;
    // No packet is noted during this probing, so the zeros it reads all count against one budget.
    if (avformat_find_stream_info(format, nullptr) < 0 || format->nb_streams == 0) {
        closeMediaInput(format);
        return nullptr;
    }
    auto* s = new MediaSessionRecord;
    s->format = format;
    // The types keep the file's order: entry i describes stream i.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVMediaType t = format->streams[i]->codecpar->codec_type;
        s->streams.push_back(t == AVMEDIA_TYPE_AUDIO ? MediaStreamType::Audio
                                 : t == AVMEDIA_TYPE_VIDEO ? MediaStreamType::Video
                                                           : MediaStreamType::Other);
    }
    s->audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    return s;
}

std::vector<MediaStreamType> getMediaSessionStreams(MediaSessionHandle session)
{
    return session ? session->streams : std::vector<MediaStreamType>{};
}

// The container counts in microseconds, so 90500000 gives 90.5 seconds; an unknown length gives 0.
double getMediaSessionDuration(MediaSessionHandle session)
{
    if (!session || session->format->duration == AV_NOPTS_VALUE || session->format->duration < 0)
        return 0.0;
    return static_cast<double>(session->format->duration) / AV_TIME_BASE;
}

bool prepareMediaSession(MediaSessionHandle session, MediaSessionCallback callback, void* context)
{
    // The output is opened last, so a refused second call doesn't open it again; the close gives
    // back just the one.
    if (!session || session->worker.joinable() || !openSoundOutput())
        return false;
    // Both are set before the worker starts, because it reads them without the lock.
    session->callback = callback;
    session->context = context;
    session->worker = sessionWorkers().run([session] { runSession(session); });
    return true;
}

bool startMediaSession(MediaSessionHandle session)
{
    if (!session || !session->worker.joinable())
        return false;
    post(session, Command::Start);
    return true;
}

bool pauseMediaSession(MediaSessionHandle session)
{
    if (!session || !session->worker.joinable())
        return false;
    post(session, Command::Pause);
    return true;
}

bool stopMediaSession(MediaSessionHandle session)
{
    if (!session || !session->worker.joinable())
        return false;
    post(session, Command::Stop, 0.0);
    return true;
}

bool seekMediaSession(MediaSessionHandle session, double seconds)
{
    if (!session || !session->worker.joinable() || seconds < 0)
        return false;
    post(session, Command::Seek, seconds);
    return true;
}

double getMediaSessionPosition(MediaSessionHandle session)
{
    if (!session)
        return 0.0;
    // Under the lock: the worker releases the stream under it at a close.
    std::lock_guard lock(session->mutex);
    if (session->repositions > 0 || !session->stream)
        return session->base;
    // With a base of 10 seconds and 66150 frames played since, the position is 11.5.
    return session->base + static_cast<double>(getSoundStreamFramesPlayed(session->stream)) / kRate;
}

// Zero until the worker has made the stream, then 2 however many channels the file has, as the
// sound is converted to stereo.
uint32_t getMediaSessionChannelCount(MediaSessionHandle session)
{
    if (!session)
        return 0;
    std::lock_guard lock(session->mutex);
    return session->channels;
}

bool setMediaSessionVolumes(MediaSessionHandle session, const float* volumes, uint32_t count)
{
    if (!session || !volumes || count == 0)
        return false;
    std::lock_guard lock(session->mutex);
    // Refused before the stream exists, and nothing is kept for later: the caller has to set the
    // volumes again after Ready.
    if (session->channels == 0 || !session->stream)
        return false;
    session->volumes[0] = volumes[0];
    // A single value goes to both sides.
    session->volumes[1] = count > 1 ? volumes[1] : volumes[0];
    setSoundStreamGains(session->stream, session->volumes[0], session->volumes[1]);
    return true;
}

// The worker is joined before the output and the file are closed, since it uses both until it
// returns. Closed is reported on the calling thread, before the session is deleted; a session that
// was never prepared reports nothing.
void closeMediaSession(MediaSessionHandle session)
{
    if (!session)
        return;
    if (session->worker.joinable()) {
        post(session, Command::Close);
        session->worker.join();
        closeSoundOutput();
        session->report(MediaSessionEvent::Closed);
    }
    closeMediaInput(session->format);
    delete session;
}

}
