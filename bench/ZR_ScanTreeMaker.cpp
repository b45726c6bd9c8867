// Makes the folder tree the scan benchmark reads: `--files` CT images of 256 x 256 from the
// slices of ct-head-108, in `--series` series of equal size (positions continuing past the
// 108 source slices, so that no series splits), two series per study and two studies per
// patient, laid out as a CD would be (PATIENT/STUDY/SERIES/IMAGE, 8-character names without
// extension, so that a DICOMDIR can be written over it). Written by the component's own
// writer; an existing tree of the same shape is kept.
//
// usage: bench_scan_tree --out FOLDER [--files N] [--series S] [--data DATA_FOLDER]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ZR_Result.h"
#include "dicom/ZR_DcmImage.h"
#include "dicom/ZR_DcmUid.h"
#include "dicom/ZR_DicomReader.h"

namespace fs = std::filesystem;

namespace {
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> files;
  if (fs::is_directory(dir))
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}
}  // namespace

int main(int argc, char** argv) {
  fs::path out, data;
  int files = 5000, seriesCount = 20;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--out") out = argv[i + 1];
    if (key == "--data") data = argv[i + 1];
    if (key == "--files") files = std::atoi(argv[i + 1]);
    if (key == "--series") seriesCount = std::atoi(argv[i + 1]);
  }
  if (out.empty() || files < 1 || seriesCount < 1 || seriesCount > files) {
    std::fprintf(stderr, "usage: bench_scan_tree --out FOLDER [--files N] [--series S] [--data DATA_FOLDER]\n");
    return 2;
  }
  if (data.empty()) {
    const char* env = std::getenv("LMX_TEST_DATA");
    data = env && *env ? fs::path(env) : fs::path(LMX_SOURCE_DIR) / ".." / "shared" / "data";
  }
  // The shape is remembered beside the tree (not in it: both scanners would read it), so
  // that the same shape is not written again.
  const std::string shape = std::to_string(files) + " files, " + std::to_string(seriesCount) + " series\n";
  const fs::path stamp = out.string() + ".shape";
  {
    std::ifstream in(stamp);
    std::string line;
    if (std::getline(in, line) && line + "\n" == shape) {
      std::printf("%s: %s", out.c_str(), shape.c_str());
      return 0;
    }
  }
  fs::remove(stamp);
  fs::remove_all(out);

  const fs::path source = data / "series" / "ct-head-108";
  ZR_DicomReader reader;
  ZR_DicomVolume head;
  if (reader.ReadSeries(FilesIn(source), head) != VR_OK) {
    std::fprintf(stderr, "cannot read %s: %s\n", source.c_str(), reader.LastError().c_str());
    return 1;
  }
  const int w = head.m_nWidth, h = head.m_nHeight, d = head.m_nSliceCount;
  std::printf("making %d images of %d x %d in %d series into %s ...\n", files, w, h, seriesCount, out.c_str());
  std::vector<uint16_t> pixels(size_t(w) * h);
  std::string patientId, studyUid;
  for (int s = 0; s < seriesCount; ++s) {
    const int study = s / 2, patient = study / 2;
    if (s % 4 == 0) patientId = "BENCH" + std::to_string(patient + 1);
    if (s % 2 == 0) studyUid = ZR_DcmUid::Generate();
    const std::string seriesUid = ZR_DcmUid::Generate();
    char folder[64];
    std::snprintf(folder, sizeof folder, "P%04d/ST%02d/SE%04d", patient + 1, study % 2 + 1, s + 1);
    fs::create_directories(out / folder);
    const int first = files * s / seriesCount, count = files * (s + 1) / seriesCount - first;
    for (int n = 0; n < count; ++n) {
      const uint16_t* slice = head.Slice(n % d);
      for (size_t v = 0; v < pixels.size(); ++v) pixels[v] = static_cast<uint16_t>(slice[v] + head.m_nSmallest);
      ZR_DcmImage image;
      image.SetSOPClass("1.2.840.10008.5.1.4.1.1.2");
      image.SetInstanceUID(ZR_DcmUid::Generate());
      image.SetStudyUID(studyUid);
      image.SetSeriesUID(seriesUid);
      image.SetName("Benchmark^Patient" + std::to_string(patient + 1));
      image.SetPatientID(patientId);
      image.SetStudyDescription("Head " + std::to_string(study % 2 + 1));
      ZR_DcmElements a = image.Attributes();
      a.Add(0x0008, 0x0020, "20260101");
      a.Add(0x0008, 0x0030, "120000");
      a.Add(0x0008, 0x0060, "CT");
      a.Add(0x0008, 0x103E, "Axial " + std::to_string(s + 1));
      a.Add(0x0020, 0x0010, std::to_string(study + 1));
      a.Add(0x0020, 0x0011, s + 1);
      a.Add(0x0020, 0x0013, n + 1);
      a.Add(0x0018, 0x0050, double(head.m_fSliceDistance));
      a.Add(0x0028, 0x0002, 1);
      a.Add(0x0028, 0x0004, "MONOCHROME2");
      a.Add(0x0028, 0x0010, h);
      a.Add(0x0028, 0x0011, w);
      a.Add(0x0028, 0x0100, 16);
      a.Add(0x0028, 0x0101, 12);
      a.Add(0x0028, 0x0102, 11);
      a.Add(0x0028, 0x0103, 0);
      a.Add(0x0028, 0x1052, head.m_nRescaleIntercept);
      a.Add(0x0028, 0x1053, 1);
      a.Add(0x0028, 0x0030, std::vector<double>{head.m_fPixelSpacingX, head.m_fPixelSpacingY});
      a.Add(0x0020, 0x0037, std::vector<double>{1, 0, 0, 0, 1, 0});
      a.Add(0x0020, 0x0032, std::vector<double>{head.m_afOrigin[0], head.m_afOrigin[1],
                                                head.m_afOrigin[2] + n * head.m_fSliceDistance});
      image.AllocatePixelSpace(pixels.size() * 2);
      image.CopyPixelBuffer(pixels.data(), 1, 2, w * 2);
      char name[16];
      std::snprintf(name, sizeof name, "IM%05d", n + 1);
      image.WriteFile((out / folder / name).string());
    }
  }
  std::ofstream(stamp) << shape;
  std::printf("%s: %s", out.c_str(), shape.c_str());
  return 0;
}
