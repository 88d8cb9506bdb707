/*
 * Holds the shared rate and hands each accepted change to the clients.
 */
#include "dsp/SampleRateContext.h"

#include "dsp/DSPClient.h"

void SampleRateContext::setSampleRate (double newRate)
{
    // The negated comparison turns NaN away too.
    if (! (newRate > 0.0) || newRate == rate)
        return;

    const auto oldRate = rate;
    rate = newRate;

    for (auto* client : clients)
        client->sampleRateChanged (rate, oldRate);
}
