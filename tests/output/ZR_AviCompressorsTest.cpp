// The compressors offered for movies: FFmpeg encoders with a RIFF tag that open on the
// movie's frames, each usable by the AVI writer under its code.

#include "output/ZR_AviCompressors.h"

#include <gtest/gtest.h>

#include <set>

#include "output/ZR_Avi.h"

TEST(AviCompressors, ListsUsableEncodersOnceEachByName) {
  const std::vector<ZR_AviCompressors::Entry>& list = ZR_AviCompressors::List();
  ASSERT_FALSE(list.empty());
  std::set<uint32_t> codes;
  bool cinepak = false;
  for (const ZR_AviCompressors::Entry& e : list) {
    EXPECT_FALSE(e.sName.empty());
    EXPECT_TRUE(codes.insert(e.nCode).second) << e.sName << " listed twice";
    EXPECT_TRUE(ZR_AviCompressors::Opens(e.nCode)) << e.sName;
    cinepak = cinepak || e.nCode == ZR_Avi::kCinepak;
  }
  // The settings' default compressor is among them (Debian's FFmpeg has the Cinepak encoder).
  EXPECT_TRUE(cinepak);
  // The same list on every call (the probe runs once).
  EXPECT_EQ(&ZR_AviCompressors::List(), &list);
  EXPECT_FALSE(ZR_AviCompressors::Opens(ZR_Avi::FourCc('n', 'o', 'n', 'e')));
}

TEST(AviCompressors, EveryListedCodeWritesAMovie) {
  // Frames of the probe's size, two of them, through the writer itself.
  const int n = ZR_AviCompressors::kProbeSize;
  std::vector<uint8_t> frame(static_cast<size_t>(n) * n * 3);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7);
  ZR_Avi::FrameHeader header;
  header.nWidth = n;
  header.nHeight = n;
  header.nSizeImage = static_cast<uint32_t>(frame.size());
  const std::string file = ::testing::TempDir() + "compressor.avi";
  for (const ZR_AviCompressors::Entry& e : ZR_AviCompressors::List()) {
    ZR_Avi avi;
    avi.SetOptions(e.nCode, 100, 7);
    ASSERT_TRUE(avi.OpenFile(file)) << e.sName;
    ASSERT_TRUE(avi.CreateStream(header, 1)) << e.sName << ": " << avi.LastError();
    EXPECT_TRUE(avi.WriteFrame(frame.data(), 0)) << e.sName;
    EXPECT_TRUE(avi.WriteFrame(frame.data(), 1)) << e.sName;
    EXPECT_TRUE(avi.Close()) << e.sName << ": " << avi.LastError();
  }
}
