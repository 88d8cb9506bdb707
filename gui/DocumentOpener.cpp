/*
 * Holds one pointer to the opener in use, the platform's at first, which a ScopedReplacement swaps
 * for its lifetime.
 */
#include "gui/DocumentOpener.h"

#include "core/PlatformShell.h"

namespace
{
struct PlatformOpener final : DocumentOpener
{
    void openFile (const juce::File& file) override { PlatformShell::openFile (file); }
    void openWebAddress (const juce::URL& address) override { PlatformShell::openWebAddress (address); }
};

PlatformOpener platformOpener;
DocumentOpener* currentOpener = &platformOpener;
} // namespace

DocumentOpener& DocumentOpener::current() { return *currentOpener; }

DocumentOpener::ScopedReplacement::ScopedReplacement (DocumentOpener& replacement) : previous (currentOpener)
{
    currentOpener = &replacement;
}

// Restores what was current at construction, so nested replacements have to end in reverse order.
DocumentOpener::ScopedReplacement::~ScopedReplacement() { currentOpener = previous; }
