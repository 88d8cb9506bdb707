#pragma once

#include <cmath>
#include <vector>

namespace stk
{
class DSPClient;
}

// The processor's shared sample-rate holder; units derive their coefficients from it.
class SampleRateContext
{
public:
    // Ignores rates that are not positive or unchanged; otherwise stores the rate and tells every
    // client, in list order.
    void setSampleRate (double newRate);

    // A rate anything can be sized or placed by: a positive finite number.
    static bool isUsableRate (double candidate) noexcept { return candidate > 0.0 && std::isfinite (candidate); }

    double rate = 44100.0;
    int rateDivisor = 1;
    std::vector<stk::DSPClient*> clients;
};
