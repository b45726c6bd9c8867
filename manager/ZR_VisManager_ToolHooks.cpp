// The operations that the pointer and key dispatch hands to tools whose subsystems come later:
// the region of interest. Until their subsystems fill them in, each one does nothing: the
// gesture is dispatched and otherwise ignored.
#include "manager/ZR_VisManager.h"

void ZR_VisManager::RoiPress(int32_t, int32_t, int32_t) {}
void ZR_VisManager::ClearRoi() {}
