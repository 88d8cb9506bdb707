#pragma once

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

    double rate = 44100.0;
    int rateDivisor = 1;
    std::vector<stk::DSPClient*> clients;
};
