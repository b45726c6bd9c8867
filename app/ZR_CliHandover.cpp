/*
 * Hands a study to an already running viewer over its local socket. Send connects first, takes the
 * first file that reads as a DICOM image, describes that file's series into a volume and sends the
 * encoded record. SendStudies instead scans a folder or DICOMDIR. It either passes a single
 * loadable series to Send or asks the viewer to browse the path. Run wraps Send for one file named
 * on the command line.
 */
#include "app/ZR_CliHandover.h"

#include <cstdio>

#include "core/ZR_HandoverClient.h"
#include "core/ZR_HandoverFrame.h"
#include "core/ZR_Result.h"
#include "dicom/ZR_DicomImageAttributes.h"
#include "dicom/ZR_DicomReader.h"
#include "dicom/ZR_DicomVolume.h"
#include "dicom/ZR_HandoverRecord.h"
#include "dicom/ZR_HandoverSeries.h"
#include "dicom/ZR_SeriesScanner.h"

int ZR_CliHandover::Send(const std::vector<std::string>& files, const std::string& socketPath, std::string& error) {
  // Whether a viewer runs is asked first: reading the study is the long part.
  ZR_HandoverClient client;
  if (!client.Connect(socketPath, error)) {
    error = "no viewer is running (" + error + ")";
    return kNoViewer;
  }
  // A folder may hold other files (a DICOMDIR, notes) before the first image.
  std::string file = files.empty() ? std::string() : files.front();
  ZR_DicomReader reader;
  ZR_DicomImageAttributes attributes;
  for (const std::string& candidate : files)
    if (reader.ReadImageAttributes(candidate, attributes)) {
      file = candidate;
      break;
    }
  ZR_DicomVolume volume;
  const int32_t read = ZR_HandoverSeries::Describe(file, volume, error);
  if (read != VR_OK) return read;
  const int status = client.HandOver(ZR_HandoverRecord::Encode(volume), error);
  // A negative status means the exchange itself failed and is treated as no viewer. A positive
  // status is the viewer's refusal, either busy or any other reason.
  if (status == 0) return 0;
  if (status < 0) return kNoViewer;
  return status == ZR_HandoverFrame::kBusy ? kViewerBusy : VR_LD_INVALID_VOLUME;
}

int ZR_CliHandover::SendStudies(const std::string& path, const std::string& socketPath, std::string& error) {
  ZR_HandoverClient client;
  if (!client.Connect(socketPath, error)) {
    error = "no viewer is running (" + error + ")";
    return kNoViewer;
  }
  ZR_SeriesScanner scanner;
  ZR_SeriesScanner::Listing listing;
  if (scanner.Scan(path, listing) != VR_OK) {
    error = scanner.LastError();
    return VR_LD_INVALID_VOLUME;
  }
  const ZR_ScannedSeries* only = nullptr;
  int loadable = 0;
  for (const ZR_ScannedSeries& s : listing.series)
    if (s.loadable) {
      only = &s;
      ++loadable;
    }
  // With exactly one loadable series, this connection is closed and Send opens its own. With none
  // or several, the viewer is given the path to list.
  if (loadable == 1) {
    client.Close();
    return Send(only->Paths(), socketPath, error);
  }
  uint8_t status = 0;
  // The path goes as its raw bytes, without a terminator.
  if (!client.Send(ZR_HandoverFrame::kBrowse, std::vector<uint8_t>(path.begin(), path.end()), status, error))
    return kNoViewer;
  if (status == ZR_HandoverFrame::kAccepted) return 0;
  error = ZR_HandoverFrame::StatusText(status);
  return status == ZR_HandoverFrame::kBusy ? kViewerBusy : VR_LD_INVALID_VOLUME;
}

int ZR_CliHandover::Run(const std::vector<std::string>& args) {
  // Exactly one argument is accepted, and not one starting with '-', so an option is refused
  // rather than taken as a file name.
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    std::fprintf(stderr, "usage: lumetra-cli handover FILE\n");
    return 1;
  }
  std::string error;
  const int result = Send({args[0]}, ZR_HandoverClient::SocketPath(), error);
  if (result != 0) {
    std::fprintf(stderr, "lumetra-cli handover: %s: %s\n", args[0].c_str(), error.c_str());
    return result;
  }
  std::printf("%s: handed over to the running viewer\n", args[0].c_str());
  return 0;
}
