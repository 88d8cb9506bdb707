/*
 * Holds the parameter tree and converts between plain values, normalised values and text through
 * each parameter's own range.
 */
#include "LayoutHost.h"

#include "core/Identifiers.h"

#include <stdexcept>

// parameterIds and undoManager are declared before tree, so both exist when its initialiser uses
// them.
LayoutHost::LayoutHost() : tree (*this, &undoManager, stateType, buildParameterLayout (parameterIds)) {}

juce::RangedAudioParameter& LayoutHost::parameter (const juce::String& id)
{
    auto* p = tree.getParameter (id);
    if (p == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());
    return *p;
}

juce::String LayoutHost::textOf (const juce::String& id, float value)
{
    auto& p = parameter (id);
    return p.getText (p.convertTo0to1 (value), 0);
}

float LayoutHost::valueOfText (const juce::String& id, const juce::String& text)
{
    auto& p = parameter (id);
    return p.convertFrom0to1 (p.getValueForText (text));
}

std::vector<std::pair<juce::String, float>> LayoutHost::defaults()
{
    std::vector<std::pair<juce::String, float>> result;
    for (const auto& id : parameterIds)
    {
        auto& p = parameter (id);
        // getDefaultValue() is normalised from 0 to 1, so it goes back through the range to become
        // plain.
        result.emplace_back (id, p.convertFrom0to1 (p.getDefaultValue()));
    }
    return result;
}
