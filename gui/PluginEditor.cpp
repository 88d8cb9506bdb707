/*
 * Sets up the editor's children from the values the processor holds, lays them out, and writes the
 * user's changes back to the processor. The design width drives the layout: the background, the
 * size limits, the child bounds and the visibility of the graph side follow from it, so it is set
 * before any of them is worked out. Button and slider callbacks store view settings and raise a
 * refresh flag that the main panel's timer picks up. Three timers poll for what changes elsewhere:
 * the about flag, the hammer parameter, the sample rate and the response. A loaded preset is
 * noticed while painting, where the controls are brought back in line with the state.
 */
#include "gui/PluginEditor.h"

#include "BinaryData.h"
#include "core/Identifiers.h"
#include "core/PlatformShell.h"
#include "core/PluginProcessor.h"
#include "dsp/SampleRateContext.h"
#include "gui/EditorSize.h"
#include "gui/OptionsMenu.h"
#include "lookandfeel/DisplayTypeface.h"
#include "plugin/PluginIdentity.h"
#include "presets/PresetRewriting.h"

namespace
{
// One press of a zoom button moves the slider by its own interval, so each press lands on a valid
// position.
constexpr float zoomStep = 2.0f;
} // namespace

// The order matters: the graph button's state gives the design width, which selectBackground and
// applySizeLimits read, and applySizeLimits already runs a first layout. The listeners, timers and
// remaining children follow once that layout stands.
PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      pluginProcessor (p),
      mainPanel (p),
      versionWindow (p),
      irGraph (p, [this] { return IRGraph::measuredMagnitudes (pluginProcessor); })
{
    hpfPositionAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        pluginProcessor.getValueTreeState(), qd_k735_hpfpos_btn, hpfPositionButton);

    // Every text of the plug-in, the other components' included, is drawn in the display typeface.
    // The editor has no look-and-feel of its own: its getLookAndFeel() is this default one.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (createDisplayTypeface());

    zoomScale = juce::ImageCache::getFromMemory (BinaryData::Q_zoom_png, BinaryData::Q_zoom_pngSize);
    buildGuidePaths();

    // Set silently and before the editor listens to the button: a click reaction here would run
    // toggleGraph, which rescales the width and stores it again.
    graphButton.setToggleState (pluginProcessor.graphShown, juce::dontSendNotification);
    designWidth = graphButton.getToggleState() ? EditorSize::wideDesignWidth : EditorSize::narrowDesignWidth;
    selectBackground();
    applySizeLimits();

    initToggleButton (graphButton, graphLaf);

    addAndMakeVisible (irGraph);
    irGraph.setSampleRate (pluginProcessor.currentSampleRate.load());

    // The range comes before the value because a slider clamps to its range: JUCE's default of 0
    // to 10 would cut a stored zoom of 12 down to 10.
    zoomSlider.setRange (2.0, 12.0, 2.0);
    // The message is delivered later, so the listener that initSlider registers below still hears
    // it and passes the range to the graph.
    zoomSlider.setValue (EditorSize::storedZoomRange (pluginProcessor.getExtraValue (qd_k735_iirrange_sldr, extraType)),
                         juce::sendNotificationAsync);
    initSlider (zoomSlider, zoomLaf);
    zoomLaf.setTextBoxEnabled (false);

    startTimer (sampleRateTimer, sampleRatePeriod);
    startTimer (measurementTimer, measurementPeriod);

    initToggleButton (zoomInButton, zoomInLaf);
    initToggleButton (zoomOutButton, zoomOutLaf);
    initToggleButton (spectrumButton, spectrumLaf);

    // The stored flag means hidden, not shown: 0 draws the spectrum and any other number hides it.
    // The button's down state has the same sense.
    const bool spectrumHidden = (bool) (int) pluginProcessor.getExtraValue (qd_k735_showspectrum_btn, extraType);
    spectrumButton.setToggleState (spectrumHidden, juce::dontSendNotification);
    irGraph.setSpectrumHidden (spectrumHidden);
    irGraph.repaint();

    initToggleButton (optionsButton, optionsLaf);
    initToggleButton (hpfPositionButton, hpfPositionLaf);

    addAndMakeVisible (versionWindow);
    // Adding the panel made it visible; it stays hidden until the timer sees aboutShown change.
    versionWindow.setVisible (false);

    startTimer (aboutAndHammerTimer, aboutAndHammerPeriod);

    // Every opened editor stamps the state with the running version.
    pluginProcessor.setExtraValue (juce::String (PluginIdentity::version), qd_k735_version, extraType);

    // The children added since the first layout: the graph side shows only in the wide one.
    resized();

    // Presses on any child reach mouseDown too.
    addMouseListener (this, true);
}

