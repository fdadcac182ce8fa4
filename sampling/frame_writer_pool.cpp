// SPDX-License-Identifier: GPL-3.0-or-later
// The frame writer pool: a short queue of grabbed pictures and workers that
// convert and compress them.
#include "sampling/frame_writer_pool.h"

#include <cerrno>
#include <cstdint>
#include <new>
#include <utility>

#include "common/jpeg_frame_writer.h"

namespace tofra::sampling {

namespace {

constexpr int JPEG_QUALITY = 90;

}  // namespace

FrameWriterPool::FrameWriterPool(size_t bitmapSize, int width, int height, int workers)
    // A short queue, one picture per worker, lets the decoders run ahead a
    // little while all are busy.
    : m_bitmapSize(bitmapSize),
      m_width(width),
      m_height(height),
      m_queued(static_cast<size_t>(workers > 1 ? workers : 1)) {
    // Fewer workers when the system has no more threads to give; none is a
    // failed write, and the video stops.
    m_workers.reserve(m_queued);
    for (size_t i = 0; i < m_queued; ++i) {
        std::unique_ptr<JoinableThread> worker = JoinableThread::Start([this] { Work(); });
        if (!worker) break;
        m_workers.push_back(std::move(worker));
    }
    std::lock_guard lock(m_mutex);
    m_failed = m_workers.empty();
    if (m_failed) m_failure.reason.Set("no thread could be started to write the frames");
}

FrameWriterPool::~FrameWriterPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_workers.clear();
}

void FrameWriterPool::Submit(std::unique_ptr<media::MediaPicture> picture, std::string path) {
    {
        std::unique_lock lock(m_mutex);
        if (m_workers.empty()) return;  // nobody would ever write it
        m_changed.wait(lock, [this] { return m_jobs.size() < m_queued; });
        m_jobs.push_back({std::move(picture), std::move(path)});
    }
    m_changed.notify_all();
}

bool FrameWriterPool::Failed() {
    std::lock_guard lock(m_mutex);
    return m_failed;
}

FrameWriterPool::WriteFailure FrameWriterPool::TakeFailure() {
    std::lock_guard lock(m_mutex);
    return std::move(m_failure);
}

int FrameWriterPool::Written() {
    std::lock_guard lock(m_mutex);
    return m_written;
}

int FrameWriterPool::Drain() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.empty() && m_busy == 0; });
    return m_written;
}

void FrameWriterPool::Work() {
    // Taken when the first picture comes, and kept for the next: a worker
    // that never gets one holds no frame's worth of memory. Without memory
    // for it the write fails like any other, and the video stops.
    std::unique_ptr<uint8_t[]> bitmap;
    media::BitmapConverter converter;
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty()) {
            return;  // stopping, and nothing is left to write
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        ++m_busy;
        m_changed.notify_all();  // room in the queue
        lock.unlock();
        if (!bitmap) bitmap.reset(new (std::nothrow) uint8_t[m_bitmapSize]);
        uint8_t* pixels = bitmap ? bitmap.get() + BITMAP_HEADER_SIZE : nullptr;
        const bool converted =
            bitmap && converter.Convert(*job.picture, bitmap.get(), m_bitmapSize);
        job.picture.reset();  // the decoder may reuse it while the frame is compressed
        const bool written = converted && WriteJpegFrame(job.path, pixels, m_width, m_height,
                                                         JPEG_QUALITY, PixelOrder::BGR) == 1;
        const int reason = errno;
        lock.lock();
        --m_busy;
        if (written) {
            ++m_written;
        } else if (!m_failed) {
            m_failed = true;
            m_failure.path = std::move(job.path);
            if (!bitmap) {
                m_failure.reason.SetSystemError(ENOMEM);
            } else if (!converted) {
                m_failure.reason.Set("the picture cannot be converted");
            } else if (reason != 0) {
                m_failure.reason.SetSystemError(reason);
            } else {
                m_failure.reason.Set("the JPEG library failed");
            }
        }
        m_changed.notify_all();
    }
}

}  // namespace tofra::sampling
