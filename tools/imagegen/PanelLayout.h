#pragma once

#include "tools/imagegen/Drawing.h"

// Where the controls of the panel sit on its 480 x 1378 picture, and the geometry that the
// control pictures and the printing around them share.
namespace imagegen::layout
{

using R = juce::Rectangle<float>;

// Controls of the main panel (x, y, w, h on the panel picture).
const R mix { 408, 68, 70, 70 };
const R lpOn { 101, 136, 65, 38 };
const R lpSelector { 76, 164, 119, 194 };
const R hpOn { 85, 810, 65, 38 };
const R hpSelector { 43, 838, 124, 236 };
const R voicing { 35, 405, 100, 125 };
const R output { 35, 543, 100, 125 };
const R meterIn { 50, 731, 69, 53 };
const R meterOut { 50, 667, 69, 53 };
const R meter { 50, 685, 70, 105 };
const R tremor { 128, 1041, 214, 135 };
const R lsOn { 43, 1132, 63, 38 };
const R lsGain { 14, 1160, 109, 161 };
const R lsFreq { 106, 1179, 105, 140 };
const R hsFreq { 269, 1179, 104, 140 };
const R hsOn { 376, 1133, 63, 38 };
const R hsGain { 357, 1160, 109, 161 };

const R bypass { 7, 1334, 45, 38 };
const R polarity { 56, 1334, 45, 38 };
const R oversampling { 105, 1334, 45, 38 };
const R hammer { 154, 1334, 45, 38 };
const R dualMono { 203, 1334, 45, 38 };
const R compare { 255, 1334, 80, 38 };
const R compareCopy { 340, 1334, 56, 38 };
const R size { 410, 1334, 79, 38 };

const R presetBar { 0, 5, 400, 38 };
const R options { 426, 5, 46, 38 };
const R hpPosition { 19, 911, 56, 84 };
const R graphButton { 454, 150, 26, 82 };

// Editor parts of the wide picture.
const R graphArea { 480, 0, 1150, 1378 };
const R zoomStrip { 1630, 0, 50, 1378 };
const R zoomScale { 1635, 50, 40, 1280 };
const R zoomIn { 1630, 0, 50, 80 };
const R zoomOut { 1630, 1298, 50, 80 };

struct Band
{
    const char* name;
    R onSwitch, gain, freq, type, step;
    float hitWidth;               // width fraction of the on switch's hit area
    int gainFrames;
    float gainSkew;
    std::vector<float> steps;     // the nominal step frequencies
    float freqStart, freqEnd, freqSkew;
    int freqFrameSize;            // width of the knob picture
    int freqFrameHeight;
    juce::Rectangle<int> overlayArea;   // visible part of the band's overlay
};

const std::vector<Band>& bands();      // HB, HMB, LMB, LB

// Picture of a slider drawn by its look-and-feel: full slider width, aspect of the frame, centred
// at the slider's centre with the vertical factor of its style.
R imageRect (R slider, float frameWidth, float frameHeight, float verticalFactor);

// Curves of the curved sliders, in fractions of the slider's size (they are also the hit areas).
enum class Curve { bulgeLeft, bulgeRight, bulgeDown };
Track curveFor (Curve curve, R slider);

// Proportion of a value on a skewed range.
float proportion (float value, float start, float end, float skew);

// Knob travel: 270 degrees, centred on twelve o'clock.
float knobAngle (float proportionOfTravel);

juce::String frequencyLabel (float hz);

} // namespace imagegen::layout
