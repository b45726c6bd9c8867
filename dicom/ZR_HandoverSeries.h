#pragma once
// The files behind a hand-over record. The record names one file of the study; the study is
// every file in that file's folder with the same Series Instance UID. The sender describes the
// study it read that way, the viewer reads it again and checks it against the record.

#include <cstdint>
#include <string>
#include <vector>

class ZR_DicomVolume;

class ZR_HandoverSeries {
 public:
  // The files of `file`'s folder that belong to its series, in name order, `file` among them;
  // false (with the reason) when `file` is no readable image or the folder cannot be listed.
  static bool FilesOfSeries(const std::string& file, std::vector<std::string>& files, std::string& error);

  // Reads the study around `file` into `volume` (slices included) and names the study by its
  // absolute path: what the sender puts in the record, the whole slice range chosen.
  // VR_OK, VR_LD_INVALID_VOLUME or VR_NO_MEMORY (with the reason).
  [[nodiscard]] static int32_t Describe(const std::string& file, ZR_DicomVolume& volume, std::string& error);

  // Reads the study `described` (a decoded record) names into `volume` and checks that it is
  // the one described: the same matrix and slice count, else VR_LD_INVALID_VOLUME. The
  // record's slice range is kept. A name that is no absolute path is refused (4). `volume`
  // is cleared on every failure.
  [[nodiscard]] static int32_t Read(const ZR_DicomVolume& described, ZR_DicomVolume& volume, std::string& error);
};
