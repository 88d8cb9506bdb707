#pragma once

namespace LAFs
{

// Where a look-and-feel object draws its picture: the size of the control it draws, and the
// picture's size and centre inside it.
struct ImageBounds
{
    // Picture values not greater than 0 fall back on the control size or its centre.
    static ImageBounds withFallbacks (float newControlWidth, float newControlHeight,
                                      float newImageWidth, float newImageHeight,
                                      float newImageCentreX, float newImageCentreY) noexcept;

    float controlWidth = 90.0f, controlHeight = 90.0f;
    float imageWidth = 0.0f, imageHeight = 0.0f;
    float imageCentreX = 0.0f, imageCentreY = 0.0f;
};

} // namespace LAFs
