// The study browser's source of series, made on the engine side of the window.
#include "manager/ZR_StudyScanSource.h"
#include "manager/ZR_VisManager.h"

std::unique_ptr<ZR_StudySource> ZR_VisManager::NewStudySource() { return std::make_unique<ZR_StudyScanSource>(); }
