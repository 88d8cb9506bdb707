#include "gui/VersionWindowGui.h"

#include "BinaryData.h"
#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "gui/DocumentOpener.h"
#include "plugin/PluginIdentity.h"

#ifndef ONDREL_RIGHTS_HOLDER
 #define ONDREL_RIGHTS_HOLDER "Ostrelka"
#endif
#ifndef ONDREL_WEB_ADDRESS
 #define ONDREL_WEB_ADDRESS ""
#endif

VersionWindowGui::BuildTexts VersionWindowGui::BuildTexts::ofThisBuild()
{
    return { juce::String::fromUTF8 (ONDREL_RIGHTS_HOLDER), juce::String::fromUTF8 (ONDREL_WEB_ADDRESS) };
}

VersionWindowGui::VersionWindowGui (PluginProcessor& processorToUse, const BuildTexts& texts)
    : juce::AudioProcessorEditor (processorToUse),
      version (PluginIdentity::version),
      buildDate (__DATE__),
      buildYear (buildDate.getLastCharacters (4)),
      pluginProcessor (processorToUse),
      logo (juce::ImageCache::getFromMemory (BinaryData::logo_png, BinaryData::logo_pngSize)),
      rightsHolder (texts.rightsHolder.isNotEmpty() ? texts.rightsHolder : juce::String (PluginIdentity::vendor))
{
    setSize (480, 250);

    if (texts.webAddress.isNotEmpty())
    {
        const juce::URL address (texts.webAddress);
        link.setURL (address);
        link.setButtonText (address.getDomain());
    }
    else
    {
        link.setButtonText (PluginIdentity::vendor);
    }
    addAndMakeVisible (link);
}

VersionWindowGui::~VersionWindowGui() = default;

void VersionWindowGui::resized()
{
    const auto w = (int) ((float) getWidth() * 0.9f);
    const auto h = (int) ((float) getHeight() * 0.06f);
    link.setBounds ((int) ((float) getWidth() * 0.5f) - w / 2, (int) ((float) getHeight() * 0.95f) - h / 2, w, h);
}

juce::String VersionWindowGui::getAboutText() const
{
    return productName + " v" + version + "\n\nBuild date: " + buildDate + "\n\n(C) " + buildYear + " " + rightsHolder + "\n\n"
           + pluginProcessor.hostFormatName + " plug-in for " + juce::SystemStats::getOperatingSystemName().substring (0, 7);
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth(), height = (float) getHeight();

    g.setColour (juce::Colour (0xff000000));
    g.setOpacity (0.8f);
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, width * 0.02f);

    g.setOpacity (1.0f);
    g.setFont (juce::Font (height * 12.0f / (float) panelDesignHeight, juce::Font::plain));
    g.setColour (juce::Colour (0xffffffff));

    // 30 % of the width, but never more than 30 % of the height: in the wide window a logo sized
    // by the width alone would rise out of the panel and cover the text.
    const auto side = juce::jmin (width, height) * 0.3f;
    g.drawImage (logo, { width * 0.5f - side / 2.0f, height * 0.15f - side / 2.0f, side, side }, juce::RectanglePlacement::stretchToFit);

    const auto textHeight = juce::jmin (getHeight(), (int) (height * 0.8f));
    g.drawFittedText (getAboutText(), { 0, getHeight() - textHeight, getWidth(), textHeight }, juce::Justification::centred, 10, 1.0f);
}

void VersionWindowGui::closeUnlessOverLink()
{
    if (aboutShown != 0 && ! link.isMouseOver (false))
        aboutShown = 0;
}

juce::Image VersionWindowGui::blurredSnapshotOf (juce::Component& editor)
{
    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    auto blurred = snapshot.createCopy();

    juce::ImageConvolutionKernel kernel (7);
    kernel.createGaussianBlur (3.0f);
    kernel.applyToImage (blurred, snapshot, snapshot.getBounds());
    return blurred;
}

void VersionWindowGui::Link::clicked()
{
    if (getURL().isWellFormed())
        DocumentOpener::current().openWebAddress (getURL());
}
