// The network's sources and receiver, made for the window (the study browser, the viewer's
// receiver) over the network library.
#include "manager/ZR_NetStudyReceiver.h"
#include "manager/ZR_PacsQuerySource.h"
#include "manager/ZR_VisManager.h"

std::unique_ptr<ZR_PacsSource> ZR_VisManager::NewPacsSource() { return std::make_unique<ZR_PacsQuerySource>(); }

std::unique_ptr<ZR_StudyReceiver> ZR_VisManager::NewStudyReceiver() { return std::make_unique<ZR_NetStudyReceiver>(); }
