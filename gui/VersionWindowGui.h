#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

// The about panel: logo, product and build texts, and a link to the maker's web site. The editor
// shows it over a blurred snapshot of itself.
class VersionWindowGui : public juce::AudioProcessorEditor
{
public:
    // Texts that belong to the build rather than to the program.
    struct BuildTexts
    {
        juce::String rightsHolder; // the vendor unless the build names another
        juce::String webAddress;   // none unless the build names one

        static BuildTexts ofThisBuild();
    };

    explicit VersionWindowGui (PluginProcessor& processor, const BuildTexts& texts = BuildTexts::ofThisBuild());
    ~VersionWindowGui() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Product and version, build date, rights, and the format the host loaded.
    juce::String getAboutText() const;

    // For the editor's mouse presses: a press anywhere but on the link closes the panel.
    void closeUnlessOverLink();

    // A snapshot of the whole editor with its children, blurred, to draw behind the panel.
    static juce::Image blurredSnapshotOf (juce::Component& editor);

    // Opens its address through the DocumentOpener; without an address it opens nothing.
    class Link : public juce::HyperlinkButton
    {
    public:
        using juce::HyperlinkButton::HyperlinkButton;

    protected:
        void clicked() override;
    };

    Link link;
    juce::String version;
    juce::String buildDate; // "Mmm dd yyyy", the day padded with a space
    juce::String buildYear;
    int aboutShown = 0;      // requested by the editor's "About", cleared by a press in the editor
    int lastAboutShown = -1; // last value the editor's timer applied
    int panelDesignHeight = 250;
    PluginProcessor& pluginProcessor;
    juce::Image logo;
    juce::String rightsHolder;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};
