/*
 * Tests a level meter by calling its timer callbacks directly, so that time passes only as ticks
 * and hold endings the test chooses. Readings reach the meter through four callables, and each
 * refresh tick turns them into shown levels and colours. The first group checks levels, holds and
 * falls, and one test connects a real processor. The painting tests compare rendered pixels with
 * an independent drawing of the expected numbers. The last test draws both display modes on the
 * panel background, checks where ink appears, and writes a picture.
 */
#include "BinaryData.h"
#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "gui/IOMeter.h"
#include "lookandfeel/ButtonLAF.h"
#include "tests/support/TempHome.h"
#include "tests/unit/SnapshotSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace
{
// Four meter readings in dB that a test sets between ticks.
struct Readings
{
    // The defaults stand for silence, and both show as -60. Brace lists in the tests follow this
    // order: input RMS, input peak, output RMS, output peak.
    float inputRms = -100.0f, inputPeak = -60.0f, outputRms = -100.0f, outputPeak = -60.0f;
};

struct IOMeterTicks : ::testing::Test
{
    Readings readings;
    // The callables read the fixture's readings at the time of the call, so a test changes a
    // reading simply by assigning it before the next tick.
    IOMeter meter { [this] { return readings.inputRms; }, [this] { return readings.inputPeak; },
                    [this] { return readings.outputRms; }, [this] { return readings.outputPeak; } };

    void tick (int count = 1)
    {
        // Calls the refresh callback without a message loop. JUCE timers are delivered through
        // that loop, so a hold does not end by itself and a test ends it by calling the hold
        // timer's callback.
        for (int i = 0; i < count; ++i)
            meter.timerCallback (IOMeter::refreshTimer);
    }

    float shown (IOMeter::Side side, int mode)
    {
        // The mode stays set after the call. Shown levels can be read in either mode without
        // another tick in between.
        meter.displayMode = mode;
        return meter.getShownLevel (side);
    }
};

// Fully opaque values, compared exactly with the meter's colours.
const juce::Colour red { 0xffff0000 }, white { 0xffffffff };
} // namespace

TEST_F (IOMeterTicks, NewMeterShowsTheFloorInBothModesAndRefreshesEvery50ms)
{
    for (const auto side : { IOMeter::input, IOMeter::output })
        for (const int mode : { 0, 1 })
        {
            // Holds before the first tick, so the starting state does not depend on the readings.
            EXPECT_EQ (shown (side, mode), -60.0f);
            EXPECT_EQ (meter.getShownColour (side), white);
        }

    EXPECT_TRUE (meter.isTimerRunning (IOMeter::refreshTimer));
    EXPECT_EQ (meter.getTimerInterval (IOMeter::refreshTimer), 50);
    // Hold timers stay idle until a level rises.
    EXPECT_FALSE (meter.isTimerRunning (IOMeter::inputHoldTimer));
    EXPECT_FALSE (meter.isTimerRunning (IOMeter::outputHoldTimer));
}

