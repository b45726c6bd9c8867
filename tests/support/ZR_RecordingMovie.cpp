/*
 * Logs each movie-writer call and keeps the size and options last given. On the test's request it
 * fails Open, Close or one AddFrame with the test's `error` text.
 */
#include "tests/support/ZR_RecordingMovie.h"

bool ZR_RecordingMovie::Open(const std::string& fileName, int32_t w, int32_t h, int32_t bitsPerPixel) {
  calls.push_back("Open " + fileName + " " + std::to_string(w) + "x" + std::to_string(h) + " " +
                  std::to_string(bitsPerPixel));
  width = w;
  height = h;
  // Open clears the earlier error and takes the test's `warning` afresh, so LastError and Warning
  // describe only the movie just opened.
  m_sLastError.clear();
  m_sWarning = warning;
  if (failOpen) m_sLastError = error;
  return !failOpen;
}

bool ZR_RecordingMovie::AddFrame(const uint8_t* pixels, int32_t frame) {
  calls.push_back("AddFrame " + std::to_string(frame));
  // The failing frame is neither counted in `frames` nor passed to onFrame.
  if (frame == failAt) return false;
  // Copies width*height*3 bytes of frame 0, so a 4x2 movie keeps 24 bytes. It depends on Open
  // having set the size first.
  if (frame == 0 && pixels) firstFrame.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
  ++frames;
  if (onFrame) onFrame(frame);
  return true;
}

bool ZR_RecordingMovie::Close() {
  calls.emplace_back("Close");
  if (failClose) m_sLastError = error;
  return !failClose;
}

void ZR_RecordingMovie::Abandon() { calls.emplace_back("Abandon"); }

void ZR_RecordingMovie::SetOptions(uint32_t c, int32_t q, int32_t rate) {
  calls.push_back("SetOptions " + std::to_string(c) + " " + std::to_string(q) + " " + std::to_string(rate));
  compressor = c;
  quality = q;
  frameRate = rate;
}
