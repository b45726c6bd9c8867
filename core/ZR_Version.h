#pragma once
// The program's one version. The about box, the log, the command-line tools and the files
// written show it from here, and the build reads its project version from the number below,
// so that no two places can disagree.

// Read by CMakeLists.txt: keep each on one line of this form.
#define LMX_VERSION_NUMBER "1.9.2"
#define LMX_VERSION_STAGE "beta"
#define LMX_VERSION_BUILD "20101109"

class ZR_Version {
 public:
  // "1.9.2 beta": what the product is called by, e.g. in a written file's model name.
  static constexpr const char* kDesignation = LMX_VERSION_NUMBER " " LMX_VERSION_STAGE;
  static constexpr const char* kBuild = LMX_VERSION_BUILD;
  // The log's version line and the about box's version label.
  static constexpr const char* kLogLine = "v" LMX_VERSION_NUMBER " " LMX_VERSION_STAGE " build " LMX_VERSION_BUILD;
  static constexpr const char* kAboutLine =
      "Version " LMX_VERSION_NUMBER " " LMX_VERSION_STAGE " Build " LMX_VERSION_BUILD;
};