TEST_F (IOMeterTicks, FirstTickShowsLimitedReadingsWithTheRmsOffsetAndColourFromThePeak)
{
    struct Case
    {
        const char* what;
        float rms, peak;
        float shownPeak, shownRms;
        bool red;
    };
    // The shown RMS is the reading plus 3 dB, limited to -60 to 12: -20 shows -17, and 9 reaches
    // the cap at 12. The colour depends on the peak alone, so RMS -3 shows 0.0 in white while its
    // peak is -1. Red begins at a peak of exactly 0.0.
    const Case cases[] {
        { "silence", -100.0f, -60.0f, -60.0f, -60.0f, false },
        { "below the floor", -80.0f, -75.0f, -60.0f, -60.0f, false },
        { "rms -3 shows 0.0, still white", -3.0f, -1.0f, -1.0f, 0.0f, false },
        { "peak exactly 0.0 is red", -20.0f, 0.0f, 0.0f, -17.0f, true },
        { "just under 0.0 is white", -20.0f, -0.01f, -0.01f, -17.0f, false },
        { "above the cap", 20.0f, 15.0f, 12.0f, 12.0f, true },
        { "rms offset reaches the cap", 9.0f, 11.0f, 11.0f, 12.0f, true },
    };

    for (const auto& c : cases)
        for (const auto side : { IOMeter::input, IOMeter::output })
        {
            SCOPED_TRACE (juce::String (c.what) + (side == IOMeter::input ? ", input" : ", output"));
            // Only one side gets the case's values. The other keeps the silent defaults and must
            // stay at the floor in white, which exposes swapped sides. The variable is declared
            // before the meter because the callables refer to it.
            Readings fresh;
            (side == IOMeter::input ? fresh.inputRms : fresh.outputRms) = c.rms;
            (side == IOMeter::input ? fresh.inputPeak : fresh.outputPeak) = c.peak;
            IOMeter m ([&] { return fresh.inputRms; }, [&] { return fresh.inputPeak; },
                       [&] { return fresh.outputRms; }, [&] { return fresh.outputPeak; });
            m.timerCallback (IOMeter::refreshTimer);

            const auto other = side == IOMeter::input ? IOMeter::output : IOMeter::input;
            m.displayMode = 0;
            EXPECT_FLOAT_EQ (m.getShownLevel (side), c.shownPeak);
            EXPECT_FLOAT_EQ (m.getShownLevel (other), -60.0f);
            m.displayMode = 1;
            EXPECT_FLOAT_EQ (m.getShownLevel (side), c.shownRms);
            EXPECT_FLOAT_EQ (m.getShownLevel (other), -60.0f);
            EXPECT_EQ (m.getShownColour (side), c.red ? red : white);
            EXPECT_EQ (m.getShownColour (other), white);
        }
}

TEST_F (IOMeterTicks, PeakModeFollowsEveryReadingWithoutHold)
{
    // A peak reading 27 dB lower shows on the very next tick, unlike the RMS display with its hold
    // and ramp.
    readings.inputPeak = -3.0f;
    tick();
    readings.inputPeak = -30.0f;
    tick();
    EXPECT_EQ (shown (IOMeter::input, 0), -30.0f);
}

TEST_F (IOMeterTicks, RiseIsHeldUntilItsHoldEndsThenFallsInElevenTicks)
{
    // The sides get different levels, and both holds start on the same tick. This lets the test
    // end one hold and see that the other side does not move.
    readings.inputRms = -13.0f;   // shows -10
    readings.outputRms = -23.0f;  // shows -20
    tick();
    EXPECT_EQ (shown (IOMeter::input, 1), -10.0f);
    EXPECT_EQ (shown (IOMeter::output, 1), -20.0f);
    for (const int hold : { IOMeter::inputHoldTimer, IOMeter::outputHoldTimer })
    {
        EXPECT_TRUE (meter.isTimerRunning (hold));
        EXPECT_EQ (meter.getTimerInterval (hold), 1000);
    }

    // Lower readings while the holds run change nothing.
    readings.inputRms = -43.0f;
    readings.outputRms = -53.0f;
    tick (5);
    EXPECT_EQ (shown (IOMeter::input, 1), -10.0f);

    // A second rise shows at once and holds again.
    readings.inputRms = -8.0f;
    tick();
    EXPECT_EQ (shown (IOMeter::input, 1), -5.0f);
    readings.inputRms = -43.0f;
    tick (3);
    EXPECT_EQ (shown (IOMeter::input, 1), -5.0f);

    // The input hold ends: a straight fall to -40 over 11 ticks; the output side keeps its hold.
    meter.timerCallback (IOMeter::inputHoldTimer);
    EXPECT_FALSE (meter.isTimerRunning (IOMeter::inputHoldTimer));
    EXPECT_TRUE (meter.isTimerRunning (IOMeter::outputHoldTimer));
    // The 35 dB from -5 to -40 are split over 11 ticks, about 3.18 dB each: the first shows -8.18
    // and the tenth -36.82.
    for (int k = 1; k <= 10; ++k)
    {
        tick();
        EXPECT_NEAR (shown (IOMeter::input, 1), -5.0f - 35.0f * (float) k / 11.0f, 1.0e-4f) << "tick " << k;
        EXPECT_EQ (shown (IOMeter::output, 1), -20.0f);
    }
    // The eleventh tick must land on the target exactly, so the comparison has no tolerance.
    tick();
    EXPECT_EQ (shown (IOMeter::input, 1), -40.0f);

    // The output has been waiting with a reading of -53. Once its hold ends it falls from -20 to
    // -50, again in 11 ticks.
    meter.timerCallback (IOMeter::outputHoldTimer);
    tick (11);
    EXPECT_EQ (shown (IOMeter::output, 1), -50.0f);
}

