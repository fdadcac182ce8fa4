// SPDX-License-Identifier: GPL-3.0-or-later
// Writes grabbed pictures as JPEG frame files on worker threads, so that the
// decoder goes on with the next instant while a frame is converted and
// compressed. Each worker has one bitmap buffer, allocated when its first
// picture comes; at most a fixed number of pictures are held at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/failure_text.h"
#include "common/joinable_thread.h"
#include "platform/media/media_detector.h"

namespace tofra::sampling {

// Fed by one sampling thread, or by the segments of one video at once; the
// workers are its own.
class FrameWriterPool {
  public:
    // A video's decoders feed it in step: three workers keep up with one
    // decoder that keeps one frame in a dozen.
    static constexpr int WORKERS_PER_DECODER = 3;
    // Pictures whose bitmaps take `bitmapSize` bytes, `width` × `height`,
    // written by `workers` threads.
    FrameWriterPool(size_t bitmapSize, int width, int height, int workers = WORKERS_PER_DECODER);
    // Writes what was handed over, then stops the workers.
    ~FrameWriterPool();
    FrameWriterPool(const FrameWriterPool&) = delete;
    FrameWriterPool& operator=(const FrameWriterPool&) = delete;

    // Queues the picture to be written to `path` with quality 90; waits while
    // the workers are a few pictures behind, so few decoded frames are held.
    void Submit(std::unique_ptr<media::MediaPicture> picture, std::string path);
    // True once a write has failed, or when no worker could be started.
    bool Failed();
    // The frame file whose write failed first, and why (errno's words or
    // the stage that failed); both empty while none has. Taken out, not
    // copied: no memory is needed to hand it over.
    struct WriteFailure {
        std::string path;
        FailureText reason;
    };
    WriteFailure TakeFailure();
    // Frames written so far.
    int Written();
    // Waits until every submitted picture is written or has failed; returns the
    // number written.
    int Drain();

  private:
    struct Job {
        std::unique_ptr<media::MediaPicture> picture;
        std::string path;
    };
    void Work();

    const size_t m_bitmapSize;
    const int m_width;
    const int m_height;
    const size_t m_queued;  // pictures waiting at most
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    int m_busy = 0;
    int m_written = 0;
    bool m_failed = false;
    WriteFailure m_failure;
    bool m_stopping = false;
    // Declared last: joined first, while the state they use still exists.
    std::vector<std::unique_ptr<JoinableThread>> m_workers;
};

}  // namespace tofra::sampling
