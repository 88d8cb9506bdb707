/*
 * Fills in picture values the caller leaves at 0, so that drawing code gets a complete set.
 */
#include "lookandfeel/ImageBounds.h"

namespace LAFs
{

ImageBounds ImageBounds::withFallbacks (float newControlWidth, float newControlHeight,
                                        float newImageWidth, float newImageHeight,
                                        float newImageCentreX, float newImageCentreY) noexcept
{
    ImageBounds bounds;
    bounds.controlWidth = newControlWidth;
    bounds.controlHeight = newControlHeight;
    bounds.imageWidth = newImageWidth > 0.0f ? newImageWidth : newControlWidth;
    bounds.imageHeight = newImageHeight > 0.0f ? newImageHeight : newControlHeight;
    // A control 90 wide with centre 0 gives 45. A centre at exactly 0 therefore cannot be asked
    // for.
    bounds.imageCentreX = newImageCentreX > 0.0f ? newImageCentreX : newControlWidth / 2.0f;
    bounds.imageCentreY = newImageCentreY > 0.0f ? newImageCentreY : newControlHeight / 2.0f;
    return bounds;
}

} // namespace LAFs