TEST_F (IOMeterTicks, ReadingThatMovesDuringTheFallRestartsTheRampFromTheShownValue)
{
    readings.inputRms = -3.0f;
    tick();
    // The hold is ended while 0 dB is still shown, so the next lower reading starts to fall at
    // once.
    meter.timerCallback (IOMeter::inputHoldTimer);

    readings.inputRms = -47.0f;   // target -44
    tick();
    // One tick covers 20/220, or 1/11, of the way from 0 to -44, which gives -4.
    const auto afterFirst = -44.0f * 20.0f / 220.0f;
    EXPECT_NEAR (shown (IOMeter::input, 1), afterFirst, 1.0e-4f);

    readings.inputRms = -25.0f;   // new target -22, 20/220 of the remaining distance per tick
    tick();
    // The fall starts over from the shown -4 towards -22: -4 - 18/11 = -5.64. Had it continued the
    // old ramp, the value would be -8.
    EXPECT_NEAR (shown (IOMeter::input, 1), afterFirst + (-22.0f - afterFirst) * 20.0f / 220.0f, 1.0e-4f);
}

// Whether a running hold is restarted shows on the clock alone; a stopped hold timer shows that
// the rise starts it afresh with the full second.
TEST_F (IOMeterTicks, EveryRiseStartsItsSidesHoldAfreshWithTheFullSecond)
{
    readings.inputRms = -13.0f;
    tick();
    ASSERT_TRUE (meter.isTimerRunning (IOMeter::inputHoldTimer));

    // With the timer stopped by hand, a later running state can only come from a new start.
    meter.stopTimer (IOMeter::inputHoldTimer);
    readings.inputRms = -43.0f;
    tick();
    EXPECT_FALSE (meter.isTimerRunning (IOMeter::inputHoldTimer)) << "a lower reading starts no hold";

    readings.inputRms = -8.0f;
    tick();
    EXPECT_TRUE (meter.isTimerRunning (IOMeter::inputHoldTimer));
    EXPECT_EQ (meter.getTimerInterval (IOMeter::inputHoldTimer), IOMeter::holdPeriod);
}

TEST (IOMeterProcessor, ShowsTheProcessorsFourMetersOnTheirSides)
{
    // Declared before the processor and therefore destroyed after it.
    TempHome home;
    PluginProcessor processor;
    auto* outGain = processor.getValueTreeState().getParameter (qd_k735_outgain_btn);
    // setValueNotifyingHost expects the normalised 0 to 1 value, so -9 is converted first.
    outGain->setValueNotifyingHost (outGain->convertTo0to1 (-9.0f));
    processor.setRateAndBufferSizeDetails (48000.0, 480);
    processor.prepareToPlay (48000.0, 480);

    juce::AudioBuffer<float> block (2, 480);
    juce::MidiBuffer midi;
    // One sample in 40 at 0.8 and the rest at 0.05 set peak and RMS far apart: the block itself
    // has a peak of -1.9 dB and an RMS of -17.3 dB.
    for (int i = 0; i < 480; ++i)
        for (int ch = 0; ch < 2; ++ch)
            block.setSample (ch, i, i % 40 == 0 ? 0.8f : 0.05f);
    processor.processBlock (block, midi);

    const float inRms = processor.getRmsMeterLevel (0), inPeak = processor.getPeakMeterLevel (0);
    const float outRms = processor.getRmsMeterLevel (1), outPeak = processor.getPeakMeterLevel (1);
    // Four different readings, so a crossed wire shows.
    ASSERT_GT (inPeak - inRms, 3.0f);
    ASSERT_GT (inPeak - outPeak, 3.0f);
    ASSERT_GT (inRms - outRms, 3.0f);
    ASSERT_GT (outPeak - outRms, 3.0f);

    IOMeter meter (processor);
    meter.timerCallback (IOMeter::refreshTimer);
    meter.displayMode = 0;
    EXPECT_FLOAT_EQ (meter.getShownLevel (IOMeter::input), inPeak);
    EXPECT_FLOAT_EQ (meter.getShownLevel (IOMeter::output), outPeak);
    meter.displayMode = 1;
    // The plain sum is expected, which holds as long as the result lies between the floor and the
    // cap.
    EXPECT_FLOAT_EQ (meter.getShownLevel (IOMeter::input), inRms + 3.0f);
    EXPECT_FLOAT_EQ (meter.getShownLevel (IOMeter::output), outRms + 3.0f);
}

