// The frame writer pool: a short queue of grabbed pictures and workers that
// convert, swap and compress them.
#include "sampling/frame_writer_pool.h"

#include <cstdint>

#include "common/jpeg_frame_writer.h"

namespace tofra::sampling {

namespace {

constexpr int JPEG_QUALITY = 90;
// Three workers keep up with a decoder that keeps one frame in a dozen; a
// short queue lets the decoder run ahead a little while both are busy.
constexpr int WORKERS = 3;
constexpr size_t QUEUED = 3;

}  // namespace

FrameWriterPool::FrameWriterPool(size_t bitmapSize, int width, int height)
    : m_bitmapSize(bitmapSize), m_width(width), m_height(height) {
    for (int i = 0; i < WORKERS; ++i) {
        m_workers.emplace_back([this] { Work(); });
    }
}

FrameWriterPool::~FrameWriterPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

void FrameWriterPool::Submit(std::unique_ptr<media::MediaPicture> picture, std::string path) {
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_jobs.size() < QUEUED; });
        m_jobs.push_back({std::move(picture), std::move(path)});
    }
    m_changed.notify_all();
}

bool FrameWriterPool::Failed() {
    std::lock_guard lock(m_mutex);
    return m_failed;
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
    std::vector<uint8_t> bitmap(m_bitmapSize);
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
        uint8_t* pixels = bitmap.data() + BITMAP_HEADER_SIZE;
        const bool written = converter.Convert(*job.picture, bitmap.data(), bitmap.size()) &&
                             SwapRedBlue(pixels, m_width, m_height) == 1 &&
                             WriteJpegFrame(job.path, pixels, m_width, m_height, JPEG_QUALITY) == 1;
        job.picture.reset();  // the decoded frame goes back before the lock is taken
        lock.lock();
        --m_busy;
        if (written) {
            ++m_written;
        } else {
            m_failed = true;
        }
        m_changed.notify_all();
    }
}

}  // namespace tofra::sampling
