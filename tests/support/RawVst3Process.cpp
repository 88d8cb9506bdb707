/*
 * Fetches the audio processor interface behind a hosted instance and makes single process calls on
 * it by hand. Each call copies the input into one block per channel, groups the changes into one
 * queue per parameter and hangs both on a ProcessData that points at local variables. The output
 * is returned only after the guard behind each channel has been checked.
 */
#include "RawVst3Process.h"

#include "HostedPlugin.h"

// Without this the header brings in SDK source files as well as the declarations.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <algorithm>
#include <map>

namespace
{
using namespace Steinberg;

// Stack objects handed to the plug-in for the length of one call.
template <typename Interface>
struct Uncounted : public Interface
{
    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is fixed, so a release() from the plug-in never frees memory that the stack or a
    // vector owns.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

struct Queue final : public Uncounted<Vst::IParamValueQueue>
{
    Vst::ParamID id = 0;
    std::vector<std::pair<int32, Vst::ParamValue>> points;

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= (int32) points.size())
            return kResultFalse;
        sampleOffset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultTrue;
    }

    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }
};

struct Changes final : public Uncounted<Vst::IParameterChanges>
{
    std::vector<Queue> queues;

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    // The pointer leads into the vector, which must not grow while the plug-in holds it; process()
    // fills all queues before its call.
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < (int32) queues.size() ? &queues[(size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }
};

// Guard samples behind each output, filled with a value far outside the usual -1 to 1 of audio, so
// that a stray write changes them.
constexpr int guardLength = 64;
constexpr float guardValue = 12345.0f;
} // namespace

RawVst3Process::RawVst3Process (juce::AudioPluginInstance& hosted) : instance (hosted)
{
    auto* component = HostedPlugin::vst3Component (hosted);
    void* audioProcessor = nullptr;
    // A successful queryInterface adds a reference, which the destructor gives back.
    if (component != nullptr && component->queryInterface (Vst::IAudioProcessor::iid, &audioProcessor) == kResultOk)
        processor = audioProcessor;
}

RawVst3Process::~RawVst3Process()
{
    if (processor != nullptr)
        static_cast<Vst::IAudioProcessor*> (processor)->release();
}

juce::AudioBuffer<float> RawVst3Process::process (const juce::AudioBuffer<float>& input, int start, int numSamples,
                                                  const std::vector<Change>& changes)
{
    constexpr int numChannels = 2;
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPointers, outPointers;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        // The input needs at least two channels and must reach start + numSamples.
        in.emplace_back (input.getReadPointer (ch, start), input.getReadPointer (ch, start) + numSamples);
        // For 512 samples the block holds 576, and 512 to 575 are the guard. The front part starts
        // with the same value, so samples the plug-in leaves unwritten come back as 12345.
        out.emplace_back ((size_t) (numSamples + guardLength), guardValue);
    }
    for (int ch = 0; ch < numChannels; ++ch)
    {
        inPointers.push_back (in[(size_t) ch].data());
        outPointers.push_back (out[(size_t) ch].data());
    }

    // One queue per parameter, its points in the order given.
    Changes parameterChanges;
    std::map<Vst::ParamID, size_t> queueOf;
    for (const auto& c : changes)
    {
        // The hosted ID is decimal text. It is read as 64 bits because a ParamID is unsigned and
        // may exceed the range of int.
        const auto id = (Vst::ParamID) instance.getHostedParameter (c.parameterIndex)->getParameterID().getLargeIntValue();
        // Changes for parameters 3, 7 and 3 again give two queues, the first with two points.
        if (queueOf.count (id) == 0)
        {
            queueOf[id] = parameterChanges.queues.size();
            parameterChanges.queues.emplace_back();
            parameterChanges.queues.back().id = id;
        }
        parameterChanges.queues[queueOf[id]].points.emplace_back (c.sampleOffset, c.normalisedValue);
    }

    Vst::AudioBusBuffers inBus, outBus;
    inBus.numChannels = outBus.numChannels = numChannels;
    inBus.channelBuffers32 = inPointers.data();
    outBus.channelBuffers32 = outPointers.data();

    // The remaining pointers start null, so the plug-in gets no events and no process context.
    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = &parameterChanges;

    if (processor == nullptr || static_cast<Vst::IAudioProcessor*> (processor)->process (data) != kResultTrue)
        return {};

    juce::AudioBuffer<float> result (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto& channel = out[(size_t) ch];
        if (std::any_of (channel.begin() + numSamples, channel.end(), [] (float v) { return v != guardValue; }))
            return {};
        result.copyFrom (ch, 0, channel.data(), numSamples);
    }
    return result;
}
