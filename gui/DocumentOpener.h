#pragma once

#include <juce_core/juce_core.h>

// Opens the user guides and the maker's web page. The platform's opener is in use unless a
// ScopedReplacement has put another one in place (tests record what would be opened).
// Message thread only.
class DocumentOpener
{
public:
    virtual ~DocumentOpener() = default;

    virtual void openFile (const juce::File& file) = 0;
    virtual void openWebAddress (const juce::URL& address) = 0;

    static DocumentOpener& current();

    class ScopedReplacement
    {
    public:
        explicit ScopedReplacement (DocumentOpener& replacement);
        ~ScopedReplacement();

    private:
        DocumentOpener* previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedReplacement)
    };
};
