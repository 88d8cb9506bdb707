#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// Colours, typefaces and drawing helpers shared by every picture of the generator.
namespace imagegen
{

namespace colours
{
    const juce::Colour panelTop { 0xff25272b };
    const juce::Colour panelBottom { 0xff17181b };
    const juce::Colour print { 0xffdcddd8 };         // main silk-screen printing
    const juce::Colour printDim { 0xff9a9ea3 };      // secondary printing
    const juce::Colour printFaint { 0xff60646a };    // ticks and rules
    const juce::Colour accent { 0xff1ec8f0 };        // the glow of every lit track and symbol
    const juce::Colour accentHot { 0xffb8f2ff };
    const juce::Colour warm { 0xffff7a3c };          // bypass
    const juce::Colour inYellow { 0xffffe14a };
    const juce::Colour ledGreen { 0xff46ff86 };
    const juce::Colour ledBlue { 0xff3c9cff };
    const juce::Colour groove { 0xff0b0c0e };
    const juce::Colour capTop { 0xff33363b };
    const juce::Colour capBottom { 0xff1b1d20 };
}

struct Fonts
{
    juce::Typeface::Ptr regular, medium, bold, light;
};

// Loaded once by main from the Roboto files.
Fonts& fonts();

juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, float tracking = 0.0f, float horizontalScale = 1.0f);

// Text centred on a point, drawn in one line.
void drawTextCentred (juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                      const juce::Font& font, juce::Colour colour);

// Point at the given radius and angle (0 at twelve o'clock, clockwise).
juce::Point<float> polar (juce::Point<float> centre, float radius, float angle);

// Strokes a path several times, wide and faint to narrow and strong: a soft light around it.
void strokeGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float coreWidth, float spread,
                 float strength = 1.0f);

// Fills a soft round light.
void fillHalo (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float alpha);

// A frame-stacked image: frame i is painted into (0, i * frameHeight, width, frameHeight).
juce::Image makeStrip (int width, int frameHeight, int frameCount,
                       const std::function<void (juce::Graphics&, int frame, juce::Rectangle<float> area)>& paint);

// A rounded push-button cap, as used by every keycap switch.
void drawKeycap (juce::Graphics& g, juce::Rectangle<float> area, bool lit, juce::Colour litColour, float corner = 4.0f);

// A recessed area printed into the panel.
void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner, float depth = 1.0f);

// Round knob with a knurled skirt, a spun cap and a pointer, turned to the given angle.
struct KnobLook
{
    float bodyRadius = 40.0f;
    float ringRadius = 48.0f;
    float ringWidth = 3.0f;
    int ridges = 36;
};

void drawKnob (juce::Graphics& g, juce::Point<float> centre, const KnobLook& look,
               float angle, float litFrom, float litTo);

// Cubic curve with positions measured along its length.
class Track
{
public:
    Track (juce::Point<float> p0, juce::Point<float> p1, juce::Point<float> p2, juce::Point<float> p3);

    juce::Point<float> at (float fraction) const;
    juce::Point<float> normalAt (float fraction) const;   // unit normal, to the left of the travel
    juce::Path segment (float from, float to) const;
    Track offset (juce::Point<float> delta) const;

private:
    float parameterFor (float fraction) const;
    juce::Point<float> bezier (float t) const;

    juce::Point<float> p[4];
    std::vector<float> lengths;
};

} // namespace imagegen
