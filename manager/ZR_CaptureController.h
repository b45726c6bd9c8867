#pragma once
// Where captured pictures go and how they are numbered: the gallery, or with "save to folder"
// numbered files of the capture folder ("lmx<N>.dcm", series and movie names); a movie's frame
// size; the series the single captures of a study form.

#include <cstdint>
#include <string>

class ZR_DicomVolume;
class ZR_EngineHost;
class ZR_Image;

class ZR_CaptureController {
 public:
  // Where a capture goes: the gallery (or, saving to the folder, a file), a movie frame, the
  // series writer.
  static constexpr int32_t kToSnapshot = 0;
  static constexpr int32_t kToMovie = 1;
  static constexpr int32_t kToSeries = 2;
  // Single captures are one series per study, numbered below the series writer's.
  static constexpr int32_t kCaptureSeriesNumber = 999;

  explicit ZR_CaptureController(ZR_EngineHost& host) : m_rHost(host) {}
  ZR_CaptureController(const ZR_CaptureController&) = delete;
  ZR_CaptureController& operator=(const ZR_CaptureController&) = delete;

  const std::string& Dir() const { return m_sDir; }
  void SetDir(const std::string& dir) { m_sDir = dir; }
  // Snapshots, movies and series go to numbered files in the capture folder without asking
  // for names.
  bool SaveToFolder() const { return m_bSaveToFolder; }
  void SetSaveToFolder(bool on) { m_bSaveToFolder = on; }

  // A picture to its destination (`frame`: a movie's frame number); a result code.
  // VR_WRITE_FAILED when it was not kept (a write or a full gallery is also shown to the user).
  int32_t Deliver(const ZR_Image& image, int32_t destination, int32_t frame);
  // To `file` in a write mode, as the study's capture series.
  int32_t Write(const ZR_Image& image, const std::string& file, int32_t mode);
  // To the next free "lmx<N>.dcm" of the capture folder; the numbering goes on after it.
  int32_t WriteNext(const ZR_Image& image, int32_t mode);
  // The next file name a capture to the folder takes.
  std::string NextName() const;
  // A new capture series for a loaded study; the gallery and the series writer copy its file.
  void StartSeries(const ZR_DicomVolume& volume);

  // The automatic names of the series and movie loops, and the counter a claimed series name
  // moves on.
  std::string SeriesName() const;
  int32_t* SeriesCounter() { return &m_nSeriesCount; }
  std::string NextMovieName();
  // The frame size of the movie being written: a frame of another size is refused.
  void SetMovieFrame(int32_t width, int32_t height) {
    m_nMovieWidth = width;
    m_nMovieHeight = height;
  }

 private:
  int32_t NextNumber() const;
  std::string Name(int32_t number) const;

  ZR_EngineHost& m_rHost;
  std::string m_sDir;
  bool m_bSaveToFolder = false;
  int32_t m_nSnapshotCount = 0;
  int32_t m_nSeriesCount = 0;
  int32_t m_nMovieCount = 0;
  int32_t m_nMovieWidth = 0;
  int32_t m_nMovieHeight = 0;
  std::string m_sSeriesUid;
  int32_t m_nWritten = 0;
};
