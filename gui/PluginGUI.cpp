/*
 * Builds the main panel from one table of controls, which gives each its look-and-feel, its grid
 * position and, where it has one, its parameter. Construction, attachment, stacking and resizing
 * all walk that table, so a control entered there needs no code of its own for them. Parameter
 * values travel through JUCE attachments, while the callbacks deal with what lies beyond a single
 * parameter: stepped frequencies, the meter mode and the A/B comparison. A timer compares the
 * controls with the switches and the held keys and updates pictures, visibility and the audition
 * of stages. The four bands share one type, and their differences stand in constant tables.
 */
#include "gui/PluginGUI.h"

#include "BinaryData.h"
#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "dsp/StepTables.h"
#include "gui/SliderShape.h"
#include "presets/PresetRewriting.h"

#include <cmath>

// What sets one band apart from another: look-and-feel styles, identifiers, step frequencies and
// grid positions. The identifiers and steps are held by reference and must outlive the table.
// specOf fills the fields by position, so a field added or moved here has to be added or moved in
// all four tables.
struct PluginGUI::Band::Spec
{
    int onStyle;
    float onHitWidth;
    int gainStyle, frequencyStyle;
    const juce::String& onParameter;
    const juce::String& gainId;
    const juce::String& frequencyId;
    const juce::String& stepId;
    const juce::String& typeId;
    const juce::String& stepSwitchParameter;
    const juce::Array<float>& steps;
    // Positions on a grid of 480 x 1378, twice the design size; placeComponent scales them to the
    // panel.
    juce::Rectangle<int> onGrid, gainGrid, frequencyGrid, typeGrid, stepSwitchGrid;
    // Left edges only: the widths come from hotSpotWidths, and the row and height from typeGrid.
    std::array<int, 3> hotSpotX;
};

namespace
{
    using Grid = juce::Rectangle<int>;

    // initSlider recognises the type selectors by this style and turns their text box off.
    constexpr int typeSelectorStyle = 14;
    constexpr int hotSpotStyle = 0;
    // Together the three spots cover the selector's 120 units. For the first band they run from
    // 278 to 323, 323 to 361 and 360 to 398, which is 278 + 120.
    constexpr std::array<int, 3> hotSpotWidths { 45, 38, 38 };

    // The tables are static because a Band keeps a reference to its table for its whole life. The
    // last band is returned after the switch, so that each path returns a table.
    const PluginGUI::Band::Spec& specOf (PluginGUI::BandId id)
    {
        using Spec = PluginGUI::Band::Spec;
        static const Spec hb { 13, 0.7f, 8, 4, qd_k735_eq4act_btn, qd_k735_eq4gain_sldr, qd_k735_eq4freq_sldr,
                               qd_k735_eq4stpfreq_sldr, qd_k735_hbtype_sldr, qd_k735_hbstp_btn, hbNominalSteps,
                               { 174, 130, 120, 54 }, { 284, 165, 119, 194 }, { 175, 187, 129, 160 },
                               { 278, 133, 120, 42 }, { 376, 235, 45, 45 }, { 278, 323, 360 } };
        static const Spec hmb { 13, 0.83f, 7, 3, qd_k735_eq3act_btn, qd_k735_eq3gain_sldr, qd_k735_eq3freq_sldr,
                                qd_k735_eq3stpfreq_sldr, qd_k735_mhbtype_sldr, qd_k735_mhbstp_btn, mhbNominalSteps,
                                { 168, 341, 120, 54 }, { 292, 381, 121, 203 }, { 168, 398, 143, 176 },
                                { 282, 346, 120, 42 }, { 384, 452, 45, 45 }, { 282, 327, 364 } };
        static const Spec lmb { 14, 0.83f, 6, 2, qd_k735_eq2act_btn, qd_k735_eq2gain_sldr, qd_k735_eq2freq_sldr,
                                qd_k735_eq2stpfreq_sldr, qd_k735_lmbtype_sldr, qd_k735_lmbstp_btn, lmbNominalSteps,
                                { 165, 564, 120, 54 }, { 303, 605, 119, 214 }, { 162, 623, 155, 192 },
                                { 288, 569, 120, 42 }, { 396, 683, 45, 45 }, { 288, 333, 370 } };
        static const Spec lb { 14, 0.7f, 5, 1, qd_k735_eq1act_btn, qd_k735_eq1gain_sldr, qd_k735_eq1freq_sldr,
                               qd_k735_eq1stpfreq_sldr, qd_k735_lbtype_sldr, qd_k735_lbstp_btn, lbNominalSteps,
                               { 178, 803, 120, 54 }, { 312, 843, 124, 236 }, { 151, 861, 177, 219 },
                               { 293, 808, 120, 42 }, { 410, 931, 45, 45 }, { 293, 338, 374 } };

        switch (id)
        {
            case PluginGUI::BandId::hb:  return hb;
            case PluginGUI::BandId::hmb: return hmb;
            case PluginGUI::BandId::lmb: return lmb;
            case PluginGUI::BandId::lb:  break;
        }

        return lb;
    }

    // Band gains, the high- and low-pass selectors and the shelf gains turn with vertical drags.
    bool dragsVertically (int style)
    {
        // Styles 5 to 8 are the gain styles of the four band tables above.
        return (style >= 5 && style <= 8) || style == 10 || style == 11 || style == 16 || style == 18;
    }

