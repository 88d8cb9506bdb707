#include "EditorPlaces.h"
#include "PlugViewHost.h"
#include "WindowHost.h"
#include "XTools.h"

#include "core/PluginProcessor.h"
#include "gui/EditorSize.h"
#include "presets/PresetRewriting.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// Away from every window, so that no control shows the pointer over it.
void parkPointer() { XTools::run ({ "xdotool", "mousemove", "3000", "2000" }); }

juce::Image shotOf (PlugViewHost& view, const juce::String& name)
{
    const auto file = XTools::screenshot (view.windowId(), name);
    const auto image = juce::ImageFileFormat::loadFrom (file);
    EXPECT_TRUE (image.isValid()) << file.getFullPathName();
    return image;
}

// Where the window's corner resizer sits in a picture of the given size.
juce::Rectangle<int> cornerOf (juce::Point<int> size) { return { size.x - 18, size.y - 18, 18, 18 }; }

// The response graph's plot, where the measured curve moves from one moment to the next, with
// the curve's stroke beyond its edges.
juce::Rectangle<int> plotAt (int scale)
{
    const juce::Rectangle<int> graph (240 * scale, 0, 575 * scale, EditorSize::designHeight * scale);
    const auto w = (float) graph.getWidth(), h = (float) graph.getHeight();
    return juce::Rectangle<int> (graph.getX() + (int) (w * 0.07f), (int) (h * 0.15f), (int) (w * 0.85f), (int) (h * 0.7f)).expanded (2);
}
} // namespace

// A desktop host may size its window wider than the editor, as wide as its own toolbar, and tell
// the view so without asking it first.
TEST (HostSizedView, ShowsTheLayoutUnstretchedAtTheTopLeftAndFillsTheRest)
{
    struct Case
    {
        const char* name;
        bool wide;
        int scale;
        juce::Point<int> imposed;
    };
    const Case cases[] = {
        { "narrow", false, 1, { 392, 689 } },
        { "narrow-200", false, 2, { 644, 1378 } },
        { "wide", true, 1, { 1372, 689 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto designWidth = c.wide ? EditorSize::wideDesignWidth : EditorSize::narrowDesignWidth;
        const juce::Point<int> layout ((int) designWidth * c.scale, EditorSize::designHeight * c.scale);

        TempHome home;
        if (c.scale == 2)
        {
            const auto limits = EditorSize::limitsFor (designWidth, EditorSize::displaysUserArea());
            if (limits.maxWidth < c.imposed.x || limits.maxHeight < c.imposed.y)
            {
                std::cout << c.name << ": the displays leave no room for the editor at twice its size" << std::endl;
                continue;
            }
            PluginProcessor setter;
            storeDefaultEditorSize (setter, 480.0f, 1378.0f, EditorSize::narrowDesignWidth);
        }

        WindowHost host;
        ASSERT_TRUE (host.pluginHasEditor());
        PlugViewHost view (host.plugin());
        parkPointer();

        if (c.wide)
        {
            // The graph shown; the editor re-opens wide.
            ASSERT_TRUE (view.open (0));
            XTools::click (view.windowId(), EditorPlaces::graphButton (view.windowSize(), EditorSize::narrowDesignWidth));
            parkPointer();
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.windowSize() == layout; }, 3000)) << view.windowSize().toString();
            view.close();
        }

        // The editor at the size of its own choosing.
        ASSERT_TRUE (view.open (0));
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.windowSize() == layout; }, 3000)) << view.windowSize().toString();
        MessageLoop::pump (c.wide ? 1000 : 300); // the measured curve
        EXPECT_EQ (view.viewSize(), layout);
        EXPECT_EQ (view.constrain (c.imposed), layout) << "a host that asks gets the size of the layout's ratio";
        const auto exact = shotOf (view, juce::String ("view-") + c.name + "-exact");
        view.close();

        // Again, in a window at least as wide as the imposed width.
        ASSERT_TRUE (view.open (c.imposed.x));
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.windowSize() == c.imposed; }, 3000)) << view.windowSize().toString();
        MessageLoop::pump (c.wide ? 1000 : 300);
        EXPECT_EQ (view.viewSize(), c.imposed) << "the view takes the size it is given";
        const auto shown = shotOf (view, juce::String ("view-") + c.name + "-imposed");
        view.close();

        ASSERT_EQ (juce::Point<int> (exact.getWidth(), exact.getHeight()), layout);
        ASSERT_EQ (juce::Point<int> (shown.getWidth(), shown.getHeight()), c.imposed);
        EXPECT_GT (XTools::coloursIn (exact), 50) << "the exact picture shows a painted editor";

        // Every pixel of the layout, the resizer's corner of the exact picture and the live plot
        // aside, and one colour elsewhere, the host's own fill nowhere. A part that repaints on
        // its own may round its edges a level apart from a repaint of the whole window.
        const auto spare = shown.getPixelAt (c.imposed.x - 30, 10);
        const auto plot = c.wide ? plotAt (c.scale) : juce::Rectangle<int>();
        int differing = 0, notSpare = 0;
        juce::Rectangle<int> differingArea;
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                const auto pixel = shown.getPixelAt (x, y);
                if (x < layout.x && y < layout.y)
                {
                    const auto other = exact.getPixelAt (x, y);
                    const auto apart = juce::jmax (std::abs (pixel.getRed() - other.getRed()), std::abs (pixel.getGreen() - other.getGreen()),
                                                   std::abs (pixel.getBlue() - other.getBlue()));
                    if (! cornerOf (layout).contains (x, y) && ! plot.contains (x, y) && apart > 1)
                    {
                        ++differing;
                        differingArea = differingArea.getUnion ({ x, y, 1, 1 });
                    }
                }
                else if (! cornerOf (c.imposed).contains (x, y))
                    notSpare += pixel != spare;
            }
        EXPECT_EQ (differing, 0) << "the layout is drawn as at its exact size; differing within " << differingArea.toString();
        EXPECT_EQ (notSpare, 0) << "beside the layout the window shows one colour";
        EXPECT_NE (spare, juce::Colours::magenta) << "the editor covers the host's window";
    }
}
