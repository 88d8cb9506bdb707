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

namespace
{
// The site's address as the link's text; without an address, the vendor's name.
juce::String linkText (const juce::String& webAddress)
{
    return webAddress.isEmpty() ? juce::String (PluginIdentity::vendor) : juce::URL (webAddress).getDomain();
}
} // namespace

// The link is given its address at construction: JUCE's URL assignment copies an empty
// MemoryBlock through memcpy with null pointers.
VersionWindowGui::VersionWindowGui (PluginProcessor& processorToUse, const BuildTexts& texts)
    : juce::AudioProcessorEditor (processorToUse),
      link (linkText (texts.webAddress), juce::URL (texts.webAddress)),
      version (PluginIdentity::version),
      buildDate (__DATE__),
      buildYear (buildDate.getLastCharacters (4)),
      pluginProcessor (processorToUse),
      logo (juce::ImageCache::getFromMemory (BinaryData::logo_png, BinaryData::logo_pngSize)),
      rightsHolder (texts.rightsHolder.isNotEmpty() ? texts.rightsHolder : juce::String (PluginIdentity::vendor))
{
    setSize (480, 250);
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
    constexpr int kernelSize = 7, margin = kernelSize / 2;
    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    const auto area = snapshot.getBounds().translated (margin, margin);

    // The kernel leaves out what lies beyond the image, which a transparent margin does as well;
    // with the margin it never forms a pixel pointer outside the source image.
    juce::Image source (juce::Image::ARGB, snapshot.getWidth() + 2 * margin, snapshot.getHeight() + 2 * margin, true);
    juce::Graphics (source).drawImageAt (snapshot, margin, margin);
    juce::Image blurred (juce::Image::ARGB, source.getWidth(), source.getHeight(), true);

    juce::ImageConvolutionKernel kernel (kernelSize);
    kernel.createGaussianBlur (3.0f);
    kernel.applyToImage (blurred, source, area);
    return blurred.getClippedImage (area).createCopy();
}

void VersionWindowGui::Link::clicked()
{
    if (getURL().isWellFormed())
        DocumentOpener::current().openWebAddress (getURL());
}