    // A grid value on the panel: the grid is twice the 240 x 689 design size.
    int scaleToPanel (int gridValue, int panelSize, float designSize)
    {
        // At a panel width of 240 a grid value of 408 gives 204, and at 360 it gives 306.
        // Fractions are cut off: 35 at a width of 240 gives 17.5 and so 17.
        return (int) ((float) gridValue * 0.5f * (float) panelSize / designSize);
    }

    juce::Image overlayImage (const void* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }
}

// The real keyboard and mouse; the constructor accepts other functions in their place. The keys
// are asked of the system rather than taken from the last event, so a key released while another
// window has the focus is noticed as well.
PluginGUI::InputSource PluginGUI::InputSource::desktop()
{
    return { [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); },
             [] (const juce::Component& c) { return c.getMouseXYRelative(); } };
}

PluginGUI::Band::Band (const Spec& s)
    : spec (s),
      onLaf (s.onStyle, false, false),
      gainLaf (s.gainStyle),
      gainKnob (s.gainId),
      frequencyLaf (s.frequencyStyle),
      frequencyKnob (s.frequencyId),
      stepLaf (0),
      stepSlider (s.stepId),
      typeLaf (typeSelectorStyle),
      typeSelector (s.typeId)
{
    onSwitch.hitRect = { 0.1f, 0.2f, s.onHitWidth, 0.6f };
}

const juce::Array<float>& PluginGUI::Band::nominalSteps() const
{
    return spec.steps;
}

// The table is built first, since attaching, adding and placing all walk it. The attachments set
// the controls before the panel registers as a listener, so these first values do not arrive as
// changes made by the user; what depends on them is brought up to date by hand further down.
PluginGUI::PluginGUI (PluginProcessor& processorToUse, InputSource inputToUse)
    : juce::AudioProcessorEditor (processorToUse),
      presetBar (processorToUse),
      pluginProcessor (processorToUse),
      mixKnob (qd_k735_mix_sldr),
      lpSelector (qd_k735_lpf_btn),
      hb (specOf (BandId::hb)),
      voicingKnob (qd_k735_voicing_sldr),
      hmb (specOf (BandId::hmb)),
      outputGainKnob (qd_k735_outgain_btn),
      ioMeter (processorToUse),
      lmb (specOf (BandId::lmb)),
      hpSelector (qd_k735_hpf_sldr),
      lb (specOf (BandId::lb)),
      tremorSlider (qd_k735_trgain_btn),
      lsGainKnob (qd_k735_lsfgain_sldr),
      lsFrequencyKnob (qd_k735_lsfreq_sldr),
      hsFrequencyKnob (qd_k735_hsfreq_sldr),
      hsGainKnob (qd_k735_lsgain_sldr),
      input (std::move (inputToUse))
{
    bypassSwitch.setName (qd_k735_bypass_btn);
    polaritySwitch.setName (qd_k735_pol_btn);
    oversamplingSwitch.setName (qd_k735_os_btn);

    buildPlacements();
    attachControls();

    // Listening to its own children as well is what brings the step sliders' mouse events to the
    // handlers at the end.
    addMouseListener (this, true);

    startTimer (mainTimer, mainPeriod);
    startTimer (labelsTimer, labelsPeriod);

    // This button is not in the table, so resized gives it no bounds. It is there for
    // timerCallback to click.
    initToggleButton (hostRefreshButton, hotSpotLaf);
    addAndMakeVisible (presetBar);

    for (auto* b : bandsInOrder())
    {
        // The slider holds an index into the step list, not a frequency: seven steps give 0 to 6.
        // An empty list would give an end of -1, which jmax raises to 0.
        b->stepSlider.setRange (0.0, (double) juce::jmax (0, b->nominalSteps().size() - 1), 1.0);
        b->stepLaf.setTextBoxEnabled (false);
    }

    const auto meterMode = (int) pluginProcessor.getExtraValue (qd_k735_iometermode_btn, extraType);
    meterModeInButton.setToggleState (meterMode != 0, juce::dontSendNotification);
    meterModeOutButton.setToggleState (meterMode != 0, juce::dontSendNotification);
    // The stored setting and the display mode run opposite ways: 0 is mode 1 and anything else is
    // mode 0. meterModeClicked keeps the same rule.
    ioMeter.displayMode = meterMode == 0 ? 1 : 0;

    // In stacking order: a later child lies on top and is asked first whether it takes a click.
    for (auto& p : placements)
    {
        // An entry with neither a slider nor a button, such as the meter, is a plain component and
        // gets no look-and-feel.
        if (p.slider != nullptr)
            initSlider (*p.slider, *p.sliderLaf);
        else if (p.button != nullptr)
            initToggleButton (*p.button, *p.buttonLaf);
        else
            addAndMakeVisible (*p.component);
    }

    // Needs the ranges set above: a step index beyond the default range would be clamped.
    syncSteppedSliders();

    const auto secondSide = pluginProcessor.compareSlot != 0;
    // Silent, because a notification would run compareSwitched and swap the two states merely by
    // opening the editor.
    compareSwitchButton.setToggleState (secondSide, juce::dontSendNotification);
    compareCopyLaf.selectImagePair (secondSide);

    // The step switches got their states before the panel was listening, so the click handler is
    // called once for each to set the gain knob's interval.
    for (auto* b : { &lb, &lmb, &hmb, &hb })
        buttonClicked (&b->stepSwitch);

    refreshLabels();

    // Stored in the order of bandsInOrder, because paint uses one index for both.
    bandOverlays[0] = overlayImage (BinaryData::xOVER4_png, BinaryData::xOVER4_pngSize);
    bandOverlays[1] = overlayImage (BinaryData::xOVER3_png, BinaryData::xOVER3_pngSize);
    bandOverlays[2] = overlayImage (BinaryData::xOVER2_png, BinaryData::xOVER2_pngSize);
    bandOverlays[3] = overlayImage (BinaryData::xOVER1_png, BinaryData::xOVER1_pngSize);
}

