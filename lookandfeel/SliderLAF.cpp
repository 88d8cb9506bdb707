/*
 * Cuts the style's strip into frames on construction, then waits for a slider to draw. While
 * attachPending is set, the next drawRotarySlider call binds the slider: it registers as a
 * listener, applies the text box style and clears the flag; setImageBounds and setTextBoxEnabled
 * set it again. From then on mouse events start and stop three timers, and timerCallback moves the
 * label's alpha step by step. The slider and its label are held as SafePointers, because either
 * can be deleted while a timer runs.
 */
#include "lookandfeel/SliderLAF.h"

#include "BinaryData.h"
#include "lookandfeel/Filmstrip.h"

#include <cmath>

namespace LAFs
{

namespace
{
    // What sets one style apart. The vertical factor scales the picture's centre: 0.8 moves a
    // centre at 45 up to 36. The text box factor is a share of the parent's height, measured up
    // from the control's bottom edge.
    struct StyleInfo
    {
        int frameCount = 100;
        EmbeddedImage lit;              // the only image of a one-image style
        EmbeddedImage dark;             // empty for a one-image style
        float verticalCentreFactor = 1.0f;
        float textBoxOffsetFactor = 0.0125f;
    };

    // An unknown style gets the defaults, which hold no image, so its frames are all invalid and
    // nothing is drawn.
    StyleInfo infoForStyle (int style)
    {
        using namespace BinaryData;

        switch (style)
        {
            case 1:  return { 161, { KB1_png, KB1_pngSize }, {}, 0.8f, 0.0125f };
            case 2:  return { 161, { KB2_png, KB2_pngSize }, {}, 0.8f, 0.0125f };
            case 3:  return { 161, { KB3_png, KB3_pngSize }, {}, 0.8f, 0.0125f };
            case 4:  return { 161, { KB4_png, KB4_pngSize }, {}, 0.8f, 0.0125f };
            case 5:  return { 92, { SL1L_png, SL1L_pngSize }, { SL1D_png, SL1D_pngSize }, 1.0f, 0.015f };
            case 6:  return { 82, { SL2L_png, SL2L_pngSize }, { SL2D_png, SL2D_pngSize }, 1.0f, 0.015f };
            case 7:  return { 72, { SL3L_png, SL3L_pngSize }, { SL3D_png, SL3D_pngSize }, 1.0f, 0.015f };
            case 8:  return { 72, { SL4L_png, SL4L_pngSize }, { SL4D_png, SL4D_pngSize }, 1.0f, 0.015f };
            case 9:  return { 121, { KS1_png, KS1_pngSize }, {}, 0.8f, 0.0125f };
            case 10: return { 92, { SL5L_png, SL5L_pngSize }, { SL5D_png, SL5D_pngSize }, 1.0f, 0.015f };
            case 11: return { 72, { SL6L_png, SL6L_pngSize }, { SL6D_png, SL6D_pngSize }, 1.0f, 0.015f };
            case 12: return { 91, { SL7L_png, SL7L_pngSize }, { SL7D_png, SL7D_pngSize }, 0.8f, 0.02f };
            case 13: return { 121, { KS2_png, KS2_pngSize }, {}, 0.8f, 0.0125f };
            // Three frames: positions 0, 0.5 and 1 pick frames 0, 1 and 2.
            case 14: return { 3, { PCT_mode_png, PCT_mode_pngSize }, {}, 1.0f, 0.0125f };
            case 15: return { 131, { KM1_png, KM1_pngSize }, {}, 0.75f, 0.0125f };
            case 16: return { 54, { SL8L_png, SL8L_pngSize }, { SL8D_png, SL8D_pngSize }, 1.0f, 0.0125f };
            case 17: return { 131, { KM2_png, KM2_pngSize }, {}, 0.75f, 0.0125f };
            case 18: return { 54, { SL9L_png, SL9L_pngSize }, { SL9D_png, SL9D_pngSize }, 1.0f, 0.0125f };
            case 19: return { 140, { KNB_SCRW_png, KNB_SCRW_pngSize }, {}, 0.5f, 0.0125f };
            // A single frame, shown at every slider position.
            case 20: return { 1, { Q_zoom_png, Q_zoom_pngSize }, {}, 1.0f, 0.0125f };
            default: return {};
        }
    }
}

SliderLAF::SliderLAF (int newStyle) : style (newStyle)
{
    loadImages();
}

// JUCE components keep plain pointers to their listeners, so sliders that still exist must drop
// this object here. Entries for deleted sliders have become null and are skipped.
SliderLAF::~SliderLAF()
{
    stopTimer (fadeInTimerId);
    stopTimer (fadeOutTimerId);
    stopTimer (leaveCheckTimerId);

    for (auto& registered : registeredSliders)
    {
        if (auto* s = registered.getComponent())
        {
            s->removeMouseListener (this);
            s->removeKeyListener (this);
        }
    }
}

void SliderLAF::loadImages()
{
    const auto info = infoForStyle (style);
    // A style without a dark strip uses its lit one for both variants.
    const auto strip = loadEmbeddedImage ((variant || info.dark.data == nullptr) ? info.lit : info.dark);

    // frameCount and frames change together, since drawing uses the count to limit its index into
    // the frames.
    frameCount = info.frameCount;
    frames = cutFilmstrip (strip, frameCount);
}

void SliderLAF::setVariant (bool lit)
{
    variant = lit;
    loadImages();

    if (auto* s = slider.getComponent())
        s->repaint();
}

void SliderLAF::setImageBounds (float newSliderWidth, float newSliderHeight,
                                float newImageWidth, float newImageHeight,
                                float newImageCentreX, float newImageCentreY)
{
    bounds = ImageBounds::withFallbacks (newSliderWidth, newSliderHeight, newImageWidth, newImageHeight,
                                         newImageCentreX, newImageCentreY);
    // The text box style depends on the control size, so the next draw has to run the attach steps
    // again.
    attachPending = true;
}

// The size given to JUCE here is not the final one: getSliderLayout decides where the box goes.
void SliderLAF::applyTextBoxStyle (juce::Slider& target)
{
    if (showTextBox)
        target.setTextBoxStyle (juce::Slider::TextBoxBelow, false, (int) bounds.controlWidth, (int) (bounds.controlHeight * 0.01f));
    else
        target.setTextBoxStyle (juce::Slider::NoTextBox, false, 1, 1);
}

void SliderLAF::setTextBoxEnabled (bool shouldShow)
{
    showTextBox = shouldShow;
    // The bound slider gets the new style at once; the next draw then stops the fades and hides
    // the box if it is enabled.
    attachPending = true;

    if (auto* s = slider.getComponent())
        applyTextBoxStyle (*s);
}

// Placement comes from bounds, not from the rectangle and angles passed in. Until setImageBounds
// has run, the image width is 0 and so is the drawn area.
void SliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int,
                                  float sliderPosProportional, float, float, juce::Slider& target)
{
    const auto info = infoForStyle (style);

    if (attachPending)
    {
        getSliderLayout (target);
        slider = &target;
        // With true, events from child components arrive too, so the mouse over the value box
        // counts as well.
        target.addMouseListener (this, true);
        target.addKeyListener (this);
        registeredSliders.addIfNotAlreadyThere (&target);

        applyTextBoxStyle (target);

        if (showTextBox)
        {
            // A fade left running would change the alpha again right after the box is hidden
            // below.
            stopTimer (fadeInTimerId);
            stopTimer (fadeOutTimerId);
            stopTimer (leaveCheckTimerId);

            if (auto* label = valueLabel.getComponent())
                label->setAlpha (0.0f);
        }

        attachPending = false;
    }

    // The first frame sets the proportions for the whole strip. Height follows from width: a 100
    // by 50 frame at an image width of 80 is drawn 40 high, whatever imageHeight says.
    const auto firstFrame = frames[0];
    const auto width = bounds.imageWidth;
    const auto height = firstFrame.isValid()
                            ? bounds.imageWidth * (float) firstFrame.getHeight() / (float) firstFrame.getWidth()
                            : 0.0f;

    if (bounds.imageWidth > 0.0f || bounds.imageHeight > 0.0f || bounds.imageCentreX > 0.0f || bounds.imageCentreY > 0.0f)
        imageArea = { bounds.imageCentreX - width / 2.0f, bounds.imageCentreY * info.verticalCentreFactor - height / 2.0f,
                      width, height };
    else
        imageArea = { 0.0f, 0.0f, width, height };

    // With 161 frames, position 0.5 gives 160 * 0.5 = 80. The limit below keeps the index valid
    // for positions outside 0 to 1.
    const auto index = (int) std::roundf ((float) (frameCount - 1) * sliderPosProportional);
    const auto frame = frames[juce::jlimit (0, frameCount - 1, index)];

    if (frame.isValid())
        g.drawImage (frame, imageArea, juce::RectanglePlacement::stretchToFit);
}

