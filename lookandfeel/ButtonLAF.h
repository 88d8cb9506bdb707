#pragma once

#include "lookandfeel/ImageBounds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{

// Draws a toggle button from an embedded two-state icon (frame 0 off, frame 1 on). The object is
// never shown: at its first draw it binds to the button it draws and listens to its mouse, so it
// can switch a momentary button off again and blink the on picture after a release.
class ButtonLAF : public juce::Component,
                  public juce::LookAndFeel_V4,
                  public juce::MultiTimer,
                  public juce::Button::Listener
{
public:
    ButtonLAF (int style, bool blinkOnRelease, bool momentary);
    ~ButtonLAF() override;

    void loadImages (int newStyle);

    // Copy-direction icon only (style 17): frames 2 and 3 when second, else 0 and 1.
    void selectImagePair (bool second);

    // Values not greater than 0 fall back on the button size or its centre.
    void setImageBounds (float newButtonWidth, float newButtonHeight,
                         float newImageWidth, float newImageHeight,
                         float newImageCentreX, float newImageCentreY);

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& toggle,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void mouseUp (const juce::MouseEvent& event) override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override {}

    int getStyle() const noexcept { return style; }

    // Set directly by the owners.
    int momentaryPeriod = 300;
    bool overlayOn = false;

    static constexpr int momentaryTimerId = 3;
    static constexpr int blinkTimerId = 4;
    static constexpr int blinkPeriod = 500;
    static constexpr int overlayStyle = 26;
    static constexpr int copyStyle = 17;

private:
    void cutFrames();
    void attachTo (juce::Button& newButton);

    int style;
    bool blinkPhase = false;
    bool blinkOnRelease;
    juce::Component::SafePointer<juce::Button> button;
    bool momentary;
    int frameCount = 2;
    juce::Array<juce::Image> frames;
    juce::Image strip;
    juce::Image onImage;
    juce::Image offImage;
    juce::Rectangle<float> imageArea;
    ImageBounds bounds;
    bool attachPending = true;
    juce::Image overlayImage;

    // Every button this object registered with, so that it can unregister before it goes.
    juce::Array<juce::Component::SafePointer<juce::Button>> registeredButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLAF)
};

} // namespace LAFs
