/*
 * Loads the built bundle, shows its editor in a desktop window and feeds the instance synthetic
 * audio from a second thread. The message thread opens and closes the editor and pumps messages so
 * that the plug-in can react, while processAudio() runs until audioRunning is cleared. Loading may
 * fail, which leaves instance null; pluginHasEditor() is then false and plugin() must not be
 * called.
 */
#include "WindowHost.h"

#include "XTools.h"
#include "tests/support/HostedPlugin.h"
#include "tests/support/MessageLoop.h"

#include <cmath>

// A plain top-level window holding the editor at its origin, so that window coordinates are
// editor coordinates; it takes the editor's size whenever the editor changes it.
class WindowHost::HostWindow : public juce::Component, private juce::ComponentListener
{
public:
    explicit HostWindow (juce::AudioProcessorEditor* e) : editor (e)
    {
        setOpaque (true);
        addAndMakeVisible (*editor);
        editor->addComponentListener (this);
        setSize (editor->getWidth(), editor->getHeight());
        setTopLeftPosition (20, 20);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    // The editor is deleted last, after the window has stopped listening to it and left the
    // desktop.
    ~HostWindow() override
    {
        editor->removeComponentListener (this);
        removeFromDesktop();
        editor.reset();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        // The window does not resize the editor in turn, so this cannot loop.
        if (wasResized)
            setSize (editor->getWidth(), editor->getHeight());
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

WindowHost::WindowHost (double sampleRate, int size) : rate (sampleRate), blockSize (size)
{
    instance = HostedPlugin::loadVst3 (HostedPlugin::builtBundle(), rate, blockSize);
    if (instance != nullptr)
        instance->prepareToPlay (rate, blockSize);
}

WindowHost::~WindowHost()
{
    // The audio thread calls processBlock() on the instance, so it must have ended before
    // resources are released; the editor must go before its processor does.
    stopAudio();
    closeEditor();
    if (instance != nullptr)
        instance->releaseResources();
    instance.reset();
    MessageLoop::pump (50);
}

bool WindowHost::pluginHasEditor() const { return instance != nullptr && instance->hasEditor(); }

bool WindowHost::openEditor()
{
    if (window != nullptr || instance == nullptr)
        return window != nullptr;

    auto* editor = instance->createEditorIfNeeded();
    if (editor == nullptr)
        return false;

    window = std::make_unique<HostWindow> (editor);
    // Until the plug-in's own window has been mapped and drawn.
    MessageLoop::pump (200);
    return true;
}

void WindowHost::closeEditor()
{
    window.reset();
    MessageLoop::pump (20);
}

juce::Component* WindowHost::getWindow() const { return window.get(); }

juce::String WindowHost::windowId() const { return window == nullptr ? juce::String() : XTools::windowIdOf (*window); }

juce::Point<int> WindowHost::windowSize() const
{
    return window == nullptr ? juce::Point<int>() : juce::Point<int> (window->getWidth(), window->getHeight());
}

void WindowHost::startAudio()
{
    if (audioRunning.exchange (true) || instance == nullptr)
        return;
    audioThread = std::thread ([this] { processAudio(); });
}

void WindowHost::stopAudio()
{
    // Clearing the flag ends the loop in processAudio(), and join() waits out the current block. A
    // call while the flag is unset does nothing.
    if (! audioRunning.exchange (false))
        return;
    audioThread.join();
}

void WindowHost::processAudio()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::int64 sample = 0;
    const auto step = juce::MathConstants<double>::twoPi * 440.0 / rate;
    juce::Random random (735);
    float low = 0.0f;

    // Music-like programme for the meters and both spectra: a tone over noise that falls
    // towards the treble, a little different in each channel.
    while (audioRunning.load())
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto white = random.nextFloat() * 2.0f - 1.0f;
            // A one-pole low-pass that moves 5 % of the way to each new noise value: from 0, with
            // white staying at 1, it gives 0.05 and then 0.0975.
            low += 0.05f * (white - low);
            const auto tone = (float) (0.2 * std::sin (step * (double) (sample + i)));
            buffer.setSample (0, i, tone + 0.5f * low + 0.03f * white);
            buffer.setSample (1, i, 0.8f * tone + 0.45f * low + 0.03f * (random.nextFloat() * 2.0f - 1.0f));
        }
        // Carrying the frame count across blocks keeps the tone's phase continuous.
        sample += blockSize;

        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    nonFiniteOutput = true;

        // Counted after the finiteness check, so a counted block has been checked. The sleep below
        // is half a block's length, 5.33 ms for 512 frames at 48 kHz, with the processing time on
        // top.
        ++blocks;
        // Roughly real time, a little faster.
        std::this_thread::sleep_for (std::chrono::microseconds ((juce::int64) (0.5e6 * blockSize / rate)));
    }
}

juce::AudioProcessorParameter* WindowHost::parameterNamed (const juce::String& name) const
{
    // Names are compared exactly, on at most 100 characters, and the first match wins.
    if (instance != nullptr)
        for (auto* parameter : instance->getParameters())
            if (parameter->getName (100) == name)
                return parameter;
    return nullptr;
}