juce::Slider::SliderLayout SliderLAF::getSliderLayout (juce::Slider& target)
{
    const auto info = infoForStyle (style);
    const auto parentHeight = (float) target.getParentHeight();
    const auto parentWidth = (float) target.getParentWidth();

    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, 0, (int) bounds.controlWidth, (int) bounds.controlHeight };

    // For a parent of 300 by 400 and a control of 90 by 90 with factor 0.0125, the box is 60 by
    // 10. Its x is 45 - 30 = 15 and its y is 90 - 5 - 5 = 80.
    const auto boxHeight = (int) (0.025f * parentHeight);
    const auto boxWidth = (int) (0.2f * parentWidth);
    const auto boxX = (int) (0.5f * bounds.controlWidth) - boxWidth / 2;
    const auto boxY = (int) (bounds.controlHeight - parentHeight * info.textBoxOffsetFactor) - boxHeight / 2;
    layout.textBoxBounds = { boxX, boxY, boxWidth, boxHeight };

    target.repaint();
    return layout;
}

juce::Label* SliderLAF::createSliderTextBox (juce::Slider& target)
{
    auto* label = juce::LookAndFeel_V2::createSliderTextBox (target);
    // The slider owns the label and may replace it; the SafePointer then turns null instead of
    // dangling.
    valueLabel = label;

    if (label->getJustificationType() != juce::Justification::centred)
    {
        label->setJustificationType (juce::Justification::centred);
        label->repaint();
    }

    // Text scales with the parent: a height of 500 gives a font height of 11. The font stays in a
    // member because fillTextEditorBackground derives the editor's font from it.
    textFont.setHeight (0.022f * (float) target.getParentHeight());
    textFont.setHorizontalScale (0.8f);
    label->setFont (textFont);

    label->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffffffff));
    // Colours are ARGB: the background is black at about 65 percent, solid while editing, and the
    // outline is fully transparent.
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0xa6000000));
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff000000));
    label->setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    return label;
}

