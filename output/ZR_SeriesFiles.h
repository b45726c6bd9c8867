#pragma once
// A numbered series on disk (base name + number + the mode's extension): which files under a
// name an earlier series of this program left, the only files a new series of that name may
// replace, and the write that puts a whole new series in their place or changes nothing.
//
// A DICOM file is ours when it is a secondary capture that the image writer stamped (its
// manufacturer, a series number above an acquisition's). A JPEG or BMP picture carries no such
// mark: a set of them is taken for ours only when its names are exactly the ones the writer
// gives a series (0 .. n-1, padded to the digits of n) and every one is a picture of that kind,
// never a DICOM file. Files of the study being viewed are never taken, whatever they hold.

#include <cstdint>
#include <string>
#include <vector>

class ZR_Series;

class ZR_SeriesFiles {
 public:
  // The files of earlier series of ours under `baseName` in `mode`, in numbering order;
  // `study` lists files that are never taken (the loaded study's).
  static std::vector<std::string> Earlier(const std::string& baseName, int32_t mode,
                                          const std::vector<std::string>& study);
  // The question put before `earlier` is replaced by a series named `baseName`.
  static std::string Question(const std::vector<std::string>& earlier, const std::string& baseName);
  // The base name a typed file name stands for: the writer numbers the files, so "cut.dcm"
  // names the series cut0.dcm, cut1.dcm, ...
  static std::string BaseName(const std::string& typed, int32_t mode);

  // Writes the writer's images as the series `baseName` in `mode` in place of the files of
  // `earlier`: under temporary names first, put in place only when every file was written,
  // then the earlier files the new series did not replace are removed. A name of the new
  // series taken by any other file refuses the write before anything is written. On failure
  // (false, `error` says why) what was written is removed and the earlier series stays whole.
  // `written` receives the new series' file names.
  static bool Replace(ZR_Series& writer, const std::string& baseName, int32_t mode,
                      const std::vector<std::string>& earlier, std::vector<std::string>* written,
                      std::string* error);
};
