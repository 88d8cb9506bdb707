#pragma once

#include "dsp/DSPClient.h"

class SampleRateContext;

// One-pole low-pass used as a DC tracker. Its owner computes the coefficient and runs the step:
//   coefficient = exp (-2 pi fc / (rate / (float) rateDivisor))
//   state = (1 - coefficient) * y + coefficient * state
class OnePoleLP : public stk::DSPClient
{
public:
    explicit OnePoleLP (SampleRateContext* contextToUse) : context (contextToUse) {}

    SampleRateContext* context;
    double coefficient = 1.0;
    double state = 0.0;
};
