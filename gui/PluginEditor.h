#pragma once

#include "gui/IRGraph.h"
#include "gui/PluginGUI.h"
#include "gui/PictureCache.h"
#include "gui/TransitionComponent.h"
#include "gui/UserGuides.h"
#include "gui/VersionWindowGui.h"
#include "lookandfeel/ButtonLAF.h"
#include "lookandfeel/SliderLAF.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

// The plug-in's editor window: the main panel, and beside it, while shown, the response graph
// with its zoom strip and spectrum switch; the options menu and the about panel. The window keeps
// its aspect ratio and lays itself out in design units that scale with its size: 240 x 689 while
// the graph is hidden (narrow), 840 x 689 while it is shown (wide). Bounds of another shape,
// as a host may impose, hold the layout at one scale in their top left; the rest is filled.
//
// What outlives the editor is held by the processor: the size, zoom, spectrum switch and version
// as stored values of the state, and whether the graph is shown.
//
// Timers: 0 (100 ms) about panel and hammer overlay, 11 (30 ms) sample rate of the graph,
// 12 (10 ms) response measurement while the graph is shown.
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::MultiTimer
{
public:
    explicit PluginEditor (PluginProcessor& processor);
    ~PluginEditor() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    int getControlParameterIndex (juce::Component& component) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void timerCallback (int timerID) override;

    // The stored size, checked against the limits, else the design size; position kept.
    void restoreSavedSize();
    // Aspect ratio and resize limits of the current layout, then the stored size exactly.
    void applySizeLimits();

    void handleOptionsMenuResult (int result);
    void buildGuidePaths();
    void openGuideFile (const juce::String& path);
    void showMissingFileWarning();
    void showAbout();
    void setAboutVisible (bool shown);

    float getDesignWidth() const noexcept { return designWidth; }

    static constexpr int aboutAndHammerTimer = 0, sampleRateTimer = 11, measurementTimer = 12;
    static constexpr int aboutAndHammerPeriod = 100, sampleRatePeriod = 30, measurementPeriod = 10;

private:
    void initToggleButton (juce::ToggleButton& button, LAFs::ButtonLAF& laf);
    void initSlider (juce::Slider& slider, LAFs::SliderLAF& laf);
    // On the grid of twice the design resolution; the image fills the whole button.
    void placeButton (float x, float y, float w, float h, juce::ToggleButton& button, LAFs::ButtonLAF& laf);
    juce::Rectangle<int> onDesignGrid (float x, float y, float w, float h, float unit) const;
    // Where the layout is drawn: the editor's bounds at the layout's aspect ratio.
    juce::Rectangle<int> layoutArea() const;
    void showOptionsMenu();
    void toggleGraph();
    void selectBackground();
    void resyncAfterPresetLoad();

public:
    // The processor first: members below are made with it.
    PluginProcessor& pluginProcessor;

    // Each look-and-feel is declared before its control, so that the control goes first.
    LAFs::ButtonLAF optionsLaf { 18, false, true };
    juce::ToggleButton optionsButton;
    LAFs::ButtonLAF hpfPositionLaf { LAFs::ButtonLAF::overlayStyle, false, false };
    juce::ToggleButton hpfPositionButton;
    int lastHammerValue = -1;
    juce::PopupMenu optionsMenu;
    PluginGUI mainPanel;
    juce::Image background;
    // background as drawn at the current size.
    PictureCache backgroundCache;
    juce::Image blurredSnapshot;
    juce::Colour dimColour { 0xff232323 };
    // Fills the editor beyond the layout when the host gives it another shape.
    juce::Colour spareColour;
    VersionWindowGui versionWindow;
    GuidePaths guidePaths;
    TransitionComponent transition;
    LAFs::ButtonLAF graphLaf { 27, false, false };
    juce::ToggleButton graphButton;
    IRGraph irGraph;
    juce::Image zoomScale;
    LAFs::SliderLAF zoomLaf { 0 };
    juce::Slider zoomSlider;
    LAFs::ButtonLAF zoomInLaf { 0, false, false };
    juce::ToggleButton zoomInButton;
    LAFs::ButtonLAF zoomOutLaf { 0, false, false };
    juce::ToggleButton zoomOutButton;
    LAFs::ButtonLAF spectrumLaf { 28, false, false };
    juce::ToggleButton spectrumButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> hpfPositionAttachment;
    float designWidth = 240.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