// The timers stop first, so no tick meets a half-dismantled panel. The attachments are dropped
// while their controls still exist, and each control then lets go of its look-and-feel before
// either is destroyed.
PluginGUI::~PluginGUI()
{
    stopTimer (mainTimer);
    stopTimer (labelsTimer);

    // A stage auditioned with Ctrl+Alt comes back even when the keys are still held, or were
    // released where the panel could not see it.
    for (size_t g = 0; g < auditionGroups.size(); ++g)
        if (auditioned[g])
            switchGroup (g, true);

    removeMouseListener (this);

    buttonAttachments.clear();
    sliderAttachments.clear();

    hostRefreshButton.setLookAndFeel (nullptr);
    for (auto& p : placements)
        p.component->setLookAndFeel (nullptr);
}

//==============================================================================
// The control table

void PluginGUI::addBandPlacements (Band& b, bool withHotSpots)
{
    // The step slider takes the same grid as the frequency knob and is added after it, so it
    // covers the knob while it is visible. Its empty parameter keeps attachControls from binding
    // it; it acts through the frequency knob instead.
    const auto& s = b.spec;
    placements.push_back ({ &b.onSwitch, nullptr, &b.onSwitch, nullptr, &b.onLaf, s.onGrid, s.onParameter });
    placements.push_back ({ &b.gainKnob, &b.gainKnob, nullptr, &b.gainLaf, nullptr, s.gainGrid, s.gainId });
    placements.push_back ({ &b.frequencyKnob, &b.frequencyKnob, nullptr, &b.frequencyLaf, nullptr, s.frequencyGrid, s.frequencyId });
    placements.push_back ({ &b.stepSlider, &b.stepSlider, nullptr, &b.stepLaf, nullptr, s.frequencyGrid, {} });
    placements.push_back ({ &b.typeSelector, &b.typeSelector, nullptr, &b.typeLaf, nullptr, s.typeGrid, s.typeId });
    placements.push_back ({ &b.stepSwitch, nullptr, &b.stepSwitch, nullptr, &stepSwitchLaf, s.stepSwitchGrid, s.stepSwitchParameter });

    if (withHotSpots)
        addHotSpotPlacements (b);
}

void PluginGUI::addHotSpotPlacements (Band& b)
{
    // Three buttons in a row over the type selector; a click on number k sets the selector to k,
    // as buttonClicked does it. They have no parameter of their own.
    const auto& s = b.spec;

    for (size_t k = 0; k < b.typeHotSpot.size(); ++k)
        placements.push_back ({ &b.typeHotSpot[k], nullptr, &b.typeHotSpot[k], nullptr, &hotSpotLaf,
                                { s.hotSpotX[k], s.typeGrid.getY(), hotSpotWidths[k], s.typeGrid.getHeight() }, {} });
}

