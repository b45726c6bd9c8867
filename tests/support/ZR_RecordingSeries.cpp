/*
 * Logs series-writer calls and keeps the images added. WriteSeries writes nothing unless `failAt`
 * is set. Then it writes a small file per image, under the names ZR_WinSeries::FileName gives, up
 * to image `failAt`, and fails there with a disk-full message.
 */
#include "tests/support/ZR_RecordingSeries.h"

#include <fstream>

#include "core/ZR_Result.h"
#include "output/ZR_WinSeries.h"

bool ZR_RecordingSeries::WriteSeries(const std::string& baseName, int32_t mode, std::vector<std::string>* written,
                                     std::string* error) {
  calls.push_back("WriteSeries " + baseName + " " + std::to_string(mode) + " " + std::to_string(images.size()));
  // With failAt negative, no file is written and `written` is left unchanged, yet the call reports
  // success.
  if (failAt < 0) return true;
  const int32_t count = ImageCount();
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = ZR_WinSeries::FileName(baseName, mode, i, count);
    // With three images and failAt 2, files 0 and 1 are written and listed in `written`, and the
    // error names file 2. A failAt at or past the image count writes every file and succeeds.
    if (i == failAt) {
      if (error) *error = name + ": no space left on the device";
      return false;
    }
    std::ofstream(name, std::ios::binary) << "image " << i;
    if (written) written->push_back(name);
  }
  return true;
}

int32_t ZR_RecordingSeries::WriteImage(const std::string& fileName, int32_t mode, int32_t index) {
  calls.push_back("WriteImage " + fileName + " " + std::to_string(mode) + " " + std::to_string(index));
  return VR_OK;
}

void ZR_RecordingSeries::AddImage(const ZR_Image& image) {
  calls.emplace_back("AddImage");
  images.push_back(image);
}

void ZR_RecordingSeries::ClearImages() {
  calls.emplace_back("ClearImages");
  // `cleared` is replaced only when images were dropped, so clearing an empty list keeps the
  // previous batch there. The following clear makes `images` empty whatever the move left in it.
  if (!images.empty()) cleared = std::move(images);
  images.clear();
}

void ZR_RecordingSeries::SetSourceFile(const char* path) {
  calls.push_back(std::string("SetSourceFile ") + (path ? path : "(none)"));
}
