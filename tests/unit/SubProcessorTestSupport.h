#pragma once

// Helpers for the signal-chain tests: the parameter layout's defaults and ranges, chains prepared
// the way the processor prepares them and a chain configuration without random drift; the test
// signals and measurements are in SignalTestSupport.h.

#include "core/Identifiers.h"
#include "core/ParameterLayout.h"
#include "dsp/SampleRateContext.h"
#include "dsp/SubProcessor.h"
#include "tests/support/LayoutHost.h"
#include "tests/unit/SignalTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace chaintest
{
struct ParameterInfo
{
    juce::String id;
    float defaultValue, start, end, interval;
};

// The layout's parameters, in layout order, read from a parameter tree as the processor builds it.
inline const std::vector<ParameterInfo>& parameterInfos()
{
    static const std::vector<ParameterInfo> infos = [] {
        LayoutHost host;
        std::vector<ParameterInfo> result;

        for (const auto& id : host.parameterIds)
        {
            auto* p = host.tree.getParameter (id);
            const auto& range = p->getNormalisableRange();
            const auto isSwitch = dynamic_cast<juce::AudioParameterBool*> (p) != nullptr;
            result.push_back ({ id,
                                range.convertFrom0to1 (p->getDefaultValue()),
                                isSwitch ? 0.0f : range.start,
                                isSwitch ? 1.0f : range.end,
                                isSwitch ? 1.0f : range.interval });
        }

        return result;
    }();

    return infos;
}

using Settings = std::vector<std::pair<juce::String, float>>;

// Every parameter at its default, then the given values on top.
inline Settings defaultsWith (const Settings& changes = {})
{
    Settings all;

    for (const auto& info : parameterInfos())
        all.emplace_back (info.id, info.defaultValue);

    for (const auto& change : changes)
        all.push_back (change);

    return all;
}

inline void send (SubProcessor& chain, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        chain.parameterChanged (id, value);
}

// Prepares as the processor does: suspended around the preparation and the replay. The values
// also arrive before the preparation, as a loaded state's do, so that nothing glides from the
// construction values (the mix in particular) once processing starts.
inline void prepareChain (SubProcessor& chain, double rate, int blockSize, int numChannels, const Settings& settings)
{
    chain.setProcessingSuspended (true);
    send (chain, settings);
    chain.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    send (chain, settings);
    chain.setProcessingSuspended (false);
}

// Stages without random drift: tremor, bands, high-pass and shelves out of the way, hammer
// section off. What is left (drive and colour stages, subsonic high-pass, output gain, mix,
// polarity) is the same from one chain to the next but for the subsonic cutoff's drift, which
// moves it by at most 0.003 %.
inline void disableDriftingStages (SubProcessor& chain)
{
    for (const auto* id : { &qd_k735_trgain_btn, &qd_k735_eq1freq_sldr, &qd_k735_eq1stpfreq_sldr, &qd_k735_eq1gain_sldr,
                            &qd_k735_eq2freq_sldr, &qd_k735_eq2stpfreq_sldr, &qd_k735_eq2gain_sldr,
                            &qd_k735_eq3freq_sldr, &qd_k735_eq3stpfreq_sldr, &qd_k735_eq3gain_sldr,
                            &qd_k735_eq4freq_sldr, &qd_k735_eq4stpfreq_sldr, &qd_k735_eq4gain_sldr })
        chain.setStageEnabled (*id, 0);
}

inline Settings steadySettings (const Settings& changes = {})
{
    auto s = defaultsWith ({ { qd_k735_hpf_sldr, 0.0f },
                             { qd_k735_lsactv_btn, 0.0f },
                             { qd_k735_hsactv_btn, 0.0f },
                             { qd_k735_hammeractv_btn, 0.0f } });
    s.insert (s.end(), changes.begin(), changes.end());
    return s;
}

// A chain of its own with its own rate holder.
struct Chain
{
    explicit Chain (const juce::String& chainName = "Main") : chain (std::make_unique<SubProcessor> (&context, chainName)) {}

    void prepare (double rate, int blockSize, int numChannels, const Settings& settings)
    {
        context.setSampleRate (rate);
        prepareChain (*chain, rate, blockSize, numChannels, settings);
    }

    SubProcessor* operator->() { return chain.get(); }
    SubProcessor& operator*() { return *chain; }

    SampleRateContext context;
    std::unique_ptr<SubProcessor> chain;
};
} // namespace chaintest