void PluginGUI::buildPlacements()
{
    // Each control is entered twice, as the general component and under its own kind. The loops
    // choose their branch by which of the two typed pointers is set, so just one of them may be.
    const auto slider = [this] (MSlider& control, LAFs::SliderLAF& laf, Grid grid, const juce::String& parameter)
    { placements.push_back ({ &control, &control, nullptr, &laf, nullptr, grid, parameter }); };
    const auto button = [this] (MToggleButton& control, LAFs::ButtonLAF& laf, Grid grid, const juce::String& parameter)
    { placements.push_back ({ &control, nullptr, &control, nullptr, &laf, grid, parameter }); };

    // The order differs from the table where a switch must lie over its selector or knob.
    slider (mixKnob, mixLaf, { 408, 68, 70, 70 }, qd_k735_mix_sldr);
    slider (lpSelector, lpLaf, { 76, 164, 119, 194 }, qd_k735_lpf_btn);
    // Added after its selector: the two share the grid rows 164 to 174, and there the switch lies
    // on top.
    button (lpOnSwitch, lpOnLaf, { 101, 136, 65, 38 }, qd_k735_lpactv_btn);
    addBandPlacements (hb, true);
    slider (voicingKnob, voicingLaf, { 35, 405, 100, 125 }, qd_k735_voicing_sldr);
    addBandPlacements (hmb, true);
    slider (outputGainKnob, outputGainLaf, { 35, 543, 100, 125 }, qd_k735_outgain_btn);
    placements.push_back ({ &ioMeter, nullptr, nullptr, nullptr, nullptr, { 50, 685, 70, 105 }, {} });
    // Both meter-mode buttons lie partly over the meter, whose rows run from 685 to 790, so they
    // are added after it.
    button (meterModeInButton, meterModeInLaf, { 50, 731, 69, 53 }, {});
    button (meterModeOutButton, meterModeOutLaf, { 50, 667, 69, 53 }, {});
    addBandPlacements (lmb, true);
    button (hpOnSwitch, hpOnLaf, { 85, 810, 65, 38 }, qd_k735_hpactv_btn);
    slider (hpSelector, hpLaf, { 43, 838, 124, 236 }, qd_k735_hpf_sldr);
    // The hot spots of this band are left out here and added after the tremor slider.
    addBandPlacements (lb, false);
    // Lies over the lower edge of the band's frequency knob, which reaches down to 861 + 219 =
    // 1080 while this slider starts at 1041.
    slider (tremorSlider, tremorLaf, { 128, 1041, 214, 135 }, qd_k735_trgain_btn);
    addHotSpotPlacements (lb);
    slider (lsGainKnob, lsGainLaf, { 14, 1160, 109, 161 }, qd_k735_lsfgain_sldr);
    slider (lsFrequencyKnob, lsFrequencyLaf, { 106, 1179, 105, 140 }, qd_k735_lsfreq_sldr);
    button (lsOnSwitch, lsOnLaf, { 43, 1132, 63, 38 }, qd_k735_lsactv_btn);
    slider (hsFrequencyKnob, hsFrequencyLaf, { 269, 1179, 104, 140 }, qd_k735_hsfreq_sldr);
    slider (hsGainKnob, hsGainLaf, { 357, 1160, 109, 161 }, qd_k735_lsgain_sldr);
    button (hsOnSwitch, hsOnLaf, { 376, 1133, 63, 38 }, qd_k735_hsactv_btn);
    button (bypassSwitch, bypassLaf, { 7, 1334, 45, 38 }, qd_k735_bypass_btn);
    button (polaritySwitch, polarityLaf, { 56, 1334, 45, 38 }, qd_k735_pol_btn);
    button (oversamplingSwitch, oversamplingLaf, { 105, 1334, 45, 38 }, qd_k735_os_btn);
    button (hammerSwitch, hammerLaf, { 154, 1334, 45, 38 }, qd_k735_hammeractv_btn);
    button (dualMonoSwitch, dualMonoLaf, { 203, 1334, 45, 38 }, qd_k735_dualmono_btn);
    button (compareSwitchButton, compareSwitchLaf, { 255, 1334, 80, 38 }, {});
    button (compareCopyButton, compareCopyLaf, { 340, 1334, 56, 38 }, {});
    button (sizeButton, sizeLaf, { 410, 1334, 79, 38 }, {});

    // Each group is the set of controls that are dimmed together, with their names standing for
    // the stages to skip. Every group has three places; one with fewer controls repeats an entry,
    // which only applies the same setting again.
    auditionGroups = { {
        { &lpSelector, &lpSelector, &lpSelector },
        { &hb.frequencyKnob, &hb.stepSlider, &hb.gainKnob },
        { &hmb.frequencyKnob, &hmb.stepSlider, &hmb.gainKnob },
        { &lmb.frequencyKnob, &lmb.stepSlider, &lmb.gainKnob },
        { &lb.frequencyKnob, &lb.stepSlider, &lb.gainKnob },
        { &hpSelector, &hpSelector, &hpSelector },
        { &lsFrequencyKnob, &lsGainKnob, &lsGainKnob },
        { &hsFrequencyKnob, &hsGainKnob, &hsGainKnob },
        { &tremorSlider, &tremorSlider, &tremorSlider },
        { &mixKnob, &mixKnob, &mixKnob },
        { &voicingKnob, &voicingKnob, &voicingKnob },
    } };
}

// Binds each table entry that names a parameter. Entries without one, such as the hot spots and
// the compare buttons, are handled in buttonClicked or by the timer.
void PluginGUI::attachControls()
{
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    auto& tree = pluginProcessor.getValueTreeState();

    const auto attachButton = [&] (const juce::String& parameter, juce::Button& control)
    {
        // A name the tree does not know is passed over, since JUCE's attachments expect the
        // parameter to exist.
        if (tree.getParameter (parameter) != nullptr)
            buttonAttachments.push_back (std::make_unique<ButtonAttachment> (tree, parameter, control));
    };

    attachButton (qd_k735_infodump_btn, hostRefreshButton);

    for (auto& p : placements)
    {
        if (p.parameter.isEmpty())
            continue;

        if (p.button != nullptr)
            attachButton (p.parameter, *p.button);
        else if (p.slider != nullptr && tree.getParameter (p.parameter) != nullptr)
            sliderAttachments.push_back (std::make_unique<SliderAttachment> (tree, p.parameter, *p.slider));
    }
}

//==============================================================================
// Placement

