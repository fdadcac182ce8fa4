// The frame writer pool: a queue of filled buffers, a list of free ones.
#include "sampling/frame_writer_pool.h"

#include "common/jpeg_frame_writer.h"
#include "platform/media/media_detector.h"

namespace tofra::sampling {

namespace {

constexpr int JPEG_QUALITY = 90;
// Two compressors keep up with a decoder that drops most frames; more
// buffers than workers let the sampler grab while both compress.
constexpr int WORKERS = 2;
constexpr int BUFFERS = 4;

}  // namespace

FrameWriterPool::FrameWriterPool(size_t bitmapSize, int width, int height)
    : m_width(width), m_height(height), m_buffers(BUFFERS, std::vector<uint8_t>(bitmapSize)) {
  for (auto& buffer : m_buffers) {
    m_free.push_back(&buffer);
  }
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

std::vector<uint8_t>& FrameWriterPool::Acquire() {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return !m_free.empty(); });
  std::vector<uint8_t>* buffer = m_free.back();
  m_free.pop_back();
  return *buffer;
}

void FrameWriterPool::Submit(std::vector<uint8_t>& buffer, std::string path) {
  {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back({&buffer, std::move(path)});
  }
  m_changed.notify_all();
}

void FrameWriterPool::Release(std::vector<uint8_t>& buffer) {
  {
    std::lock_guard lock(m_mutex);
    m_free.push_back(&buffer);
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
  std::unique_lock lock(m_mutex);
  while (true) {
    m_changed.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
    if (m_jobs.empty()) {
      return;  // stopping, and nothing is left to write
    }
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    ++m_busy;
    lock.unlock();
    uint8_t* pixels = job.buffer->data() + media::BITMAP_HEADER_SIZE;
    const bool written = SwapRedBlue(pixels, m_width, m_height) == 1 &&
                         WriteJpegFrame(job.path, pixels, m_width, m_height, JPEG_QUALITY) == 1;
    lock.lock();
    --m_busy;
    if (written) {
      ++m_written;
    } else {
      m_failed = true;
    }
    m_free.push_back(job.buffer);
    m_changed.notify_all();
  }
}

}  // namespace tofra::sampling
