/*
 * Writes curved-MPR pictures from the command line. The series is loaded into a headless viewer,
 * and the active MPR view is placed by the plane options. The points are then pressed into that
 * view one by one, as mouse clicks, so the engine builds the curve as it does from the window.
 * HeadlessCmprGui stands in for the curved-MPR window: it gives the engine the CurvedMpr panel's
 * surface and size and ignores control updates. The panorama is written first. Then the window is
 * switched to cross-section cine and stepped slot by slot, writing one PNG for each section that
 * exists.
 */
#include "mpr/MprViewInfo.h"
#include "render/ZR_ViewRecords.h"
#include "app/ZR_CliCmpr.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ZR_CliApp.h"
#include "app/ZR_CliViewer.h"
#include "core/ZR_CmprGui.h"
#include "core/ZR_Ids.h"
#include "mpr/ZR_Curve.h"

namespace {
const char kUsage[] =
    "usage: lumetra-cli cmpr DIR --points X,Y;X,Y;... --out PREFIX [--size N] [--first I --last J]\n"
    "                        [--orientation L|R|A|P|I|S] [--rotate-x DEG] [--rotate-y DEG] [--offset MM]\n"
    "                        [--section-mm MM] [--intervals MM] [--flip h|v|hv]\n"
    "  the points are fractions (0..1) of the active MPR view's square, x to the right, y down,\n"
    "  separated by ';' or given as separate words; at least two.\n"
    "  writes PREFIX-panorama.png and the cross-sections PREFIX-section<N>.png.\n";

// The upper bound Decimal enforces on --section-mm and --intervals.
constexpr float kMostMillimetres = 10000;

// sectionMm and intervalMm stay 0 when not given, and Run then leaves the engine's own setting
// alone.
struct Options {
  ZR_CliViewer::Options common{"", "", ZR_CliCmpr::kDefaultSize};
  ZR_CliViewer::PlaneOptions plane;
  std::vector<std::pair<float, float>> points;
  float sectionMm = 0;
  float intervalMm = 0;
  bool flipH = false, flipV = false;
};

// "0.1,0.2;0.5,0.5": points within the square, added to those taken already.
bool TakePoints(const std::string& text, Options& o) {
  // Walks ';'-separated pairs. A find that returns npos is clamped to the size, so the last pair
  // ends at the text's end and start then passes the size. For example, "0.1,0.2;0.5,0.5" (15
  // characters) gives the pairs at 0..7 and 8..15, then start becomes 16 and the loop stops. An
  // empty text, or one with a trailing ';', yields an empty pair with no comma and fails.
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string pair = text.substr(start, end - start);
    const size_t comma = pair.find(',');
    if (comma == std::string::npos) return false;
    float x = 0, y = 0;
    // Decimal caps each coordinate at 1, and the sign test rejects negatives, keeping every point
    // inside the 0..1 square.
    if (!ZR_CliViewer::Decimal(pair.substr(0, comma), 1, x) || !ZR_CliViewer::Decimal(pair.substr(comma + 1), 1, y) ||
        x < 0 || y < 0)
      return false;
    o.points.emplace_back(x, y);
    // The count is checked after adding, across every word taken so far, so the curve's capacity
    // bounds all the points together.
    if (static_cast<int32_t>(o.points.size()) > ZR_Curve::kCapacity) return false;
    start = end + 1;
  }
  return true;
}

bool Parse(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const int taken = ZR_CliViewer::TakeCommon(args, i, o.common, ZR_CliCmpr::kMinimumSize, ZR_CliCmpr::kMaximumSize);
    if (taken < 0) return false;
    if (taken > 0) continue;
    const std::string& a = args[i];
    if (a == "--points" || a == "--section-mm" || a == "--intervals" || a == "--flip") {
      if (i + 1 >= args.size()) return false;
      const std::string& value = args[++i];
      if (a == "--points") {
        if (!TakePoints(value, o)) return false;
        // Points given as separate words ("--points 0.2,0.3 0.5,0.5") follow on.
        while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0 && args[i + 1].find(',') != std::string::npos)
          if (!TakePoints(args[++i], o)) return false;
      }
      if (a == "--section-mm" && !(ZR_CliViewer::Decimal(value, kMostMillimetres, o.sectionMm) && o.sectionMm > 0))
        return false;
      if (a == "--intervals" && !(ZR_CliViewer::Decimal(value, kMostMillimetres, o.intervalMm) && o.intervalMm > 0))
        return false;
      if (a == "--flip") {
        if (value != "h" && value != "v" && value != "hv") return false;
        o.flipH = value.find('h') != std::string::npos;
        o.flipV = value.find('v') != std::string::npos;
      }
      continue;
    }
    // Any other word must be a plane option. A result of 0 (not a plane option) is as fatal as an
    // error, so unknown words fail here.
    if (ZR_CliViewer::TakePlane(args, i, o.plane) <= 0) return false;
  }
  // Fewer than two points cannot make a curve, so Parse refuses before any engine is started.
  return ZR_CliViewer::Complete(o.common) && o.points.size() >= 2;
}