// The menu and the attachment go while the controls they refer to still exist. Dismissing closes
// any open popup menu of the process, and a result that arrives later finds the SafePointer empty.
PluginEditor::~PluginEditor()
{
    optionsMenu.clear();
    juce::PopupMenu::dismissAllActiveMenus();
    hpfPositionAttachment.reset();
}

//==============================================================================
void PluginEditor::initToggleButton (juce::ToggleButton& button, LAFs::ButtonLAF& laf)
{
    // The button flips before it notifies, so buttonClicked reads the new state from
    // getToggleState.
    button.setClickingTogglesState (true);
    button.setLookAndFeel (&laf);
    button.addListener (this);
    addAndMakeVisible (button);
}

void PluginEditor::initSlider (juce::Slider& slider, LAFs::SliderLAF& laf)
{
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 300, 20);
    slider.addListener (this);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // Added first: the look-and-feel sizes the text box by the parent's height, which without
    // a parent JUCE asks of the display (none in a host without one).
    addAndMakeVisible (slider);
    slider.setLookAndFeel (&laf);
}

juce::Rectangle<int> PluginEditor::layoutArea() const { return EditorSize::layoutArea (getLocalBounds(), designWidth); }

// Turns grid values into pixels of the layout area; unit is 1 for design units and 0.5 for the
// doubled grid. Position and size are truncated separately: in a 240 x 689 layout a doubled-grid x
// of 19 becomes 9.5 and so 9, and a width of 56 becomes 28.
juce::Rectangle<int> PluginEditor::onDesignGrid (float x, float y, float w, float h, float unit) const
{
    const auto area = layoutArea();
    const auto width = (float) area.getWidth(), height = (float) area.getHeight(), designHeight = (float) EditorSize::designHeight;
    const auto across = [&] (float v) { return (int) (v * unit * width / designWidth); };
    const auto down = [&] (float v) { return (int) (v * unit * height / designHeight); };
    return { across (x), down (y), across (w), down (h) };
}

void PluginEditor::placeButton (float x, float y, float w, float h, juce::ToggleButton& button, LAFs::ButtonLAF& laf)
{
    // Placed first, because the image bounds are taken from the button's new size.
    button.setBounds (onDesignGrid (x, y, w, h, 0.5f));
    laf.setImageBounds ((float) button.getWidth(), (float) button.getHeight(), 0.0f, 0.0f, 0.0f, 0.0f);
}

//==============================================================================
void PluginEditor::restoreSavedSize()
{
    const auto limits = EditorSize::limitsFor (designWidth, EditorSize::displaysUserArea());
    const auto size = EditorSize::sizeToRestore (pluginProcessor.getExtraValue (qd_k735_width, extraType),
                                                 pluginProcessor.getExtraValue (qd_k735_height, extraType), designWidth, limits);
    setBounds (getX(), getY(), size.x, size.y);
    repaint();
}

// Runs at construction and at each graph toggle, after designWidth has changed. The limits and the
// aspect ratio belong to one layout, so both are set again whenever the other layout is chosen.
void PluginEditor::applySizeLimits()
{
    restoreSavedSize();

    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) EditorSize::designHeight);
    setResizable (true, true);

    const auto limits = EditorSize::limitsFor (designWidth, EditorSize::displaysUserArea());
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);

    // For a panel that is already a child, this only makes sure that it is visible.
    addAndMakeVisible (mainPanel);

    // A resize even when the stored size is the current one, then the stored size exactly,
    // whatever the constrainer made of it.
    setBounds (getX(), getY(), getWidth() + 1, getHeight() + 1);
    restoreSavedSize();
}

// The spare colour is derived from the picture, so the two are replaced together. Call this after
// designWidth is set.
void PluginEditor::selectBackground()
{
    background = designWidth == EditorSize::wideDesignWidth
                     ? juce::ImageCache::getFromMemory (BinaryData::_K735_background_long_png, BinaryData::_K735_background_long_pngSize)
                     : juce::ImageCache::getFromMemory (BinaryData::_K735_background_png, BinaryData::_K735_background_pngSize);
    spareColour = EditorSize::spareAreaColour (background);
}