// ---------------------------------------------------------------------------------------------
// Painting

namespace
{
// Bounds of the pixels that carry ink inside an area.
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area)
{
    // The bounds start inside out, so the first inked pixel sets all four. If none is found, right
    // stays below left and an empty rectangle is returned. Right and bottom are inclusive, hence
    // the + 1: ink in columns 3 to 5 is 3 wide.
    int left = area.getRight(), right = area.getX() - 1, top = area.getBottom(), bottom = area.getY() - 1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    return right < left ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

// Every inked pixel of the area has the colour's hue: pure red, or grey-white.
bool inkIs (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // Any colour other than red is tested as grey-white. An area without ink passes, so callers
    // must check for ink separately.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (p.getAlpha() == 0)
                continue;
            const bool isRed = p.getGreen() == 0 && p.getBlue() == 0;
            const bool isWhite = p.getRed() == p.getGreen() && p.getGreen() == p.getBlue();
            if (colour == red ? ! isRed : ! isWhite)
                return false;
        }
    return true;
}

juce::Image paintMeter (IOMeter& meter)
{
    // The image starts fully transparent, so a pixel with alpha above 0 is one the meter has
    // drawn.
    juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
    juce::Graphics g (image);
    meter.paintEntireComponent (g, false);
    return image;
}

// The numbers as described: display typeface at a quarter of the height, scaled to 0.8 in width,
// centred in the band from 8 % (output) or 68 % (input) of the height, 30 % high.
juce::Image describedNumbers (int w, int h, const juce::String& outputText, juce::Colour outputColour,
                              const juce::String& inputText, juce::Colour inputColour)
{
    // Band edges are cut to whole pixels. At a height of 105 the output band starts at 8 and the
    // input band at 71, both 31 high, with a font height of 26.25. Rounding instead would shift
    // the expected picture against the meter's.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setFont (juce::Font (createDisplayTypeface()).withHeight (0.25f * (float) h).withHorizontalScale (0.8f));
    g.setColour (outputColour);
    g.drawText (outputText, 0, (int) (0.08f * (float) h), w, (int) (0.3f * (float) h), juce::Justification::centred, true);
    g.setColour (inputColour);
    g.drawText (inputText, 0, (int) (0.68f * (float) h), w, (int) (0.3f * (float) h), juce::Justification::centred, true);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Reading outside a JUCE image gives transparent black, so a smaller b is harmless here. The
    // bounds comparison at the end rejects images of different size.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return a.getBounds() == b.getBounds();
}
} // namespace