// The curved-MPR window without a window: its image panel is the headless panel 9.
class HeadlessCmprGui : public ZR_CmprGui {
 public:
  // Holds a reference to the engine's viewport table, which must outlive this object. In Run both
  // live until it returns.
  explicit HeadlessCmprGui(const ZR_ViewportTable& table) : m_oTable(table) {}
  ZR_DrawSurface* GetPanelDC() override { return m_oTable.aSurfaces[ZR_Panel::CurvedMpr]; }
  void GetPanelSize(int32_t& width, int32_t& height) override {
    width = m_oTable.Width(ZR_Panel::CurvedMpr);
    height = m_oTable.Height(ZR_Panel::CurvedMpr);
  }
  // The window's controls have nothing to show headless, so these setters do nothing.
  void SetShown(bool) override {}
  void SetCine(bool) override {}
  void SetCurveView(bool) override {}
  void SetSectionSize(float) override {}
  void SetGap(float) override {}
  void SetAll(bool, bool, float, int32_t, float) override {}

 private:
  const ZR_ViewportTable& m_oTable;
};
}  // namespace

int ZR_CliCmpr::Run(const std::vector<std::string>& args) {
  Options o;
  if (!Parse(args, o)) {
    std::fprintf(stderr, "%s", kUsage);
    return ZR_CliApp::kUsageError;
  }
  ZR_CliViewer viewer("cmpr", o.common.size, ZR_Panel::Mpr0, ZR_Panel::CurvedMpr);
  int code = viewer.Start();
  if (code != 0) return code;
  ZR_Engine& manager = viewer.Manager();
  code = viewer.Load(o.common.folder, o.common.first, o.common.last);
  if (code != 0) return code;
  (void)manager.ShowMprScreen();
  ZR_CliViewer::ApplyPlane(manager, o.plane);
  // gui lives on Run's stack and is given to the engine by pointer. It stays in use until Run
  // returns.
  HeadlessCmprGui gui(*manager.Viewports());
  if (manager.SetCmprGui(&gui) != VR_OK) return viewer.Failed(VR_OG_PIXEL_FORMAT);
  manager.SetSeriesPause(0);
  manager.SetCurvedMpr(true);
  // The points clicked in one after the other, as the window takes them.
  const int32_t pane = manager.ActiveMprView();
  const int32_t side = o.common.size;
  for (const auto& [x, y] : o.points) {
    // Fractions become pixels of the square view by truncation. With size 256, x 0.5 becomes pixel
    // 128 and y 0.3 becomes pixel 76.
    const auto px = static_cast<int32_t>(x * static_cast<float>(side));
    const auto py = static_cast<int32_t>(y * static_cast<float>(side));
    manager.LeftDown(pane, px, py);
    manager.LeftUp(pane);
  }
  const ZR_Curve& curve = manager.MprView(pane).oCurve;
  // Clicks that fall close together are merged by the engine, so the curve can hold fewer points
  // than were given. bHasCurve must also be set for the curve to count.
  if (curve.PointCount() < 2 || !manager.MprView(pane).bHasCurve) {
    std::fprintf(stderr, "lumetra-cli cmpr: the points make no curve (points closer than 5 pixels are one)\n");
    return ZR_CliApp::kUsageError;
  }
  // Section size and gap are sent only when given. For intervals, the section type is set to 1
  // before the gap, so sections are placed at intervals instead of at the points.
  if (o.sectionMm > 0) (void)manager.CmprCommand(ZR_CmprCommand::SectionSize, o.sectionMm, nullptr);
  if (o.intervalMm > 0) {
    (void)manager.CmprCommand(ZR_CmprCommand::SectionType, 1, nullptr);
    (void)manager.CmprCommand(ZR_CmprCommand::Gap, o.intervalMm, nullptr);
  }
  if (o.flipH) (void)manager.CmprCommand(ZR_CmprCommand::FlipHorizontal, 0, nullptr);
  if (o.flipV) (void)manager.CmprCommand(ZR_CmprCommand::FlipVertical, 0, nullptr);

  int32_t width = 0, height = 0;
  manager.RedrawPanel(ZR_Panel::CurvedMpr);
  const std::string panorama = o.common.out + "-panorama.png";
  code = viewer.WritePanel(ZR_Panel::CurvedMpr, panorama, &width, &height);
  if (code != 0) return code;
  // The curve's length is in the engine's own units. Multiplying it by PhysicalLength gives the
  // millimetres reported.
  std::printf("%s: %d points, %.2f mm along the curve, %d x %d pixels\n", panorama.c_str(), curve.PointCount(),
              static_cast<double>(curve.TotalLength() * manager.PhysicalLength()), width, height);

  (void)manager.CmprCommand(ZR_CmprCommand::CurveView, 0, nullptr);
  (void)manager.CmprCommand(ZR_CmprCommand::Cine, 1, nullptr);
  int32_t written = 0;
  // Slot 0 is reached with First and each later slot with Next, stepping the cine view in order. A
  // slot without a section is skipped without using up a file number, so the files run
  // 0..written-1 with no gaps.
  for (int32_t slot = 0; slot < curve.SlotCount(); ++slot) {
    (void)manager.CmprCommand(slot == 0 ? ZR_CmprCommand::First : ZR_CmprCommand::Next, 0, nullptr);
    if (!curve.SectionAt(slot, nullptr)) continue;  // a segment without length has none
    const std::string path = o.common.out + "-section" + std::to_string(written) + ".png";
    code = viewer.WritePanel(ZR_Panel::CurvedMpr, path, &width, &height);
    if (code != 0) return code;
    ++written;
  }
  std::printf("%s-section0..%d.png: %d cross-sections of %.2f mm, %s\n", o.common.out.c_str(), written - 1, written,
              static_cast<double>(curve.SectionWidth() * manager.PhysicalLength()),
              curve.SectionType() == ZR_Curve::kAtVertices ? "at the points" : "at intervals");
  return 0;
}
