// Writes grabbed frames as JPEG files on worker threads, so that decoding
// the next instant goes on while a frame is compressed. A fixed set of grab
// buffers, allocated once, travels between the sampler and the workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tofra::sampling {

// Used by one sampling thread; the workers are its own.
class FrameWriterPool {
 public:
  // Buffers of `bitmapSize` bytes (header and pixels of a grabbed bitmap of
  // width × height).
  FrameWriterPool(size_t bitmapSize, int width, int height);
  // Waits for the frames handed over and stops the workers.
  ~FrameWriterPool();
  FrameWriterPool(const FrameWriterPool&) = delete;
  FrameWriterPool& operator=(const FrameWriterPool&) = delete;

  // A free grab buffer; waits while all are in the workers' hands.
  std::vector<uint8_t>& Acquire();
  // Hands the buffer from Acquire back, filled, to be swapped to red-green-
  // blue and written to `path` with quality 90.
  void Submit(std::vector<uint8_t>& buffer, std::string path);
  // Gives back a buffer from Acquire unused.
  void Release(std::vector<uint8_t>& buffer);
  // True once a write has failed.
  bool Failed();
  // Frames written so far.
  int Written();
  // Waits until every submitted frame is written or has failed; returns the
  // number written.
  int Drain();

 private:
  struct Job {
    std::vector<uint8_t>* buffer;
    std::string path;
  };
  void Work();

  const int m_width;
  const int m_height;
  std::vector<std::vector<uint8_t>> m_buffers;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::vector<uint8_t>*> m_free;
  std::deque<Job> m_jobs;
  int m_busy = 0;
  int m_written = 0;
  bool m_failed = false;
  bool m_stopping = false;
  std::vector<std::thread> m_workers;
};

}  // namespace tofra::sampling
