#pragma once

namespace stk
{
// Base of per-sample units that may be told about sample-rate changes.
class DSPClient
{
public:
    virtual ~DSPClient() = 0;
    virtual void sampleRateChanged (double newRate, double oldRate);
};
} // namespace stk
