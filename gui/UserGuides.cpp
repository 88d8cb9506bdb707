#include "gui/UserGuides.h"

#include "gui/DocumentOpener.h"

namespace
{
constexpr const char* guidePrefix = "Ostrelka/K735 Ondrel/User Guides/K735 Ondrel User Guide-";
constexpr const char* languageCodes[] = { "EN", "FR", "DE", "IT", "ES", "JA", "ZH" };
} // namespace

GuidePaths userGuidePaths (const juce::File& documentsFolder)
{
    GuidePaths paths;
    // The empty File's children would lie in the file-system root.
    if (documentsFolder == juce::File())
        return paths;

    constexpr int languages = numGuideSlots / 2;
    for (int i = 0; i < languages; ++i)
    {
        const juce::String code (languageCodes[i]);
        paths[(size_t) i] = documentsFolder.getChildFile (guidePrefix + code + ".pdf").getFullPathName();
        paths[(size_t) (i + languages)] = documentsFolder.getChildFile (guidePrefix + code + "_D.pdf").getFullPathName();
    }
    return paths;
}

void openUserGuide (const juce::String& path)
{
    const juce::File file (path);
    if (file.existsAsFile())
        DocumentOpener::current().openFile (file);
    else
        launchMissingFileWarning();
}

juce::DialogWindow* launchMissingFileWarning()
{
    auto label = std::make_unique<juce::Label>();
    label->setText ("File does not exist!", juce::dontSendNotification);
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colour (0xfff5f5f5));
    label->setSize (300, 200);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "WARNING";
    options.dialogBackgroundColour = juce::Colour (0xff555555);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.componentToCentreAround = nullptr;
    options.content.setOwned (label.release());
    return options.launchAsync();
}
