/*
 * Reaches through a juce::Graphics to the software renderer's current state and keeps pointers to
 * its image and clip plus a copy of its transform, so that callers can write pixels directly. Any
 * other renderer or kind of clip leaves the target invalid.
 */
#include "gui/SoftwareTarget.h"

#include <cmath>

namespace
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;
using RectangleListRegion = juce::RenderingHelpers::ClipRegions<SavedState>::RectangleListRegion;

// The renderer's current state: its image, clip and transform.
struct RendererAccess : juce::LowLevelGraphicsSoftwareRenderer
{
    static SavedState& state (juce::LowLevelGraphicsSoftwareRenderer& renderer)
    {
        // Naming the protected member through the derived struct satisfies the access rules, and
        // the pointer to member then works on a plain renderer.
        return *(renderer.*(&RendererAccess::stack));
    }
};
} // namespace

SoftwareTarget::SoftwareTarget (juce::Graphics& g)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (renderer == nullptr)
        return;

    auto& state = RendererAccess::state (*renderer);
    image = &state.image;
    transform = state.transform.getTransform();
    if (state.clip == nullptr)
    {
        valid = true;
        return;
    }

    if (auto* region = dynamic_cast<RectangleListRegion*> (state.clip.get()))
    {
        clip = &region->clip;
        valid = true;
    }
}

bool SoftwareTarget::isWhole (float v) noexcept
{
    return std::isfinite (v) && std::floor (v) == v;
}

bool SoftwareTarget::scalesByWholePixels (float& scale) const noexcept
{
    // scale is written even when the answer is false.
    scale = transform.mat00;
    return transform.mat01 == 0.0f && transform.mat10 == 0.0f && transform.mat11 == scale && scale >= 1.0f && isWhole (scale)
           && isWhole (transform.mat02) && isWhole (transform.mat12);
}
