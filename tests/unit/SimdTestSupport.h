#pragma once

#include "dsp/SimdSupport.h"

#include <gtest/gtest.h>

// Runs a test body once at every vector level this processor offers, from plain scalar code up,
// and leaves the level uncapped afterwards.
template <typename Body>
void forEachSimdLevel (Body&& body)
{
    for (int level = SimdSupport::scalar; level <= SimdSupport::detected(); ++level)
    {
        SCOPED_TRACE (testing::Message() << "vector level " << level);
        SimdSupport::setLimit ((SimdSupport::Level) level);
        body();
    }

    SimdSupport::setLimit (SimdSupport::avx2);
}
