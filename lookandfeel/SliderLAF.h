#pragma once

#include "lookandfeel/ImageBounds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{

// Draws a rotary slider from an embedded filmstrip: the frame follows the slider's value. The
// object is never shown: at its first draw it binds to the slider it draws, lays out the slider's
// value text box, fades that box in while the mouse is over the slider and out after it leaves,
// and puts the slider in fine (velocity) drag mode for Ctrl-drags and right-drags.
class SliderLAF : public juce::Component,
                  public juce::LookAndFeel_V4,
                  public juce::MultiTimer,
                  public juce::Label::Listener,
                  public juce::KeyListener,
                  public juce::Slider::Listener
{
public:
    explicit SliderLAF (int style);
    ~SliderLAF() override;

    void loadImages();

    // Lit (true) or dark (false) filmstrip of a two-image style.
    void setVariant (bool lit);
    bool getVariant() const noexcept { return variant; }

    // Values not greater than 0 fall back on the slider size or its centre.
    void setImageBounds (float newSliderWidth, float newSliderHeight,
                         float newImageWidth, float newImageHeight,
                         float newImageCentreX, float newImageCentreY);

    void setTextBoxEnabled (bool shouldShow);
    bool isTextBoxEnabled() const noexcept { return showTextBox; }

    int getStyle() const noexcept { return style; }
    int getFrameCount() const noexcept { return frameCount; }

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;

    void timerCallback (int timerID) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

    void labelTextChanged (juce::Label*) override {}
    void sliderValueChanged (juce::Slider*) override {}

    static constexpr int fadeInTimerId = 0;
    static constexpr int fadeOutTimerId = 1;
    static constexpr int leaveCheckTimerId = 2;

private:
    void applyTextBoxStyle (juce::Slider& target);
    bool fadeActive() const;

    int style;
    bool variant = true;
    bool showTextBox = true;
    int frameCount = 100;
    juce::Array<juce::Image> frames;
    juce::Rectangle<float> imageArea;
    ImageBounds bounds;
    bool attachPending = true;
    juce::Component::SafePointer<juce::Label> valueLabel;
    juce::Component::SafePointer<juce::Slider> slider;
    juce::Font textFont { 17.0f, juce::Font::plain };

    // Every slider this object registered with, so that it can unregister before it goes.
    juce::Array<juce::Component::SafePointer<juce::Slider>> registeredSliders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLAF)
};

} // namespace LAFs