TEST (IOMeterPaint, NumbersSitInTheirBandsCentredInTheirColours)
{
    snapshot::ScopedDisplayTypeface typeface;

    struct Case
    {
        const char* what;
        Readings readings;
        int mode;
        const char* outputText;
        juce::Colour outputColour;
        const char* inputText;
        juce::Colour inputColour;
    };
    // In the first case 15 is capped to 12.0 and red. In the second, -3 + 3 shows 0.0 but stays
    // white, since the output peak is -1. In the third, -20 + 3 shows -17.0 in red because the
    // peak is 0.0.
    const Case cases[] {
        { "peak, output over the cap", { -20.0f, -6.3f, 10.0f, 15.0f }, 0, "12.0", red, "-6.3", white },
        { "rms, offset and floor", { -100.0f, -60.0f, -3.0f, -1.0f }, 1, "0.0", white, "-60.0", white },
        { "rms, red from the output peak", { -14.5f, -0.4f, -20.0f, 0.0f }, 1, "-17.0", red, "-11.5", white },
    };

    // The odd size 35 by 52 makes the fractions uneven: 4.16, 35.36 and 15.6 become 4, 35 and 15.
    for (const auto size : { juce::Point<int> (70, 105), juce::Point<int> (35, 52), juce::Point<int> (140, 210) })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + " at " + size.toString());
            // Captured by value, so each meter carries its own copy of the readings.
            const auto r = c.readings;
            IOMeter meter ([r] { return r.inputRms; }, [r] { return r.inputPeak; },
                           [r] { return r.outputRms; }, [r] { return r.outputPeak; });
            meter.setSize (size.x, size.y);
            meter.displayMode = c.mode;
            meter.timerCallback (IOMeter::refreshTimer);
            const auto image = paintMeter (meter);

            EXPECT_TRUE (samePixels (image, describedNumbers (size.x, size.y, c.outputText, c.outputColour,
                                                              c.inputText, c.inputColour)));

            const auto h = (float) size.y;
            const juce::Rectangle<int> upper (0, (int) (0.08f * h), size.x, (int) (0.3f * h));
            const juce::Rectangle<int> lower (0, (int) (0.68f * h), size.x, (int) (0.3f * h));
            EXPECT_EQ (meter.getNumberArea (IOMeter::output), upper);
            EXPECT_EQ (meter.getNumberArea (IOMeter::input), lower);

            // Ink only inside the two bands, centred across, in the side's colour.
            const auto all = inkBounds (image, image.getBounds());
            const auto top = inkBounds (image, upper), bottom = inkBounds (image, lower);
            // The bounds of all ink must equal the union of the ink found in each band, so ink
            // reaching beyond the bands on any side fails.
            EXPECT_EQ (all, top.getUnion (bottom));
            for (const auto& ink : { top, bottom })
            {
                ASSERT_FALSE (ink.isEmpty());
                // Compares the left margin with the right one. Two pixels are allowed, because
                // glyphs do not fill their advance widths evenly and positions are rounded.
                EXPECT_LE (std::abs (ink.getX() - (size.x - ink.getRight())), 2);
            }
            EXPECT_TRUE (inkIs (image, upper, c.outputColour));
            EXPECT_TRUE (inkIs (image, lower, c.inputColour));
        }
}

TEST (IOMeterPaint, OtherModesDrawNothing)
{
    IOMeter meter ([] { return 0.0f; }, [] { return 0.0f; }, [] { return 0.0f; }, [] { return 0.0f; });
    meter.setSize (70, 105);
    // After this tick the meter has a level of 0 dB to show, so an empty picture results from the
    // mode and not from missing readings.
    meter.timerCallback (IOMeter::refreshTimer);
    for (const int mode : { -1, 2 })
    {
        meter.displayMode = mode;
        EXPECT_TRUE (inkBounds (paintMeter (meter), { 0, 0, 70, 105 }).isEmpty());
    }
}

// ---------------------------------------------------------------------------------------------
// A picture for people to look at: the meter's corner of the panel in both modes, as the panel
// lays it out (the meter, then the two mode switches over it) at the picture size and at the
// design size, enlarged.

namespace
{
// The panel around the meter, on the 480 x 1378 grid.
const juce::Rectangle<int> meterCorner { 40, 655, 90, 152 };

// Rebuilds one corner of the panel as a component, with the meter below two toggle buttons.
// Positions are given on the panel's grid and scaled, so the same layout serves both picture
// sizes.
struct MeterCornerPreview : juce::Component
{
    MeterCornerPreview (float panelScale, const Readings& r, int mode)
        : scale (panelScale), readings (r),
          meter ([this] { return readings.inputRms; }, [this] { return readings.inputPeak; },
                 [this] { return readings.outputRms; }, [this] { return readings.outputPeak; })
    {
        // The size is the difference of two scaled edges, not the scaled size. At scale 0.5 the
        // corner runs from 20 to 65 and from 327 to 403, which gives 45 by 76 pixels.
        setBounds (0, 0, grid (meterCorner.getRight()) - grid (meterCorner.getX()),
                   grid (meterCorner.getBottom()) - grid (meterCorner.getY()));
        meter.displayMode = mode;
        place (meter, { 50, 685, 70, 105 });
        for (auto* b : { &outButton, &inButton })
            b->setToggleState (mode == 0, juce::dontSendNotification);
        outButton.setLookAndFeel (&outLaf);
        inButton.setLookAndFeel (&inLaf);
        // Adding the buttons after the meter puts them in front of it, since JUCE draws later
        // children on top.
        place (outButton, { 50, 667, 69, 53 });
        place (inButton, { 50, 731, 69, 53 });
        // Must follow place, because the image bounds are taken from the buttons' final size.
        outLaf.setImageBounds ((float) outButton.getWidth(), (float) outButton.getHeight(), 0, 0, 0, 0);
        inLaf.setImageBounds ((float) inButton.getWidth(), (float) inButton.getHeight(), 0, 0, 0, 0);
    }

