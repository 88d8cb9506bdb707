#include "lookandfeel/ButtonLAF.h"

#include "BinaryData.h"
#include "lookandfeel/Filmstrip.h"

namespace LAFs
{

namespace
{
    EmbeddedImage iconForStyle (int style)
    {
        using namespace BinaryData;

        switch (style)
        {
            case 2:  return { ICON_bypass_png, ICON_bypass_pngSize };
            case 3:  return { ICON_phase_png, ICON_phase_pngSize };
            case 4:  return { ICON_os_png, ICON_os_pngSize };
            case 5:  return { ICON_dual_mono_png, ICON_dual_mono_pngSize };
            case 8:  return { PCT_flt_hicut_png, PCT_flt_hicut_pngSize };
            case 9:  return { PCT_flt_locut_png, PCT_flt_locut_pngSize };
            case 10: return { PCT_shelf_low_png, PCT_shelf_low_pngSize };
            case 11: return { PCT_shelf_high_png, PCT_shelf_high_pngSize };
            case 12: return { PCT_step_png, PCT_step_pngSize };
            case 13: return { LED_green_png, LED_green_pngSize };
            case 14: return { LED_blue_png, LED_blue_pngSize };
            case 15: return { ICON_Punch_png, ICON_Punch_pngSize };
            case 16: return { ICON_state_switch_png, ICON_state_switch_pngSize };
            case 17: return { ICON_state_copy_png, ICON_state_copy_pngSize };
            case 18: return { ICON_menu_png, ICON_menu_pngSize };
            case 19: return { ICON_08_save_png, ICON_08_save_pngSize };
            case 20: return { ICON_12_save_as_png, ICON_12_save_as_pngSize };
            case 21: return { ICON_arrow_LEFT_png, ICON_arrow_LEFT_pngSize };
            case 22: return { ICON_arrow_RIGHT_png, ICON_arrow_RIGHT_pngSize };
            case 23: return { S_button_png, S_button_pngSize };
            case 24: return { BTN_meter_mode_IN_png, BTN_meter_mode_IN_pngSize };
            case 25: return { BTN_meter_mode_OUT_png, BTN_meter_mode_OUT_pngSize };
            case 26: return { PCT_hpf_hammer_mode_png, PCT_hpf_hammer_mode_pngSize };
            case 27: return { Q_button_png, Q_button_pngSize };
            case 28: return { ICONX_freq_spec_png, ICONX_freq_spec_pngSize };
            default: return {};
        }
    }
}

ButtonLAF::ButtonLAF (int newStyle, bool shouldBlinkOnRelease, bool isMomentary)
    : style (newStyle), blinkOnRelease (shouldBlinkOnRelease), momentary (isMomentary)
{
    loadImages (style);
}

ButtonLAF::~ButtonLAF()
{
    stopTimer (momentaryTimerId);
    stopTimer (blinkTimerId);

    for (auto& registered : registeredButtons)
    {
        if (auto* b = registered.getComponent())
        {
            b->removeMouseListener (this);
            b->removeListener (this);
        }
    }
}

void ButtonLAF::loadImages (int newStyle)
{
    strip = loadEmbeddedImage (iconForStyle (newStyle));

    if (newStyle == copyStyle)
        frameCount = 4;

    cutFrames();
    offImage = frames[0];
    onImage = frames[1];
}

void ButtonLAF::cutFrames()
{
    frames = cutFilmstrip (strip, frameCount);
}

void ButtonLAF::selectImagePair (bool second)
{
    if (style != copyStyle)
        return;

    cutFrames();
    offImage = frames[second ? 2 : 0];
    onImage = frames[second ? 3 : 1];
}

void ButtonLAF::setImageBounds (float newButtonWidth, float newButtonHeight,
                                float newImageWidth, float newImageHeight,
                                float newImageCentreX, float newImageCentreY)
{
    bounds = ImageBounds::withFallbacks (newButtonWidth, newButtonHeight, newImageWidth, newImageHeight,
                                         newImageCentreX, newImageCentreY);
    attachPending = true;
}

void ButtonLAF::attachTo (juce::Button& newButton)
{
    button = &newButton;
    newButton.addMouseListener (this, true);
    newButton.addListener (this);
    registeredButtons.addIfNotAlreadyThere (&newButton);
}

void ButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& toggle, bool, bool)
{
    if (attachPending)
    {
        attachTo (toggle);
        attachPending = false;
    }

    imageArea = { bounds.imageCentreX - bounds.imageWidth / 2.0f, bounds.imageCentreY - bounds.imageHeight / 2.0f,
                  bounds.imageWidth, bounds.imageHeight };

    const auto& image = toggle.getToggleState() ? onImage : offImage;

    if (image.isValid())
        g.drawImage (image, imageArea, juce::RectanglePlacement::stretchToFit);

    if (overlayOn && style == overlayStyle)
    {
        overlayImage = juce::ImageCache::getFromMemory (BinaryData::PCT_hpf_hammer_mode_hold_png,
                                                        BinaryData::PCT_hpf_hammer_mode_hold_pngSize);
        if (overlayImage.isValid())
            g.drawImage (overlayImage, imageArea, juce::RectanglePlacement::stretchToFit);
    }
}

void ButtonLAF::mouseUp (const juce::MouseEvent&)
{
    if (momentary)
        startTimer (momentaryTimerId, momentaryPeriod);

    if (blinkOnRelease)
    {
        blinkPhase = true;
        startTimer (blinkTimerId, blinkPeriod);
    }
}

void ButtonLAF::timerCallback (int timerID)
{
    if (timerID == momentaryTimerId)
    {
        if (auto* b = button.getComponent())
            b->setToggleState (false, juce::dontSendNotification);

        stopTimer (momentaryTimerId);
    }
    else if (timerID == blinkTimerId)
    {
        onImage = frames[blinkPhase ? 0 : 1];
        blinkPhase = ! blinkPhase;

        if (auto* b = button.getComponent(); b != nullptr && style != 0)
            b->repaint();
    }
}

} // namespace LAFs
