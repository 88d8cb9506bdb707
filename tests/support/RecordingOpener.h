#pragma once

#include "gui/DocumentOpener.h"

// Stands in for the platform's opener while it lives and keeps what it was asked to open.
class RecordingOpener final : public DocumentOpener
{
public:
    void openFile (const juce::File& file) override { opened.add (file.getFullPathName()); }
    void openWebAddress (const juce::URL& address) override { opened.add (address.toString (true)); }

    juce::StringArray opened;

private:
    ScopedReplacement replacement { *this };
};