    ~MeterCornerPreview() override
    {
        // A component does not own its look-and-feel, and JUCE requires that none is still in use
        // when it is destroyed.
        outButton.setLookAndFeel (nullptr);
        inButton.setLookAndFeel (nullptr);
    }

    int grid (int v) const { return (int) ((float) v * scale); }

    void place (juce::Component& c, juce::Rectangle<int> onGrid)
    {
        addAndMakeVisible (c);
        // Both positions are cut to whole pixels before subtracting, so a child lands where the
        // full panel would put it. At scale 0.5 the meter's top is 342 - 327 = 15.
        c.setBounds (grid (onGrid.getX()) - grid (meterCorner.getX()), grid (onGrid.getY()) - grid (meterCorner.getY()),
                     grid (onGrid.getWidth()), grid (onGrid.getHeight()));
    }

    void paint (juce::Graphics& g) override
    {
        const auto background = juce::ImageCache::getFromMemory (BinaryData::_K735_background_png, BinaryData::_K735_background_pngSize);
        // Draws the whole background shifted up and left by the corner's position. The component's
        // bounds clip it, so only the corner remains.
        g.drawImage (background, juce::Rectangle<float> ((float) -grid (meterCorner.getX()), (float) -grid (meterCorner.getY()),
                                                         480.0f * scale, 1378.0f * scale),
                     juce::RectanglePlacement::stretchToFit);
    }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            meter.timerCallback (IOMeter::refreshTimer);
    }

    float scale;
    // Read by the meter's callables at each tick, so assigning new readings after construction
    // takes effect on the next one.
    Readings readings;
    LAFs::ButtonLAF outLaf { 25, false, false }, inLaf { 24, false, false };
    IOMeter meter;
    juce::ToggleButton outButton, inButton;
};

// What the meter adds to the panel's corner: ink in its two number bands only, red where the
// side's number is red.
void expectNumbersInTheirBands (MeterCornerPreview& preview, const juce::Image& shown, bool outputRed, bool inputRed)
{
    // A second snapshot without the meter shows the bare panel and buttons. Pixels that differ
    // from it are the meter's own contribution.
    preview.meter.setVisible (false);
    const auto bare = preview.createComponentSnapshot (preview.getLocalBounds(), true, 1.0f);
    preview.meter.setVisible (true);

    // The number area is relative to the meter, so the meter's position moves it into the
    // preview's coordinates.
    const auto bandOf = [&] (IOMeter::Side side) { return preview.meter.getNumberArea (side) + preview.meter.getPosition(); };
    int inkOutside = 0;
    std::map<IOMeter::Side, int> ink, redInk;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
        {
            const auto pixel = shown.getPixelAt (x, y);
            if (pixel == bare.getPixelAt (x, y))
                continue;
            const auto side = bandOf (IOMeter::output).contains (x, y) ? std::optional (IOMeter::output)
                              : bandOf (IOMeter::input).contains (x, y) ? std::optional (IOMeter::input)
                                                                          : std::nullopt;
            if (! side)
                ++inkOutside;
            else if (++ink[*side]; pixel.getRed() > 150 && pixel.getGreen() < 100 && pixel.getBlue() < 100)
                ++redInk[*side];
        }
    EXPECT_EQ (inkOutside, 0);
    for (const auto& [side, red] : { std::pair { IOMeter::output, outputRed }, std::pair { IOMeter::input, inputRed } })
    {
        // Requiring more than 10 pixels makes a missing number fail instead of passing as an empty
        // band.
        EXPECT_GT (ink[side], 10) << (side == IOMeter::output ? "output" : "input") << " shows its number";
        EXPECT_EQ (redInk[side] > 0, red) << (side == IOMeter::output ? "output" : "input") << " in red";
    }
}
} // namespace

