#pragma once

#include "gui/IOMeter.h"
#include "gui/MSlider.h"
#include "gui/MToggleButton.h"
#include "lookandfeel/ButtonLAF.h"
#include "lookandfeel/SliderLAF.h"
#include "presets/PresetManagerGui.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class PluginProcessor;

// The main control panel: the left-hand strip of the editor with every control of the plug-in,
// the preset bar, the level read-out and the A/B compare. The editor draws the background
// picture; the panel paints only the overlays of the bands that are switched off.
//
// Controls are laid out on a 480 x 1378 grid (twice the 240 x 689 design size) and scaled to the
// panel's size. Every slider is named after its identifier. The panel hears the mouse events of
// all its descendants.
//
// Timers: 0 every 100 ms (host refresh, lit and dark pictures, step sliders, the oversampling
// switch, the stage audition); 1 every 500 ms (labels).
class PluginGUI : public juce::AudioProcessorEditor,
                  public juce::Button::Listener,
                  public juce::Slider::Listener,
                  public juce::MultiTimer
{
public:
    // Where the panel reads the held keys and the mouse position: the desktop's by default
    // (keys read at the moment, not as last seen by an event). Tests without a display give
    // their own.
    struct InputSource
    {
        std::function<juce::ModifierKeys()> heldKeys;
        // The mouse position relative to the given component.
        std::function<juce::Point<int> (const juce::Component&)> mousePosition;

        static InputSource desktop();
    };

    explicit PluginGUI (PluginProcessor& processor, InputSource input = InputSource::desktop());
    ~PluginGUI() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void timerCallback (int timerID) override;

    // The four equaliser bands with their controls.
    struct Band
    {
        struct Spec;
        explicit Band (const Spec& spec);

        const Spec& spec;
        LAFs::ButtonLAF onLaf;
        MToggleButton onSwitch;
        LAFs::SliderLAF gainLaf;
        MSlider gainKnob;
        LAFs::SliderLAF frequencyLaf;
        MSlider frequencyKnob;
        // A transparent selector over the frequency knob that moves it through the nominal
        // steps while the step switch is on.
        LAFs::SliderLAF stepLaf;
        MSlider stepSlider;
        LAFs::SliderLAF typeLaf;
        MSlider typeSelector;
        MToggleButton stepSwitch;        // drawn by the shared step-switch look-and-feel
        std::array<MToggleButton, 3> typeHotSpot; // invisible; "Punchx1", "Punchx2", "Peak"

        const juce::Array<float>& nominalSteps() const;
    };

    enum class BandId
    {
        hb,
        hmb,
        lmb,
        lb
    };

    Band& band (BandId id) noexcept;

    // The index of the band's nominal step nearest to the frequency; the first of equally near
    // steps wins. With an empty table, the step slider's current value.
    float nearestStepIndex (BandId id, int frequency) const;
    // Every band's step slider to the step nearest its frequency (asynchronous notification).
    void syncSteppedSliders();
    // Shows the knobs' value boxes while the setting kept in the preset files asks for them or
    // Shift is held, and hides them otherwise.
    void refreshLabels();
    // Stores the panel's size in the state and asks the host to register the change.
    void storePanelSize();

    static constexpr int mainTimer = 0;
    static constexpr int labelsTimer = 1;
    static constexpr int mainPeriod = 100;
    static constexpr int labelsPeriod = 500;
    static constexpr float gridWidth = 480.0f, gridHeight = 1378.0f;

    // Members in construction order; the controls in the order of the control table.
    PresetManagerGui presetBar;
    PluginProcessor& pluginProcessor;
    LAFs::ButtonLAF hotSpotLaf { 0, false, false };
    LAFs::ButtonLAF stepSwitchLaf { 12, false, false };

    LAFs::SliderLAF mixLaf { 19 };
    MSlider mixKnob;
    LAFs::ButtonLAF lpOnLaf { 8, false, false };
    MToggleButton lpOnSwitch;
    LAFs::SliderLAF lpLaf { 11 };
    MSlider lpSelector;
    Band hb;
    LAFs::SliderLAF voicingLaf { 9 };
    MSlider voicingKnob;
    Band hmb;
    LAFs::SliderLAF outputGainLaf { 13 };
    MSlider outputGainKnob;
    LAFs::ButtonLAF meterModeInLaf { 24, false, false };
    MToggleButton meterModeInButton;
    LAFs::ButtonLAF meterModeOutLaf { 25, false, false };
    MToggleButton meterModeOutButton;
    IOMeter ioMeter;
    Band lmb;
    LAFs::ButtonLAF hpOnLaf { 9, false, false };
    MToggleButton hpOnSwitch;
    LAFs::SliderLAF hpLaf { 10 };
    MSlider hpSelector;
    Band lb;
    LAFs::SliderLAF tremorLaf { 12 };
    MSlider tremorSlider;
    LAFs::ButtonLAF lsOnLaf { 10, false, false };
    MToggleButton lsOnSwitch;
    LAFs::SliderLAF lsGainLaf { 16 };
    MSlider lsGainKnob;
    LAFs::SliderLAF lsFrequencyLaf { 15 };
    MSlider lsFrequencyKnob;
    LAFs::SliderLAF hsFrequencyLaf { 17 };
    MSlider hsFrequencyKnob;
    LAFs::ButtonLAF hsOnLaf { 11, false, false };
    MToggleButton hsOnSwitch;
    LAFs::SliderLAF hsGainLaf { 18 };
    MSlider hsGainKnob;
    LAFs::ButtonLAF bypassLaf { 2, false, false };
    MToggleButton bypassSwitch;
    LAFs::ButtonLAF polarityLaf { 3, false, false };
    MToggleButton polaritySwitch;
    LAFs::ButtonLAF oversamplingLaf { 4, false, false };
    MToggleButton oversamplingSwitch;
    LAFs::ButtonLAF hammerLaf { 15, false, false };
    MToggleButton hammerSwitch;
    LAFs::ButtonLAF dualMonoLaf { 5, false, false };
    MToggleButton dualMonoSwitch;
    LAFs::ButtonLAF compareSwitchLaf { 16, false, false };
    MToggleButton compareSwitchButton;
    LAFs::ButtonLAF compareCopyLaf { 17, false, true };
    MToggleButton compareCopyButton;
    LAFs::ButtonLAF sizeLaf { 23, false, true };
    MToggleButton sizeButton;

    // Overlays of HB, HMB, LMB and LB.
    std::array<juce::Image, 4> bandOverlays;

    // Clicked by timer 0 to flip the hidden "Dump Info" parameter, so that the host registers a
    // change of the state; never placed, so never clickable.
    MToggleButton hostRefreshButton;

private:
    // A control with its place on the grid, in stacking order.
    struct Placement
    {
        juce::Component* component;
        MSlider* slider;           // or
        MToggleButton* button;     // or neither
        LAFs::SliderLAF* sliderLaf;
        LAFs::ButtonLAF* buttonLaf;
        juce::Rectangle<int> grid;
        juce::String parameter;    // the bound parameter; empty for none
    };

    // Controls of the stage audition; a single control stands three times.
    using AuditionGroup = std::array<MSlider*, 3>;

    float nearestStepIndex (const Band& b, int frequency) const;
    // The band's step slider to the step nearest its frequency (asynchronous notification).
    void snapStepSlider (Band& b);
    void buildPlacements();
    void addBandPlacements (Band& b, bool withHotSpots);
    void addHotSpotPlacements (Band& b);
    void attachControls();

    void placeComponent (juce::Rectangle<int> grid, juce::Component& component);
    void placeButton (juce::Rectangle<int> grid, juce::Button& button, LAFs::ButtonLAF& laf);
    void placeSlider (juce::Rectangle<int> grid, MSlider& slider, LAFs::SliderLAF& laf);
    void initSlider (MSlider& slider, LAFs::SliderLAF& laf);
    void initToggleButton (MToggleButton& button, LAFs::ButtonLAF& laf);

    void updateSwitchedPicture (MSlider& selector, LAFs::SliderLAF& laf, const juce::Button& onSwitch, bool offAtEnd);
    void updateGainPicture (MSlider& knob, LAFs::SliderLAF& laf, const juce::Button& onSwitch, float litBelow);
    void updateStepSlider (Band& b);
    void updateOversamplingSwitch();

    void dimLinkedGroup (size_t group, juce::ModifierKeys keys);
    void restoreLinkedGroup (size_t group, juce::ModifierKeys keys);
    void switchGroup (size_t group, bool on);
    void forwardMouseEvent (LAFs::SliderLAF& laf, int kind);
    void forwardStepSliderEvent (const juce::MouseEvent& event, int kind);

    void meterModeClicked (juce::Button& clicked, juce::Button& other);
    void compareSwitched();

    std::array<Band*, 4> bandsInOrder() noexcept; // HB, HMB, LMB, LB
    std::array<const Band*, 4> bandsInOrder() const noexcept;
    std::array<LAFs::SliderLAF*, 18> knobLafs() noexcept;

    InputSource input;
    std::vector<Placement> placements;
    std::array<AuditionGroup, 11> auditionGroups {};
    // Groups this panel switched off and has not yet switched on again.
    std::array<bool, 11> auditioned {};

    // Released first when the panel goes.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginGUI)
};
