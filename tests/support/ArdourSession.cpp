/*
 * Renders audio through the plug-in in a separate Ardour process. The input goes into a new work
 * folder as raw floats, a bash script gets the paths, rate and parameters as arguments, and the
 * WAV it leaves is read back. A render that fails after the folder is made leaves it in place;
 * success deletes it.
 */
#include "ArdourSession.h"

#include "WavFile.h"

#include <cstdlib>
#include <string>

namespace ArdourSession
{
bool available()
{
    return juce::File ("/usr/bin/ardour7-lua").existsAsFile() && juce::File ("/usr/lib/ardour7/ardour-vst3-scanner").existsAsFile();
}

ArdourRender render (const juce::AudioBuffer<float>& input, double sampleRate, const std::vector<std::pair<int, float>>& params,
                     bool waitForLatency)
{
    ArdourRender result;
    // Tests run side by side and each deletes its folder when it passes: the folder must be one
    // no other test can have, which a clock reading is not.
    const auto root = juce::File (ONDREL_ARDOUR_WORK_DIR);
    root.createDirectory();
    std::string pattern = root.getChildFile ("render-XXXXXX").getFullPathName().toStdString();
    // mkdtemp replaces the X's within the string itself, so pattern holds the real folder name
    // afterwards.
    if (::mkdtemp (pattern.data()) == nullptr)
        return result;
    const auto work = juce::File (juce::String (pattern));

    juce::MemoryOutputStream raw;
    // Always writes two interleaved channels; mono input has its channel 0 written twice.
    for (int i = 0; i < input.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            raw.writeFloat (input.getSample (juce::jmin (ch, input.getNumChannels() - 1), i));
    const auto rawFile = work.getChildFile ("input.raw");
    rawFile.replaceWithData (raw.getData(), raw.getDataSize());

    juce::StringArray paramText;
    for (const auto& [index, value] : params)
        paramText.add (juce::String (index) + "=" + juce::String (value, 9));

    juce::ChildProcess process;
    juce::StringArray command { "bash", ONDREL_ARDOUR_SCRIPT, ONDREL_VST3_BINARY, work.getFullPathName(),
                                      rawFile.getFullPathName(), juce::String ((int) sampleRate), paramText.joinIntoString (";") };
    if (waitForLatency)
        command.add ("wait-for-latency");
    if (! process.start (command))
        return result;

    // Reading blocks until the script's output ends, so the exit code is asked for afterwards.
    result.log = process.readAllProcessOutput();
    double renderedRate = 0;
    result.ok = process.getExitCode() == 0
             && WavFile::readFloat (work.getChildFile ("out/render.wav"), result.out, renderedRate)
             && renderedRate == sampleRate;
    if (result.ok)
        work.deleteRecursively();
    return result;
}
} // namespace ArdourSession