TEST (IOMeterSnapshot, WritesTheMeterInBothModes)
{
    snapshot::ScopedDisplayTypeface typeface;

    struct Cell
    {
        const char* label;
        int mode;
        Readings readings;
        Readings later;   // read after the hold has run out, for five ticks
        bool outputRed, inputRed;
    };
    // An input RMS of 1000 marks a cell without later readings. The loop below tests it against
    // 100.
    const Readings unchanged { 1000.0f };
    const Cell cells[] {
        { "PEAK  out over 0 dB", 0, { -16.0f, -4.2f, -9.0f, 1.3f }, unchanged, true, false },
        { "PEAK  silence", 0, { -100.0f, -60.0f, -100.0f, -60.0f }, unchanged, false, false },
        { "RMS  out -3 dB", 1, { -21.4f, -9.6f, -3.0f, -0.8f }, unchanged, false, false },
        { "RMS  in peak 0 dB", 1, { -9.0f, 0.0f, -30.5f, -22.0f }, unchanged, false, true },
        { "RMS  falling", 1, { -6.0f, -1.0f, -4.0f, -0.5f }, { -45.0f, -30.0f, -40.0f, -28.0f }, false, false },
    };

    constexpr int cellWidth = 290, enlargedHeight = 435, labelHeight = 20;
    const float scales[] { 1.0f, 0.5f };
    juce::Image sheet (juce::Image::ARGB, cellWidth * (int) std::size (cells),
                       2 * (labelHeight * 2 + enlargedHeight + 10), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff303236));
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    for (int row = 0; row < 2; ++row)
    {
        // Each row takes two label lines, the enlarged picture and a 10 pixel gap, so the second
        // starts at 485.
        const auto top = row * (labelHeight * 2 + enlargedHeight + 10);
        g.setColour (juce::Colours::white);
        g.setFont (15.0f);
        g.drawText (row == 0 ? "Panel at 480 x 1378, enlarged 3x" : "Panel at 240 x 689 (design size), enlarged 6x",
                    6, top, sheet.getWidth(), labelHeight, juce::Justification::centredLeft);

        for (int i = 0; i < (int) std::size (cells); ++i)
        {
            const auto& cell = cells[i];
            MeterCornerPreview preview (scales[row], cell.readings, cell.mode);
            preview.tick();
            if (cell.later.inputRms < 100.0f)
            {
                // Both holds must end before the five ticks, or the falling cell would still show
                // its first levels. Its input then stands at -3 - 39 * 5/11 = -20.7 on the way to
                // -42.
                preview.meter.timerCallback (IOMeter::inputHoldTimer);
                preview.meter.timerCallback (IOMeter::outputHoldTimer);
                preview.readings = cell.later;
                preview.tick (5);
            }

            const auto image = preview.createComponentSnapshot (preview.getLocalBounds(), true, 1.0f);
            expectNumbersInTheirBands (preview, image, cell.outputRed, cell.inputRed);
            // One factor for width and height keeps the proportions, and both rows come out
            // equally high whatever the panel scale.
            const auto enlarge = (float) enlargedHeight / (float) image.getHeight();
            const auto x = i * cellWidth + 10;
            g.setColour (juce::Colours::white);
            g.setFont (13.0f);
            g.drawText (cell.label, x, top + labelHeight, cellWidth - 10, labelHeight, juce::Justification::centredLeft);
            g.drawImage (image, juce::Rectangle<float> ((float) x, (float) (top + 2 * labelHeight),
                                                        (float) image.getWidth() * enlarge, (float) enlargedHeight),
                         juce::RectanglePlacement::stretchToFit);
        }
    }

    EXPECT_TRUE (snapshot::writePng (sheet, snapshot::folder().getChildFile ("snapshot-io-meter.png")));
}
