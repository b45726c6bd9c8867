#pragma once
// lumetra-cli handover FILE: sends the study around FILE (the files of its series in its
// folder) to the viewer running for this user, which opens it. Also what a second `lumetra
// DIR` does before it would open a window of its own.

#include <string>
#include <vector>

class ZR_CliHandover {
 public:
  // Exit status when no viewer listens (as sysexits' "service unavailable").
  static constexpr int kNoViewer = 69;
  // Exit status when the viewer is busy loading (as sysexits' "try again later").
  static constexpr int kViewerBusy = 75;

  static int Run(const std::vector<std::string>& args);
  // Sends the study around the first DICOM image of `files` (its whole series in its folder)
  // to the viewer listening at `socketPath`: 0 when it took it, kNoViewer when none listens
  // (nothing has been read then), kViewerBusy, or the refusal's result code (4); `error`
  // says why.
  static int Send(const std::vector<std::string>& files, const std::string& socketPath, std::string& error);
  // A folder or DICOMDIR (`path`): when it holds exactly one loadable series that series is
  // sent as Send does; otherwise the path, and the viewer lists its series. Returns as Send.
  static int SendStudies(const std::string& path, const std::string& socketPath, std::string& error);
};