//==============================================================================
void PluginEditor::resized()
{
    const auto area = layoutArea();
    const auto width = (float) area.getWidth(), height = (float) area.getHeight();

    // The panel keeps the narrow layout's share of the width: in a 1260 pixel wide layout it gets
    // 1260 * 240 / 840 = 360, the same as in a narrow window of 360.
    mainPanel.setBounds (0, 0, (int) (width * EditorSize::narrowDesignWidth / designWidth), area.getHeight());
    // The about panel takes the middle half of the height, from one quarter down to three
    // quarters.
    versionWindow.setBounds (0, (int) (height * 0.25f), area.getWidth(), (int) (height * 0.5f));
    placeButton (426.0f, 5.0f, 46.0f, 38.0f, optionsButton, optionsLaf);
    placeButton (19.0f, 911.0f, 56.0f, 84.0f, hpfPositionButton, hpfPositionLaf);
    placeButton (454.0f, 150.0f, 26.0f, 82.0f, graphButton, graphLaf);
    irGraph.setBounds (onDesignGrid (240.0f, 0.0f, 575.0f, 689.0f, 1.0f));

    zoomSlider.setBounds (onDesignGrid (815.0f, 0.0f, 25.0f, 689.0f, 1.0f));
    zoomLaf.setImageBounds ((float) zoomSlider.getWidth(), (float) zoomSlider.getHeight(), 0.0f, 0.0f, 0.0f, 0.0f);
    // A drag over 90 % of the strip's height covers the whole range: 689 pixels give 620. The
    // lower bound of 1 keeps a strip without height from giving JUCE a zero distance.
    zoomSlider.setMouseDragSensitivity (juce::jmax (1, (int) ((float) zoomSlider.getHeight() * 0.9f)));

    // On the doubled grid 1630 is the 815 at which the zoom strip starts. This button sits at its
    // top; the other ends at (1298 + 80) / 2 = 689, its bottom.
    placeButton (1630.0f, 0.0f, 50.0f, 80.0f, zoomInButton, zoomInLaf);
    placeButton (1630.0f, 1298.0f, 50.0f, 80.0f, zoomOutButton, zoomOutLaf);
    placeButton (550.0f, 1230.0f, 58.0f, 50.0f, spectrumButton, spectrumLaf);

    // The graph side lies beyond the narrow layout; in a window wider than that layout it
    // would show beside it.
    const bool wide = designWidth == EditorSize::wideDesignWidth;
    for (auto* graphSide : std::initializer_list<juce::Component*> { &irGraph, &zoomSlider, &zoomInButton, &zoomOutButton, &spectrumButton })
        graphSide->setVisible (wide);
}

