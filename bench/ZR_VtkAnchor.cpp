/*
 * Wraps a VTK CPU volume pipeline (image data, fixed-point ray cast mapper, colour and opacity
 * functions, volume, renderer, offscreen window) behind a private Impl. Load builds and connects
 * the whole pipeline once, so it must come before the other calls. SetTable and SetView then
 * change the shared functions and the camera in place, and Render draws one frame.
 */
#include "bench/ZR_VtkAnchor.h"

#include <cstring>

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

// vtkNew members own their objects, which are released together when the anchor is destroyed.
struct ZR_VtkAnchor::Impl {
  vtkNew<vtkImageData> image;
  vtkNew<vtkFixedPointVolumeRayCastMapper> mapper;
  vtkNew<vtkVolumeProperty> property;
  vtkNew<vtkColorTransferFunction> colour;
  vtkNew<vtkPiecewiseFunction> opacity;
  vtkNew<vtkVolume> volume;
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindow> window;
};

ZR_VtkAnchor::ZR_VtkAnchor() : m_pImpl(std::make_unique<Impl>()) {}
ZR_VtkAnchor::~ZR_VtkAnchor() = default;

// `voxels` must hold dims[0] * dims[1] * dims[2] values, since exactly that many are copied;
// `size` is the window side, and the result is true on every path.
bool ZR_VtkAnchor::Load(const int32_t dims[3], const float scale[3], const uint16_t* voxels, int32_t size,
                        int32_t threads) {
  Impl& p = *m_pImpl;
  p.image->SetDimensions(dims[0], dims[1], dims[2]);
  // With dims[0] = 512 and scale[0] = 0.5, the x origin below is -127.75, so voxel centres run
  // from -127.75 to 127.75.
  p.image->SetSpacing(scale[0], scale[1], scale[2]);
  // Voxel centres where ours are: the volume's box centred at the origin.
  p.image->SetOrigin(-(dims[0] - 1) * scale[0] / 2.0, -(dims[1] - 1) * scale[1] / 2.0,
                     -(dims[2] - 1) * scale[2] / 2.0);
  p.image->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
  std::memcpy(p.image->GetScalarPointer(), voxels, sizeof(uint16_t) * size_t(dims[0]) * dims[1] * dims[2]);
  p.mapper->SetInputData(p.image);
  p.mapper->SetNumberOfThreads(threads);
  // Both automatic adjustments are off so the distance set in SetTable holds for every frame.
  p.mapper->AutoAdjustSampleDistancesOff();
  p.mapper->LockSampleDistanceToInputSpacingOff();
  p.property->SetInterpolationTypeToLinear();
  p.property->ShadeOff();
  p.property->SetColor(p.colour);
  p.property->SetScalarOpacity(p.opacity);
  p.volume->SetMapper(p.mapper);
  p.volume->SetProperty(p.property);
  p.renderer->AddVolume(p.volume);
  p.renderer->SetBackground(0, 0, 0);
  p.window->SetOffScreenRendering(1);
  p.window->SetSize(size, size);
  p.window->AddRenderer(p.renderer);
  return true;
}

void ZR_VtkAnchor::SetTable(const float* table, bool mip, double unitDistance) {
  Impl& p = *m_pImpl;
  p.colour->RemoveAllPoints();
  p.opacity->RemoveAllPoints();
  // Entry k maps stored value k, so `table` needs 4 * 4096 floats; an opacity of 0.05 becomes 0,
  // while 0.06 is kept.
  for (int32_t k = 0; k < 4096; ++k) {
    const float* e = table + 4 * k;
    p.colour->AddRGBPoint(k, e[0], e[1], e[2]);
    p.opacity->AddPoint(k, e[3] > 0.05f ? e[3] : 0.0);
  }
  p.property->SetScalarOpacityUnitDistance(unitDistance);
  p.mapper->SetSampleDistance(static_cast<float>(unitDistance));
  p.mapper->SetInteractiveSampleDistance(static_cast<float>(unitDistance));
  if (mip)
    p.mapper->SetBlendModeToMaximumIntensity();
  else
    p.mapper->SetBlendModeToComposite();
}

void ZR_VtkAnchor::SetView(const float r[16], const float window[4]) {
  Impl& p = *m_pImpl;
  vtkCamera* camera = p.renderer->GetActiveCamera();
  camera->ParallelProjectionOn();
  // Eye = R model: the eye's +z and +y in the model are R's third and second rows.
  const double far = 5000;
  camera->SetFocalPoint(0, 0, 0);
  // The camera sits 5000 out along R's third row, and the clipping range of 1 to 10000 spans space
  // on both sides of the origin.
  camera->SetPosition(r[2] * far, r[6] * far, r[10] * far);
  camera->SetViewUp(r[1], r[5], r[9]);
  camera->SetParallelScale((window[3] - window[2]) / 2.0);
  camera->SetClippingRange(1, 2 * far);
}

void ZR_VtkAnchor::Render() { m_pImpl->window->Render(); }

// Without this, VTK may reuse the last image when nothing in the pipeline changed.
void ZR_VtkAnchor::Modified() { m_pImpl->volume->Modified(); }

