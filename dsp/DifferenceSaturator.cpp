#include "dsp/DifferenceSaturator.h"

#include "dsp/DecibelGain.h"

#include <algorithm>

DifferenceSaturator::DifferenceSaturator (SampleRateContext* contextToUse)
    : cubicLow (std::make_unique<K_264> (contextToUse)),
      cubicHigh (std::make_unique<K_264> (contextToUse)),
      sineLow (std::make_unique<K_264> (contextToUse)),
      sineHigh (std::make_unique<K_264> (contextToUse))
{
}

void DifferenceSaturator::setDrive (float a, float b, float c) noexcept
{
    Settings settings;

    // 2.5 dB down per unit of a.
    const float d = -((a - 0.0f) * 2.5f + 0.0f);
    settings.gain = decibelsToGain (d);

    settings.cubicLow = b;
    settings.sineLow = c;

    // The high chain runs 0.22 * a above the low chain.
    const float s = (a - 0.0f) * 150.0f + 0.0f - 0.0f;
    settings.cubicHigh = (b + 0.22f - b) * s / 150.0f + b;
    settings.sineHigh = (c + 0.22f - c) * s / 150.0f + c;

    published.publish (settings);
}

void DifferenceSaturator::reset() noexcept
{
    for (auto* unit : { cubicLow.get(), cubicHigh.get(), sineLow.get(), sineHigh.get() })
        unit->reset();
}

void DifferenceSaturator::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    for (auto* unit : { cubicLow.get(), cubicHigh.get(), sineLow.get(), sineHigh.get() })
        unit->prepare (spec);

    cubicLow->setShaper (K_264::cubicShaper);
    cubicHigh->setShaper (K_264::cubicShaper);
    sineLow->setShaper (K_264::sineShaper);
    sineHigh->setShaper (K_264::sineShaper);
    setCutoff (cutoff);

    // All drives 0; the gain stays as the last setDrive left it.
    published.publish ({ getSettings().gain, 0.0f, 0.0f, 0.0f, 0.0f });
    applyPendingSettings();
}

void DifferenceSaturator::setCutoff (float hertz) noexcept
{
    for (auto* unit : { cubicLow.get(), cubicHigh.get(), sineLow.get(), sineHigh.get() })
        unit->setCutoff (hertz);
}

void DifferenceSaturator::applyPendingSettings() noexcept
{
    Settings settings;

    if (! published.takeNewer (settings))
        return;

    cubicLow->setDrive (settings.cubicLow);
    sineLow->setDrive (settings.sineLow);
    cubicHigh->setDrive (settings.cubicHigh);
    sineHigh->setDrive (settings.sineHigh);
    gain = settings.gain;
}

void DifferenceSaturator::process (juce::AudioBuffer<double>& buffer) noexcept
{
    applyPendingSettings();
    processChannels (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void DifferenceSaturator::processChannels (double* const* channels, int numChannels, int numSamples) noexcept
{
    const auto g = (double) gain;

    // Every unit's state is per channel and belongs to that unit alone, so running each unit
    // over a stretch of samples gives what running the four on each sample in turn gives.
    // Channels go in pairs so that each unit's two trackers run side by side.
    constexpr int stretch = 256;
    double hi[2][stretch], lo[2][stretch];
    double* const hiChannels[2] { hi[0], hi[1] };
    double* const loChannels[2] { lo[0], lo[1] };

    for (int first = 0; first < numChannels; first += 2)
    {
        const auto count = juce::jmin (2, numChannels - first);

        for (int start = 0; start < numSamples; start += stretch)
        {
            const auto n = juce::jmin (stretch, numSamples - start);

            for (int c = 0; c < count; ++c)
            {
                const auto* data = channels[first + c] + start;
                std::copy (data, data + n, hi[c]);
                std::copy (data, data + n, lo[c]);
            }

            cubicHigh->processChannels (hiChannels, count, n, first);
            sineHigh->processChannels (hiChannels, count, n, first);
            cubicLow->processChannels (loChannels, count, n, first);
            sineLow->processChannels (loChannels, count, n, first);

            for (int c = 0; c < count; ++c)
            {
                auto* data = channels[first + c] + start;

                for (int i = 0; i < n; ++i)
                    data[i] = (hi[c][i] - lo[c][i] + data[i]) * g;
            }
        }
    }
}