// Paints no background; it uses the editor's paint as the moment to match the editor to the label.
// Each setting is compared first, because changing it asks for another paint.
void SliderLAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor& editor)
{
    if (editor.getJustificationType() != juce::Justification::centred)
    {
        editor.setJustification (juce::Justification::centred);
        editor.repaint();
    }

    juce::Font font (14.0f);
    font.setHeight (0.95f * textFont.getHeight());
    font.setHorizontalScale (0.95f);

    // Applying the font repaints the editor, so only a change is applied from inside its paint.
    if (editor.getFont() != font)
        editor.applyFontToAllText (font);
}

// True only once a slider is bound, its label exists and the box is enabled; the mouse handlers do
// no fading otherwise.
bool SliderLAF::fadeActive() const
{
    return slider != nullptr && valueLabel != nullptr && showTextBox;
}

void SliderLAF::mouseEnter (const juce::MouseEvent&)
{
    if (! fadeActive())
        return;

    // A pending fade-out must stop first, or the two timers would pull the alpha in opposite
    // directions.
    stopTimer (fadeOutTimerId);
    stopTimer (leaveCheckTimerId);
    startTimer (fadeInTimerId, 25);
}

// Brings the box back when the pointer is already over the slider and no new enter event comes. It
// leaves a running fade-in alone, because restarting the timer on each move would keep putting off
// its next tick.
void SliderLAF::mouseMove (const juce::MouseEvent&)
{
    if (! fadeActive() || isTimerRunning (fadeInTimerId))
        return;

    stopTimer (fadeOutTimerId);
    stopTimer (leaveCheckTimerId);
    startTimer (fadeInTimerId, 25);
}

void SliderLAF::mouseExit (const juce::MouseEvent&)
{
    // The pointer may only have moved onto the value box, or a drag may go on outside, so a timer
    // checks before any fade-out starts.
    if (fadeActive())
        startTimer (leaveCheckTimerId, 50);
}

void SliderLAF::mouseDown (const juce::MouseEvent& event)
{
    auto* s = slider.getComponent();
    if (s == nullptr)
        return;

    // These set which modifier switches a normal drag to velocity mode. A left press must set Ctrl
    // again, since an earlier right press leaves the right button as the modifier. On a right-drag
    // that button is the modifier, so the whole drag is fine.
    if (event.mods.isLeftButtonDown())
        s->setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::ctrlModifier);
    else if (event.mods.isRightButtonDown())
        s->setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::rightButtonModifier);
}

void SliderLAF::timerCallback (int timerID)
{
    if (timerID != fadeInTimerId && timerID != fadeOutTimerId && timerID != leaveCheckTimerId)
        return;

    auto* label = valueLabel.getComponent();
    auto* s = slider.getComponent();

    // Either component may have been deleted since the timer started; stopping here ends the
    // ticks.
    if (label == nullptr || s == nullptr)
    {
        stopTimer (timerID);
        return;
    }

    // This reads the alpha from before the step below. A fade-in from 0 leaves the box closed to
    // clicks on its first tick and opens it on the second, at 0.2.
    label->setEditable (label->getAlpha() >= 0.01f, false, false);

    if (timerID == fadeInTimerId)
    {
        // Five steps of 0.2 at 25 ms show a hidden box in about an eighth of a second.
        label->setAlpha (label->getAlpha() + 0.2f);
        if (label->getAlpha() >= 1.0f)
            stopTimer (fadeInTimerId);
    }
    else if (timerID == leaveCheckTimerId)
    {
        // While the pointer is over either component, a drag goes on or the text is being edited,
        // the timer keeps checking every 50 ms.
        if (! s->isMouseOverOrDragging() && ! label->isMouseOverOrDragging() && label->getCurrentTextEditor() == nullptr)
        {
            stopTimer (leaveCheckTimerId);
            startTimer (fadeOutTimerId, 50);
        }
    }
    else
    {
        // About ten steps at 50 ms, so fading out takes roughly half a second.
        label->setAlpha (label->getAlpha() - 0.1f);
        if (label->getAlpha() <= 0.0f)
        {
            stopTimer (fadeOutTimerId);
            // True discards text that was typed but not confirmed.
            label->hideEditor (true);
        }
    }
}

bool SliderLAF::keyPressed (const juce::KeyPress&, juce::Component*)
{
    juce::ModifierKeys::getCurrentModifiersRealtime();
    // False leaves the key unconsumed, so other handlers still get it.
    return false;
}

} // namespace LAFs