void PluginGUI::placeComponent (Grid grid, juce::Component& component)
{
    // On a panel of 480 x 1378 the grid maps one to one: { 408, 68, 70, 70 } is then also the
    // position in pixels.
    const auto w = getWidth(), h = getHeight();
    component.setBounds (scaleToPanel (grid.getX(), w, 240.0f), scaleToPanel (grid.getY(), h, 689.0f),
                         scaleToPanel (grid.getWidth(), w, 240.0f), scaleToPanel (grid.getHeight(), h, 689.0f));
}

void PluginGUI::placeButton (Grid grid, juce::Button& button, LAFs::ButtonLAF& laf)
{
    placeComponent (grid, button);
    laf.setImageBounds ((float) button.getWidth(), (float) button.getHeight(), 0.0f, 0.0f, 0.0f, 0.0f);
}

// The slider is placed first, because the image bounds are read from its new size.
void PluginGUI::placeSlider (Grid grid, MSlider& slider, LAFs::SliderLAF& laf)
{
    placeComponent (grid, slider);
    laf.setImageBounds ((float) slider.getWidth(), (float) slider.getHeight(), 0.0f, 0.0f, 0.0f, 0.0f);
    SliderShape::forStyle (laf.getStyle()).applyTo (slider);
}

void PluginGUI::initSlider (MSlider& slider, LAFs::SliderLAF& laf)
{
    // knobLafs does not list the type selectors, so refreshLabels never turns their text box on
    // again.
    if (laf.getStyle() == typeSelectorStyle)
        laf.setTextBoxEnabled (false);

    slider.setSliderStyle (dragsVertically (laf.getStyle()) ? juce::Slider::RotaryVerticalDrag
                                                              : juce::Slider::RotaryHorizontalVerticalDrag);
    // Added first: the look-and-feel sizes the value box from the parent, and a slider without
    // one would ask the display.
    addAndMakeVisible (slider);
    slider.setLookAndFeel (&laf);
    slider.addListener (this);
}

void PluginGUI::initToggleButton (MToggleButton& button, LAFs::ButtonLAF& laf)
{
    // The hot spots, and the refresh button that shares their look-and-feel, are kept half
    // transparent.
    if (laf.getStyle() == hotSpotStyle)
        button.setAlpha (0.5f);

    button.setClickingTogglesState (true);
    button.setLookAndFeel (&laf);
    addAndMakeVisible (button);
    button.addListener (this);
}

void PluginGUI::resized()
{
    // The preset bar is not in the table and gets its place here.
    placeComponent ({ 0, 5, 400, 38 }, presetBar);

    for (auto& p : placements)
    {
        if (p.slider != nullptr)
            placeSlider (p.grid, *p.slider, *p.sliderLaf);
        else if (p.button != nullptr)
            placeButton (p.grid, *p.button, *p.buttonLaf);
        else
            placeComponent (p.grid, *p.component);
    }
}

//==============================================================================
// Painting

