#include "gui/ZR_Application.h"

#include <QApplication>
#include <clocale>

#include "core/ZR_HandoverClient.h"
#include "core/ZR_SystemInfo.h"
#include "gui/Tfrm_Visualization.h"
#include "gui/ZR_AppPaths.h"

void ZR_Application::Prepare() {
  QCoreApplication::setApplicationName("Lumetra");
  QCoreApplication::setOrganizationName("Lumetra");
  QGuiApplication::setDesktopFileName("lumetra");
  std::setlocale(LC_NUMERIC, "C");
}

bool ZR_Application::HasDisplay() {
  return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int ZR_Application::Run(QApplication& app, const std::vector<std::string>& files,
                        Tfrm_Visualization::EngineFactory makeEngine, const std::string& browse) {
  const ZR_AppPaths paths = ZR_AppPaths::Decide(ZR_SystemInfo::ApplicationDirectory());
  Tfrm_Visualization window(paths, std::move(makeEngine));
  if (!window.FormCreate()) return window.StartupResult();
  // After FormCreate, which opens the log; the receiver stops when the viewer ends.
  window.StartNetwork();
  window.show();
  // The first viewer of the user takes the studies other processes hand over.
  (void)window.StartHandoverServer(ZR_HandoverClient::SocketPath());
  if (!browse.empty()) window.BrowseAtStart(browse, files);
  else window.ImportAtStart(files);
  return app.exec();
}