// While the about panel is asked for, a blurred picture of the editor replaces the background. A
// pending preset load is handled here too, so it takes effect at the first paint after the load.
void PluginEditor::paint (juce::Graphics& g)
{
    const auto area = layoutArea();
    const auto bounds = area.toFloat();
    const bool aboutShown = versionWindow.aboutShown != 0;

    if (aboutShown)
    {
        if (blurredSnapshot.isValid())
            g.drawImage (blurredSnapshot, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        g.setColour (dimColour.withAlpha (0.2f));
        g.fillAll();
    }
    else
    {
        juce::RectangleList<int> spare (getLocalBounds());
        // Only the part outside the layout is filled, since the background covers the rest.
        spare.subtract (area);
        g.setColour (spareColour);
        g.fillRectList (spare);
        // The key is the address of the background's pixels, so changing between the narrow and
        // the wide picture repaints the cache even at an equal size.
        backgroundCache.draw (g, area, juce::String::toHexString ((juce::pointer_sized_int) background.getPixelData()),
                              [this, area] (juce::Graphics& picture)
                              { picture.drawImage (background, area.withZeroOrigin().toFloat(), juce::RectanglePlacement::stretchToFit); });
    }

    // The layout draws within its own area, as at its exact size.
    g.reduceClipRegion (area);

    if (mainPanel.presetBar.presetLoaded != 0)
        resyncAfterPresetLoad();

    const auto sx = bounds.getWidth() / designWidth, sy = bounds.getHeight() / (float) EditorSize::designHeight;
    // In the narrow layout 817.5 of 240 units lies far right of the clip set above, so the zoom
    // scale appears only beside the graph.
    g.drawImage (zoomScale, { 817.5f * sx, 25.0f * sy, 20.0f * sx, 640.0f * sy }, juce::RectanglePlacement::stretchToFit);
}

// Brings the controls that no attachment covers back in line with the loaded state. Clearing
// presetLoaded makes this run once for each load rather than at every paint.
void PluginEditor::resyncAfterPresetLoad()
{
    mainPanel.syncSteppedSliders();
    mainPanel.presetBar.presetLoaded = 0;

    // A preset never resizes the window: the current size goes back over the one it carried.
    pluginProcessor.setExtraValue (getWidth(), qd_k735_width, extraType);
    pluginProcessor.setExtraValue (getHeight(), qd_k735_height, extraType);

    const bool meterMode = (bool) (int) pluginProcessor.getExtraValue (qd_k735_iometermode_btn, extraType);
    // Notified, so that the panel's click handler sets the meter's display mode. That handler also
    // sets the other button silently, and the next call then finds nothing to change.
    mainPanel.meterModeInButton.setToggleState (meterMode, juce::sendNotification);
    mainPanel.meterModeOutButton.setToggleState (meterMode, juce::sendNotification);

    // The re-preparation after the load replayed every parameter and so marked the preset.
    mainPanel.presetBar.clearModifiedMark();

    zoomSlider.setValue (EditorSize::storedZoomRange (pluginProcessor.getExtraValue (qd_k735_iirrange_sldr, extraType)),
                         juce::sendNotificationAsync);
}

//==============================================================================
void PluginEditor::mouseDown (const juce::MouseEvent&)
{
    versionWindow.closeUnlessOverLink();
}

// Tries the component's ID, then its name. A component with neither, or with one the parameter
// tree does not know, gives -1, which tells the host that no parameter belongs to it.
int PluginEditor::getControlParameterIndex (juce::Component& component)
{
    // The panel's controls carry their identifier as their name.
    auto id = component.getComponentID();
    if (id.isEmpty())
        id = component.getName();

    if (id.isNotEmpty())
        if (auto* parameter = pluginProcessor.getValueTreeState().getParameter (id))
            return parameter->getParameterIndex();
    return -1;
}

void PluginEditor::buttonClicked (juce::Button* button)
{
    if (button == &optionsButton)
    {
        showOptionsMenu();
    }
    else if (button == &graphButton)
    {
        toggleGraph();
    }
    else if (button == &zoomInButton || button == &zoomOutButton)
    {
        const auto step = button == &zoomInButton ? zoomStep : -zoomStep;
        // The slider clamps the sum: at 12 a further step asks for 14, stays at 12 and sends no
        // message.
        zoomSlider.setValue (zoomSlider.getValue() + step, juce::sendNotificationAsync);
        irGraph.repaint();
    }
    else if (button == &spectrumButton)
    {
        const bool hidden = spectrumButton.getToggleState();
        irGraph.setSpectrumHidden (hidden);
        pluginProcessor.setExtraValue (hidden, qd_k735_showspectrum_btn, extraType);
        // The main panel's timer sees this flag, clears it and clicks hostRefreshButton.
        pluginProcessor.guiRefreshPending = true;
    }
}

void PluginEditor::sliderValueChanged (juce::Slider* slider)
{
    if (slider != &zoomSlider)
        return;

    const auto range = zoomSlider.getValue();
    // The graph's range is symmetrical: a zoom of 6 shows -6 to 6.
    irGraph.setGainRange ((float) -range, (float) range);
    irGraph.repaint();
    pluginProcessor.setExtraValue (range, qd_k735_iirrange_sldr, extraType);
    pluginProcessor.guiRefreshPending = true;
}

// Works through the stored size: the new width is written first, and applySizeLimits then restores
// it within the limits of the new layout. Showing the graph at a width of 360 stores 360 * 840 /
// 240 = 1260; hiding it turns 1260 back into 360.
void PluginEditor::toggleGraph()
{
    // Started before anything changes, so the transition is handed the editor in its old layout.
    transition.start (*this);

    // The scale stays: the height is kept and the width follows the design width.
    const bool shown = graphButton.getToggleState();
    const auto width = (float) getWidth();
    designWidth = shown ? EditorSize::wideDesignWidth : EditorSize::narrowDesignWidth;
    const auto storedWidth = shown ? width * EditorSize::wideDesignWidth / EditorSize::narrowDesignWidth
                                   : width * EditorSize::narrowDesignWidth / EditorSize::wideDesignWidth;
    pluginProcessor.setExtraValue ((double) storedWidth, qd_k735_width, extraType);
    pluginProcessor.setExtraValue (getHeight(), qd_k735_height, extraType);

    pluginProcessor.graphShown = shown;
    selectBackground();
    applySizeLimits();
}

void PluginEditor::timerCallback (int timerID)
{
    if (timerID == aboutAndHammerTimer)
    {
        // showAbout only raises the flag; the children are switched here, up to a tick later.
        // Remembering the last value keeps this from repeating at every tick.
        if (versionWindow.aboutShown != versionWindow.lastAboutShown)
        {
            setAboutVisible (versionWindow.aboutShown != 0);
            versionWindow.lastAboutShown = versionWindow.aboutShown;
            repaint();
        }

        // The dimmed hammer shows while the hammer section is off.
        const auto hammer = pluginProcessor.getValueTreeState().getRawParameterValue (qd_k735_hammeractv_btn)->load();
        // The remembered value starts at -1, which neither 0 nor 1 equals, so the first tick
        // always sets the overlay.
        if (hammer != (float) lastHammerValue)
        {
            hpfPositionLaf.overlayOn = hammer == 0.0f;
            hpfPositionButton.repaint();
            lastHammerValue = (int) hammer;
        }
    }
    else if (timerID == sampleRateTimer)
    {
        // The graph's rate truncated to whole hertz, as a double; a rate that is no positive
        // finite number has no whole part and differs only from a usable one.
        const auto rate = pluginProcessor.currentSampleRate.load();
        const auto shown = (double) irGraph.getSampleRate();
        if (SampleRateContext::isUsableRate (shown) ? std::trunc (shown) != rate : SampleRateContext::isUsableRate (rate))
            irGraph.setSampleRate (rate);
    }
    else if (timerID == measurementTimer)
    {
        if (graphButton.getToggleState())
            irGraph.measureForNextRebuild();
    }
}

//==============================================================================
void PluginEditor::showOptionsMenu()
{
    // Filled again at each opening, so the menu reflects the labels setting of that moment.
    OptionsMenu::fill (optionsMenu, OptionsMenu::labelsShown (pluginProcessor));
    optionsMenu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                               [safe = juce::Component::SafePointer<PluginEditor> (this)] (int result)
                               {
                                   // The menu is asynchronous, so the editor may be gone by the
                                   // time a result arrives.
                                   if (safe != nullptr)
                                       safe->handleOptionsMenuResult (result);
                               });
}