void PluginGUI::paint (juce::Graphics& g)
{
    // Draws an overlay for each band that is switched off, stretched over the whole panel.
    const auto area = getLocalBounds().toFloat();
    const auto bands = bandsInOrder();

    // LB first, HB last.
    for (size_t i = bands.size(); i-- > 0;)
    {
        auto& b = *bands[i];
        if (b.onSwitch.getToggleState())
            continue;

        // The overlay follows the gain knob: an opacity of 0.4 at the low end, 0.7 halfway and 1.0
        // at the top. sliderValueChanged repaints the panel on a gain change for this reason.
        const auto proportion = (float) b.gainKnob.valueToProportionOfLength (b.gainKnob.getValue());
        g.setOpacity (0.4f + 0.6f * proportion);
        g.drawImage (bandOverlays[i], area, juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
    }
}

//==============================================================================
// Reactions

std::array<PluginGUI::Band*, 4> PluginGUI::bandsInOrder() noexcept
{
    // band and nearestStepIndex index this array with a BandId, so the order here must follow the
    // values of that enumeration, and the overlays must follow the order here.
    return { &hb, &hmb, &lmb, &lb };
}

std::array<const PluginGUI::Band*, 4> PluginGUI::bandsInOrder() const noexcept
{
    return { &hb, &hmb, &lmb, &lb };
}

PluginGUI::Band& PluginGUI::band (BandId id) noexcept
{
    return *bandsInOrder()[(size_t) id];
}

float PluginGUI::nearestStepIndex (BandId id, int frequency) const
{
    return nearestStepIndex (*bandsInOrder()[(size_t) id], frequency);
}

// Looks for the smallest distance. With steps of 100, 200 and 300, a frequency of 160 is 60, 40
// and 140 away and gives index 1. At 150 the first two tie, and the strict comparison keeps the
// lower index, 0. An empty list returns the slider's present position.
float PluginGUI::nearestStepIndex (const Band& b, int frequency) const
{
    const auto& steps = b.nominalSteps();
    auto result = (float) b.stepSlider.getValue();
    auto best = 99999.0f;

    for (int i = 0; i < steps.size(); ++i)
    {
        const auto distance = std::abs (steps[i] - (float) frequency);
        if (distance < best)
        {
            result = (float) i;
            best = distance;
        }
    }

    return result;
}

void PluginGUI::snapStepSlider (Band& b)
{
    // The knob's frequency is cut to whole hertz before the search. The message that follows
    // changes the frequency only while the step switch is on.
    b.stepSlider.setValue (nearestStepIndex (b, (int) b.frequencyKnob.getValue()), juce::sendNotificationAsync);
}

void PluginGUI::syncSteppedSliders()
{
    for (auto* b : bandsInOrder())
        snapStepSlider (*b);
}

void PluginGUI::storePanelSize()
{
    pluginProcessor.setExtraValue (getWidth(), qd_k735_width, extraType);
    pluginProcessor.setExtraValue (getHeight(), qd_k735_height, extraType);
    pluginProcessor.guiRefreshPending = true;
}

std::array<LAFs::SliderLAF*, 18> PluginGUI::knobLafs() noexcept
{
    // The look-and-feels whose text box follows the labels setting. The step sliders and type
    // selectors are left out, as theirs stay off. A knob added here also needs the array size
    // raised, in the return type as well as in the declaration.
    return { &mixLaf, &voicingLaf, &outputGainLaf, &lpLaf,
             &hb.frequencyLaf, &hmb.frequencyLaf, &lmb.frequencyLaf, &lb.frequencyLaf,
             &hb.gainLaf, &hmb.gainLaf, &lmb.gainLaf, &lb.gainLaf,
             &hpLaf, &tremorLaf, &lsFrequencyLaf, &lsGainLaf, &hsFrequencyLaf, &hsGainLaf };
}

void PluginGUI::refreshLabels()
{
    const auto setting = (int) getGlobalSetting (pluginProcessor, qd_k735_glabel_btn, extraType);
    // Holding Shift shows the labels for as long as it is down, since the labels timer asks again
    // at each tick.
    const auto wanted = setting != 0 || input.heldKeys().isShiftDown();

    // The mix knob's look-and-feel records whether the labels show.
    if (wanted != mixLaf.isTextBoxEnabled())
        for (auto* laf : knobLafs())
            laf->setTextBoxEnabled (wanted);
}

// Handles the buttons whose effect goes beyond one parameter; the others fall through, and their
// attachments do the work. The copy button writes the live state over the side that is not live: B
// while the compare switch is on, A while it is off. Afterwards both sides are alike.
void PluginGUI::buttonClicked (juce::Button* button)
{
    for (auto* b : bandsInOrder())
    {
        if (button == &b->stepSwitch)
        {
            // With the step switch on, the gain moves in steps of 0.5, otherwise 0.01. The text is
            // renewed at once, as the value itself has not changed.
            b->gainKnob.valueInterval = b->stepSwitch.getToggleState() ? 0.5f : 0.01f;
            b->gainKnob.updateText();
            return;
        }

        for (size_t k = 0; k < b->typeHotSpot.size(); ++k)
        {
            if (button == &b->typeHotSpot[k])
            {
                // Notified, so that the selector's attachment hears the change and sets the
                // parameter.
                b->typeSelector.setValue ((double) k, juce::sendNotification);
                return;
            }
        }
    }

    if (button == &meterModeInButton)
        meterModeClicked (meterModeInButton, meterModeOutButton);
    else if (button == &meterModeOutButton)
        meterModeClicked (meterModeOutButton, meterModeInButton);
    else if (button == &compareSwitchButton)
        compareSwitched();
    else if (button == &compareCopyButton)
        pluginProcessor.getStateInformation (compareSwitchButton.getToggleState() ? pluginProcessor.compareStateB
                                                                                    : pluginProcessor.compareStateA);
    else if (button == &sizeButton)
    {
        storePanelSize();
        // The stored size has changed, and the preset is marked as modified for it.
        pluginProcessor.presetModified = true;
    }
}

void PluginGUI::meterModeClicked (juce::Button& clicked, juce::Button& other)
{
    const auto state = clicked.getToggleState();

    // The two buttons always show the same state. The second is set silently, since a notification
    // would come back here with the roles reversed.
    if (other.getToggleState() != state)
        other.setToggleState (state, juce::dontSendNotification);

    ioMeter.displayMode = state ? 0 : 1;
    pluginProcessor.setExtraValue (state, qd_k735_iometermode_btn, extraType);
    pluginProcessor.guiRefreshPending = true;
}

// While the switch is on the live state came from side A and side B holds the other one; while
// it is off, the reverse.
void PluginGUI::compareSwitched()
{
    // The button has already flipped, so this is the side being entered. Switching on keeps the
    // live state in B and loads A; switching off keeps it in A and loads B.
    const auto on = compareSwitchButton.getToggleState();
    auto& p = pluginProcessor;
    compareCopyLaf.selectImagePair (on);

    p.compareSlot = on ? 1 : 0;
    auto& keep = on ? p.compareStateB : p.compareStateA;
    const auto& load = on ? p.compareStateA : p.compareStateB;
    // The live state is saved before the other one is loaded, because loading replaces it.
    p.getStateInformation (keep);
    p.setStateInformation (load.getData(), (int) load.getSize());

    repaint (compareCopyButton.getBounds());
    compareCopyButton.repaint();
}

void PluginGUI::sliderValueChanged (juce::Slider* slider)
{
    for (auto* b : bandsInOrder())
    {
        if (slider == &b->stepSlider)
        {
            const auto index = (int) b->stepSlider.getValue();
            const auto& steps = b->nominalSteps();

            // While the step switch is off, the step slider may still move, as after a preset
            // load, but the frequency stays as it is. The index check also covers an empty step
            // list.
            if (b->stepSwitch.getToggleState() && juce::isPositiveAndBelow (index, steps.size()))
                b->frequencyKnob.setValue (steps[index], juce::sendNotificationAsync);
            return;
        }

        if (slider == &b->gainKnob)
        {
            // The overlay of a switched-off band takes its opacity from this knob.
            repaint();
            return;
        }
    }
}

//==============================================================================
// Timers

void PluginGUI::timerCallback (int timerID)
{
    if (timerID == labelsTimer)
    {
        refreshLabels();
        return;
    }

    if (timerID != mainTimer)
        return;

    if (pluginProcessor.guiRefreshPending)
    {
        // Cleared before the click, so a request raised while the click is handled waits for the
        // next tick and is not lost.
        pluginProcessor.guiRefreshPending = false;
        hostRefreshButton.triggerClick();
    }

    // The low-pass selector is off at the end of its range, the high-pass selector at its start.
    updateSwitchedPicture (lpSelector, lpLaf, lpOnSwitch, true);
    updateSwitchedPicture (hpSelector, hpLaf, hpOnSwitch, false);

    updateGainPicture (hsGainKnob, hsGainLaf, hsOnSwitch, 1.0f);
    updateGainPicture (lsGainKnob, lsGainLaf, lsOnSwitch, 1.0f);

    // The limits of 0.97 and 1.0 both lie above the 0.95 of a dark knob and not above the 1.0 of a
    // lit one, so either tells the two states apart.
    for (auto* b : bandsInOrder())
        updateGainPicture (b->gainKnob, b->gainLaf, b->onSwitch, 0.97f);

    for (auto* b : { &lb, &lmb, &hmb, &hb })
        updateStepSlider (*b);

    updateOversamplingSwitch();

    // Asked once a tick: on X each answer is a round trip to the server.
    const auto keys = input.heldKeys();
    // Both passes use the same reading of the keys. Dimming needs Ctrl and Alt down and restoring
    // needs both up, so no group is switched twice in one tick.
    for (size_t g = 0; g < auditionGroups.size(); ++g)
        dimLinkedGroup (g, keys);
    for (size_t g = 0; g < auditionGroups.size(); ++g)
        restoreLinkedGroup (g, keys);
}

// Lit while the filter is on and not at its "OFF" position (the range end or start).
void PluginGUI::updateSwitchedPicture (MSlider& selector, LAFs::SliderLAF& laf, const juce::Button& onSwitch, bool offAtEnd)
{
    const auto offPosition = (int) (offAtEnd ? selector.getMaximum() : selector.getMinimum());
    const auto lit = onSwitch.getToggleState() && (int) selector.getValue() != offPosition;

    // Touches the look-and-feel only when the state has changed, since this runs at every tick.
    if (lit != laf.getVariant())
        laf.setVariant (lit);
}

// Lit and opaque while the section is on, dark and slightly faded while it is off; left alone
// while its stage is auditioned.
void PluginGUI::updateGainPicture (MSlider& knob, LAFs::SliderLAF& laf, const juce::Button& onSwitch, float litBelow)
{
    // False while the stage is auditioned. Neither branch runs then, so the alpha of 0.5 set by
    // switchGroup stays until the stage returns.
    const auto stageOn = pluginProcessor.isStageEnabledInMain (knob.getName());

    // The knob's alpha serves as the memory of what was last applied. Switching on finds 0.95,
    // lights the knob and sets 1.0; switching off finds 1.0 and sets 0.95. After either, both
    // conditions are false until the switch changes again, so the panel is not repainted at every
    // tick.
    if (onSwitch.getToggleState() && knob.getAlpha() < litBelow && stageOn)
    {
        laf.setVariant (true);
        knob.setAlpha (1.0f);
        repaint();
    }
    else if (! onSwitch.getToggleState() && knob.getAlpha() > 0.97f && stageOn)
    {
        laf.setVariant (false);
        knob.setAlpha (0.95f);
        repaint();
    }
}

// The step slider shows while the step switch is on; turning it on snaps the frequency.
void PluginGUI::updateStepSlider (Band& b)
{
    // The slider's visibility records which state was last applied, so the work is done only when
    // the switch changes. A slider starts visible, and the first tick hides it if its switch is
    // off.
    const auto stepped = b.stepSwitch.getToggleState();

    if (stepped && ! b.stepSlider.isVisible())
    {
        snapStepSlider (b);
        b.stepSlider.setVisible (true);
        // Called directly, because the snap sends no message when the slider already stood on the
        // nearest step. The snapped position is in place by now, as only the message is delayed,
        // so the frequency knob gets the right step.
        sliderValueChanged (&b.stepSlider);
        repaint();
    }
    else if (! stepped && b.stepSlider.isVisible())
    {
        b.stepSlider.setVisible (false);
        repaint();
    }
}

// Oversampling works only in the hammer section and up to 96 kHz.
void PluginGUI::updateOversamplingSwitch()
{
    auto& os = oversamplingSwitch;
    const auto hammerOn = hammerSwitch.getToggleState();
    // The limit is inclusive: at 96000 Hz the switch still works, at 176400 Hz it does not.
    const auto rateAllows = pluginProcessor.currentSampleRate <= 96000.0;

    // The alpha of 1.0 or 0.6 records the state, with 0.75 as the dividing line. Only the switch's
    // look and its response to clicks change here; its toggle state stays, so a setting made
    // earlier shows again when the switch returns.
    if (hammerOn && os.getAlpha() < 0.75f && rateAllows)
    {
        os.setAlpha (1.0f);
        os.setEnabled (true);
        repaint();
    }
    else if (os.getAlpha() > 0.75f && (! hammerOn || ! rateAllows))
    {
        os.setAlpha (0.6f);
        os.setEnabled (false);
        repaint();
    }
}

//==============================================================================
// Stage audition: while Ctrl and Alt are held over a group, its stage is skipped in both chains.

void PluginGUI::dimLinkedGroup (size_t group, juce::ModifierKeys keys)
{
    if (! (keys.isCtrlDown() && keys.isAltDown()))
        return;

    const auto& controls = auditionGroups[group];
    // Relative to the panel, as are the bounds of its children, so the two can be compared
    // directly.
    const auto mouse = input.mousePosition (*this);
    auto over = false, anyOn = false;

    for (auto* c : controls)
    {
        // The test uses whole rectangles. Where controls of two groups overlap, as the high-pass
        // selector and the lowest band's frequency knob do at their edges, both groups are
        // auditioned together.
        over = over || c->getBounds().contains (mouse);
        anyOn = anyOn || pluginProcessor.isStageEnabledInMain (c->getName());
    }

    // Once the group's stages are off, anyOn is false and the next ticks leave the group alone.
    if (over && anyOn)
        switchGroup (group, false);
}

void PluginGUI::restoreLinkedGroup (size_t group, juce::ModifierKeys keys)
{
    // Releasing one of the two keys is not enough: the group comes back when both are up. Moving
    // the mouse away with the keys held does not restore it either, so several groups can be off
    // at the same time.
    if (keys.isCtrlDown() || keys.isAltDown())
        return;

    const auto& controls = auditionGroups[group];
    auto anyOff = false;

    for (auto* c : controls)
        anyOff = anyOff || ! pluginProcessor.isStageEnabledInMain (c->getName());

    // The processor is asked which stages are off, and one skipped stage is enough to bring the
    // whole group back.
    if (anyOff)
        switchGroup (group, true);
}

// Off: the stage is skipped in both chains and its controls are dimmed and take no input.
void PluginGUI::switchGroup (size_t group, bool on)
{
    const auto& controls = auditionGroups[group];

    // The names of the controls select the stages, so a control in an audition group must carry
    // the name the processor knows.
    for (auto* c : controls)
        pluginProcessor.setStageEnabledInChains (c->getName(), on);

    for (auto* c : controls)
    {
        // The 0.5 lies below the alphas that updateGainPicture uses. On return the knob gets 1.0,
        // and the next tick lowers it to 0.95 if its section is switched off.
        c->setAlpha (on ? 1.0f : 0.5f);
        c->setEnabled (on);
        c->repaint();
    }

    // Read by the destructor, which brings back the groups still marked here.
    auditioned[group] = ! on;
}

//==============================================================================
// Mouse: the step sliders draw nothing, so the knob beneath shows their hover and press.

void PluginGUI::mouseMove (const juce::MouseEvent& event) { forwardStepSliderEvent (event, 0); }
// The numbers 0 to 3 stand for move, exit, enter and press, and forwardMouseEvent turns them back
// into calls.
void PluginGUI::mouseExit (const juce::MouseEvent& event) { forwardStepSliderEvent (event, 1); }
void PluginGUI::mouseEnter (const juce::MouseEvent& event) { forwardStepSliderEvent (event, 2); }
void PluginGUI::mouseDown (const juce::MouseEvent& event) { forwardStepSliderEvent (event, 3); }

void PluginGUI::forwardStepSliderEvent (const juce::MouseEvent& event, int kind)
{
    // Events from other components pass through without effect: they also arrive here, because the
    // panel listens to all its children.
    for (auto* b : bandsInOrder())
        if (event.eventComponent == &b->stepSlider)
            forwardMouseEvent (b->frequencyLaf, kind);
}

// Makes up an event of the look-and-feel's own, since the original one belongs to the step slider
// and its coordinates.
void PluginGUI::forwardMouseEvent (LAFs::SliderLAF& laf, int kind)
{
    // The centre lies inside the look-and-feel wherever the pointer really is. It is cut to whole
    // pixels: a width of 101 gives 50.
    const juce::Point<float> centre ((float) (int) ((float) laf.getWidth() * 0.5f), (float) (int) ((float) laf.getHeight() * 0.5f));
    const auto now = juce::Time::getCurrentTime();
    // A single click without a drag, pressed at the same point and time as the event itself.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                  juce::ModifierKeys::currentModifiers, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &laf, &laf, now, centre, now, 1, false);

    switch (kind)
    {
        case 0: laf.mouseMove (event); break;
        case 1: laf.mouseExit (event); break;
        case 2: laf.mouseEnter (event); break;
        case 3: laf.mouseDown (event); break;
        default: break;
    }
}
