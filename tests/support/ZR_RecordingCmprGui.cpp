/*
 * Test double that logs each curved-MPR window call into `calls` as text such as "SetGap(2.5)" and
 * then stores the values it received. Tests can then check both the order of calls and the
 * resulting window state. The two panel queries log themselves and hand out the preset `panel` and
 * `panelWidth`/`panelHeight`.
 */
#include "tests/support/ZR_RecordingCmprGui.h"

#include <algorithm>
#include <sstream>

namespace {
std::string Number(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}
}  // namespace

bool ZR_RecordingCmprGui::Has(const std::string& call) const {
  // Needs an exact match of the whole entry among everything logged since the last Clear.
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

ZR_DrawSurface* ZR_RecordingCmprGui::GetPanelDC() {
  calls.emplace_back("GetPanelDC()");
  return panel;
}

void ZR_RecordingCmprGui::GetPanelSize(int32_t& width, int32_t& height) {
  calls.emplace_back("GetPanelSize()");
  width = panelWidth;
  height = panelHeight;
}

void ZR_RecordingCmprGui::SetShown(bool on) {
  // std::to_string of a bool logs "1" or "0".
  calls.push_back("SetShown(" + std::to_string(on) + ")");
  shown = on;
}

void ZR_RecordingCmprGui::SetCine(bool on) {
  calls.push_back("SetCine(" + std::to_string(on) + ")");
  cine = on;
}

void ZR_RecordingCmprGui::SetCurveView(bool on) {
  calls.push_back("SetCurveView(" + std::to_string(on) + ")");
  curveView = on;
}

void ZR_RecordingCmprGui::SetSectionSize(float millimetres) {
  calls.push_back("SetSectionSize(" + Number(millimetres) + ")");
  sizeMm = millimetres;
}

void ZR_RecordingCmprGui::SetGap(float millimetres) {
  calls.push_back("SetGap(" + Number(millimetres) + ")");
  gapMm = millimetres;
}

void ZR_RecordingCmprGui::SetAll(bool curve, bool cineMode, float size, int32_t type, float gap) {
  calls.push_back("SetAll(" + std::to_string(curve) + "," + std::to_string(cineMode) + "," + Number(size) + "," +
                  std::to_string(type) + "," + Number(gap) + ")");
  curveView = curve;
  cine = cineMode;
  sizeMm = size;
  sectionType = type;
  gapMm = gap;
}