void PluginEditor::handleOptionsMenuResult (int result)
{
    const auto choice = OptionsMenu::choiceFor (result);
    switch (choice.action)
    {
        case OptionsMenu::Action::none:
            break;
        case OptionsMenu::Action::showAbout:
            pluginProcessor.hostFormatName = juce::AudioProcessor::getWrapperTypeDescription (pluginProcessor.wrapperType);
            showAbout();
            break;
        case OptionsMenu::Action::openGuide:
            // The slot is used as an index without a further check: an openGuide choice must carry
            // a valid one, not the default of -1.
            openGuideFile (guidePaths[(size_t) choice.guideSlot]);
            break;
        case OptionsMenu::Action::setDefaultSize:
            storeDefaultEditorSize (pluginProcessor, (float) getWidth(), (float) getHeight(), designWidth);
            mainPanel.storePanelSize();
            break;
        case OptionsMenu::Action::toggleLabels:
            // The setting is flipped first, because refreshLabels reads it back to decide what to
            // show.
            OptionsMenu::toggleLabels (pluginProcessor);
            mainPanel.refreshLabels();
            break;
    }
}

void PluginEditor::buildGuidePaths() { guidePaths = userGuidePaths (PlatformShell::getCommonDocumentsFolder()); }

void PluginEditor::openGuideFile (const juce::String& path) { openUserGuide (path); }

void PluginEditor::showMissingFileWarning() { launchMissingFileWarning(); }

// The snapshot is taken before the flag is raised; paint draws the blurred picture once the flag
// is set, so the other order would capture that instead of the editor.
void PluginEditor::showAbout()
{
    blurredSnapshot = VersionWindowGui::blurredSnapshotOf (*this);
    versionWindow.aboutShown = 1;
}

// The about panel stands in for the main panel and the options button, which are hidden for as
// long as it shows.
void PluginEditor::setAboutVisible (bool shown)
{
    versionWindow.setVisible (shown);
    optionsButton.setVisible (! shown);
    mainPanel.setVisible (! shown);
}
